#pragma once
#include <functional>
#include <memory>

class AppContext;
class GraphWindow;
class QWidget;
class TGenFilter;

// The main window's one way to the graph window, so it depends on the few
// calls it makes and not on the window itself.
class GraphHost {
 public:
  virtual ~GraphHost() = default;

  virtual QWidget* window() = 0;
  // Another design became current (null: none).
  virtual void AttachSettings(TGenFilter* design) = 0;
  // The window side of the design's activation (legend and callout boxes).
  virtual void Activate(TGenFilter& design) = 0;
  // RefreshGraphs: the design's graph assignment applied, then a redraw.
  void Refresh(TGenFilter& design) {
    ++refreshCount_;
    Assign(design);
    Redraw();
  }
  virtual void setReady(bool ready) = 0;
  // The design is going away: the window lets go of it.
  virtual void DesignClosing(TGenFilter& design) = 0;

  // The window itself, for what only it offers (pages, print, export).
  virtual GraphWindow* graphWindow() { return nullptr; }

  // How often the graphs were refreshed (a redraw of every page).
  int refreshCount() const { return refreshCount_; }

 protected:
  virtual void Assign(TGenFilter& design) = 0;
  virtual void Redraw() = 0;

 private:
  int refreshCount_ = 0;
};

struct GraphHostParts {
  AppContext* context = nullptr;
  QWidget* mainWindow = nullptr;  // owner; receives the update codes
  std::function<void()> showMainForm;
  std::function<void()> showSchema;
};

std::unique_ptr<GraphHost> CreateGraphHost(const GraphHostParts& parts);

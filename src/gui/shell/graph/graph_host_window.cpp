// The main window's graph window: GraphWindow behind the GraphHost calls.
#include <QPointer>

#include "core/document/gen_filter.h"
#include "graph_host.h"
#include "graph_window.h"
#include "shell/services/shell_context.h"

namespace {

// Owns the graph window and translates the host's calls into calls on it. Refresh in the base
// class runs Assign and then Redraw, so the curves are in place before anything is painted.
class GraphWindowHost : public GraphHost {
 public:
  // parts.context is dereferenced at once and must not be null; the two callbacks may be empty.
  explicit GraphWindowHost(const GraphHostParts& parts)
      : window_(std::make_unique<GraphWindow>(*parts.context, parts.mainWindow)) {
    GraphWindow* window = window_.get();
    // The window is also the context object of the connection, so the callback is dropped together
    // with it.
    if (parts.showMainForm) QObject::connect(window, &GraphWindow::showMainFormRequested, window, parts.showMainForm);
    if (parts.showSchema) QObject::connect(window, &GraphWindow::showSchemaRequested, window, parts.showSchema);
    // The pen and callout editors are opened through the context, where
    // their windows register themselves.
    if (auto* shell = dynamic_cast<ShellContext*>(parts.context)) {
      // Only a ShellContext can open these editors. With another context no pen hook is set, and
      // the callout hook that the GraphWindow constructor installed stays in use.
      window->setPenHook([shell, window](TCurve& curve, QPoint at) { shell->openPenDialog(curve, at, window); });
      window->setCalloutHook(
          [shell, window](std::string& text, QPoint at) { shell->openCalloutEditor(text, at, window); });
    }
  }

  QWidget* window() override { return window_.get(); }
  void AttachSettings(TGenFilter* design) override { window_->AttachSettings(design); }
  void Activate(TGenFilter& design) override { window_->Activate(design); }
  void setReady(bool ready) override { window_->setReady(ready); }
  void DesignClosing(TGenFilter& design) override {
    // Closing a design that is not the current one leaves the current one attached.
    if (window_->design() == &design) window_->AttachSettings(nullptr);
  }
  GraphWindow* graphWindow() override { return window_.get(); }

 protected:
  void Assign(TGenFilter& design) override { window_->UpdateGraphs(design); }
  void Redraw() override { window_->Redraw(); }

 private:
  std::unique_ptr<GraphWindow> window_;
};

}  // namespace

// The parts are read only during construction, so the caller need not keep the struct.
std::unique_ptr<GraphHost> CreateGraphHost(const GraphHostParts& parts) {
  return std::make_unique<GraphWindowHost>(parts);
}

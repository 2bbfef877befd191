#pragma once
#include <string>
#include <vector>

#include "core/plot/canvas.h"

class TComponentBase;
class TGenFilter;

// What the schematic editor needs of the rest of the program. The main
// window implements it; every effect does nothing by default, so tests and
// headless runs override only what they watch.
class SchematicHost {
 public:
  virtual ~SchematicHost() = default;

  // The design the editor works on; null while there is none.
  virtual TGenFilter* currentDesign() = 0;

  virtual void updateModifiedLabel() {}
  // The main window's component-list memo.
  virtual void setComponentList(const std::vector<std::string>& lines) {}
  virtual void setGraphWindowVisible(bool visible) {}
  // The graph assignment and redraw of the graph window; computes nothing.
  virtual void refreshGraphs() {}
  // Edit mode: a running optimizer or emulator stream is stopped, then
  // both windows are closed.
  virtual void closeToolWindows() {}
  // Simulate mode: open optimizer and emulator windows refresh their
  // controls.
  virtual void refreshToolWindows() {}
  // The optimizer's run flag; the recall buttons follow it at every redraw.
  virtual bool optimizerRunning() const { return false; }
  // A placed driver (types 26 and 80) joins every driver set.
  virtual void addToDriverSets(TComponentBase& component) {}
  // The passive high-pass/low-pass wizard, inserting at the given grid
  // point; unavailable until it is registered.
  virtual bool passiveWizardAvailable() const { return false; }
  virtual void openPassiveWizard() {}
  // "Main form" and "Graph": bring those windows to the front.
  virtual void showMainWindow() {}
  virtual void showGraphWindow() {}
};

// Where the editor draws: the window's backing store ("screen") and the
// cached background, both canvas-sized. Canvases stay valid until present().
class SchematicSurface {
 public:
  virtual ~SchematicSurface() = default;

  // The part of the canvas the scroll area shows, in canvas pixels.
  virtual CanvasRect visibleRect() const = 0;
  virtual Canvas& screen() = 0;
  virtual Canvas& cache() = 0;
  // Fills a rectangle of the screen (or of the whole cache) with white,
  // with the grid dots when gridDots is set.
  virtual void paintBackground(const CanvasRect& r, bool gridDots) = 0;
  virtual void paintCacheBackground(bool gridDots) = 0;
  // Copies the cache onto the screen: the rectangle, or all of it.
  virtual void copyCache(const CanvasRect* r) = 0;
  // Drawing is done for now: the window shows the screen.
  virtual void present() = 0;

  // Controls that follow the design: store/recall buttons, page list,
  // status text, caption, mode tab, driver-set bar.
  virtual void syncControls() {}
  virtual void setStatusText(const std::string& text) {}
  virtual void setCaption(const std::string& text) {}
  virtual void showModeTab(bool editMode) {}
  virtual void updateDriverSetControls(bool editMode) {}
};

// The two context menus of edit mode; the GUI shows them with a blocking
// popup and returns the choice, tests script it.
enum class SchematicMenu { Full, InsertOnly };
enum class SchematicCommand { None, Rotate, Copy, Cut, Paste, Delete, Group, Ungroup, InsertPassive };

struct SchematicMenuState {
  bool rotate = false;
  bool copy = false;
  bool cut = false;
  bool paste = false;
  bool del = false;
  bool group = false;
  bool ungroup = false;
  bool insertPassive = false;
  bool operator==(const SchematicMenuState&) const = default;
};

class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  // Shows the menu at a canvas pixel point and returns what was chosen
  // (None when it was dismissed).
  virtual SchematicCommand show(SchematicMenu menu, const SchematicMenuState& state, int x, int y) = 0;
};

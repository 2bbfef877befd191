/*
 * A test sets the public fields first (design, flags, visible area, queued menu answers), runs the
 * editor against these objects, then reads back what they recorded. Drawing lands in the two
 * canvases while requests to the surface itself land in `log`, so the order between a canvas call
 * and a log entry is not kept.
 */
#pragma once
// Fakes around the schematic editor: a host that records the window
// effects, a surface that draws into recording canvases and logs how it
// was asked to paint, and a menu presenter that records each menu and
// answers from a queue.
#include <deque>
#include <string>
#include <vector>

#include "core/plot/canvas.h"
#include "recording_canvas.h"
#include "shell/schematic_ports.h"

// Window effects go into one list in call order, each under a short fixed name. The queries answer
// from fields the test sets and leave no entry.
class RecordingSchematicHost : public SchematicHost {
 public:
  TGenFilter* currentDesign() override { return design; }
  void updateModifiedLabel() override { calls.push_back("modifiedLabel"); }
  void setComponentList(const std::vector<std::string>& lines) override {
    // Only the latest lines are kept; `calls` shows how often the list was set.
    componentList = lines;
    calls.push_back("componentList");
  }
  void setGraphWindowVisible(bool visible) override { calls.push_back(visible ? "showGraph" : "hideGraph"); }
  void refreshGraphs() override { calls.push_back("graphs"); }
  void closeToolWindows() override { calls.push_back("closeTools"); }
  void refreshToolWindows() override { calls.push_back("refreshTools"); }
  bool optimizerRunning() const override { return optimizerRuns; }
  void addToDriverSets(TComponentBase&) override { calls.push_back("driverSets"); }
  bool passiveWizardAvailable() const override { return wizard; }
  void openPassiveWizard() override { calls.push_back("wizard"); }

  // Counts exact matches: with "graphs", "showGraph", "graphs" recorded, count("graphs") gives 2.
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }

  // Not owned: the test keeps the design alive while the host is in use.
  TGenFilter* design = nullptr;
  std::vector<std::string> calls;
  std::vector<std::string> componentList;
  bool optimizerRuns = false;
  bool wizard = false;
};

class RecordingSchematicSurface : public SchematicSurface {
 public:
  CanvasRect visibleRect() const override { return visible; }
  Canvas& screen() override { return screenCanvas; }
  Canvas& cache() override { return cacheCanvas; }
  void paintBackground(const CanvasRect& r, bool gridDots) override {
    // A full repaint of the default area with dots is logged as "grid 0,0,1920,1200".
    log.push_back(std::string(gridDots ? "grid " : "plain ") + Rect(r));
  }
  void paintCacheBackground(bool gridDots) override {
    log.push_back(gridDots ? "cache grid" : "cache plain");
  }
  // A null rectangle is logged as "copy all", so it must be tested before Rect dereferences it.
  void copyCache(const CanvasRect* r) override { log.push_back("copy " + (r ? Rect(*r) : std::string("all"))); }
  void present() override { ++presented; }
  void setStatusText(const std::string& text) override { status = text; }
  void setCaption(const std::string& text) override { caption = text; }
  void showModeTab(bool editMode) override { log.push_back(editMode ? "tab edit" : "tab simulate"); }

  static std::string Rect(const CanvasRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  // Forgets the recorded calls only: `visible`, the status text, the caption and the canvases'
  // pen, font and other state stay as they were.
  void Clear() {
    log.clear();
    screenCanvas.Clear();
    cacheCanvas.Clear();
    presented = 0;
  }

  CanvasRect visible{0, 0, 1920, 1200};
  RecordingCanvas screenCanvas;
  RecordingCanvas cacheCanvas;
  std::vector<std::string> log;
  int presented = 0;
  std::string status;
  std::string caption;
};

class ScriptedMenuPresenter : public MenuPresenter {
 public:
  struct Shown {
    SchematicMenu menu;
    SchematicMenuState state;
    int x, y;
  };
  SchematicCommand show(SchematicMenu menu, const SchematicMenuState& state, int x, int y) override {
    // Recorded before the queue is looked at, so a menu without a prepared answer still appears in
    // `shown`.
    shown.push_back({menu, state, x, y});
    // Answers are used up one per menu, front first. Once none is left each menu returns None, and
    // front() is not called on an empty deque.
    if (answers.empty()) return SchematicCommand::None;
    SchematicCommand c = answers.front();
    answers.pop_front();
    return c;
  }
  std::vector<Shown> shown;
  std::deque<SchematicCommand> answers;
};

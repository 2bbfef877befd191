#pragma once

class TGenFilter;

// The steps of one update, in the order the dispatcher runs them. The main
// window implements the window steps; DesignUpdateHooks gives the model
// steps on the current design.
class UpdateHooks {
 public:
  virtual ~UpdateHooks() = default;

  // The design every step works on; may be null (nothing to compute).
  virtual TGenFilter* currentDesign() = 0;

  virtual void computeComponents() = 0;  // UPD_PRECOMPUTE
  virtual void solveNetwork() = 0;       // UPD_SOLVE, node 0
  virtual void computeTotals() = 0;      // UPD_SOLVE or UPD_RESPONSE
  // RefreshGraphs: the graph assignment and the graph window's redraw.
  virtual void refreshGraphs() = 0;
  virtual void refreshOptimizer() {}     // NetOptWindow::RefreshControls without refilling its lists
  virtual void updateEmulation() {}      // EmulatorDialog::UpdateEmulation
  virtual void refreshSnapshots() {}     // SnapshotsWindow::Refresh
  virtual void redrawTolerance() {}      // ToleranceWindow::Redraw
  virtual void redrawSchematic() {}      // TQuenorMainForm::RedrawSchematic and the drawing's refresh
  virtual void updateModifiedLabel() {}

  // Which windows take part.
  virtual bool optimizerWindowExists() { return false; }
  virtual bool emulatorWindowVisible() { return false; }
  virtual bool snapshotWindowExists() { return false; }
  virtual bool toleranceWindowExists() { return false; }
};

// The model steps on the current design: ComputeComponents, SolveNetwork
// (node 0), ComputeTotals, and the graph assignment as the graph refresh.
class DesignUpdateHooks : public UpdateHooks {
 public:
  void computeComponents() override;
  void solveNetwork() override;
  void computeTotals() override;
  void refreshGraphs() override;
};

// Runs the update codes posted to the main window:
//   1. the program-wide point count (SetFreqPointCount) := the current
//      design's active range point count;
//   2. (the window shows the wait cursor around handle);
//   3. UPD_PRECOMPUTE: compute the components;
//   4. UPD_SOLVE or UPD_RESPONSE: solve (UPD_SOLVE only), totals, graphs,
//      the optimizer window when it exists, the emulator window when visible;
//   5. otherwise UPD_GRAPHS: graphs, optimizer, emulator as in 4, then the
//      snapshot and tolerance windows when they exist;
//   6. UPD_SCHEMATIC: redraw the schematic;
//   7. the modified label.
// Bits above 0x1F are ignored. A code that arrives while an update runs
// (a message box inside it pumps events) is merged into one further run
// after the current one, never nested.
class UpdateDispatcher {
 public:
  explicit UpdateDispatcher(UpdateHooks& hooks) : hooks_(hooks) {}

  void handle(int code);
  bool running() const { return running_; }

 private:
  void run(int code);

  UpdateHooks& hooks_;
  bool running_ = false;
  int pending_ = 0;
};

/*
 * Turns update bits into one ordered pass of model and window steps, made through the hooks.
 * handle is the way in: a call arriving from inside a step only leaves its bits in pending_, and
 * the outer call runs them once the present pass is over. The model steps do nothing without a
 * current design, while the window steps still run.
 */
#include "update_dispatcher.h"

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/update_codes.h"

namespace {

constexpr int kUpdateBits = UPD_SCHEMATIC | UPD_GRAPHS | UPD_PRECOMPUTE | UPD_SOLVE | UPD_RESPONSE;

// Clears the running mark on every way out, so an exception escaping one
// update does not block every later one.
class RunningMark {
 public:
  RunningMark(bool& running, int& pending) : running_(running), pending_(pending) { running_ = true; }
  ~RunningMark() {
    running_ = false;
    // Already zero on a normal end. After an exception, leftover bits would otherwise run with the
    // next, unrelated update.
    pending_ = 0;
  }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;

 private:
  bool& running_;
  int& pending_;
};

}  // namespace

void DesignUpdateHooks::computeComponents() {
  if (TGenFilter* design = currentDesign()) design->ComputeComponents();
}

void DesignUpdateHooks::solveNetwork() {
  if (TGenFilter* design = currentDesign()) design->SolveNetwork(0);
}

void DesignUpdateHooks::computeTotals() {
  if (TGenFilter* design = currentDesign()) design->ComputeTotals();
}

void DesignUpdateHooks::refreshGraphs() {
  if (TGenFilter* design = currentDesign()) design->UpdateGraphs();
}

void UpdateDispatcher::handle(int code) {
  if (running_) {
    pending_ |= code;
    return;
  }
  RunningMark mark(running_, pending_);
  run(code);
  while (pending_ != 0) {
    const int next = pending_;
    // Cleared before the run, so bits that arrive during it survive for another round; clearing
    // afterwards would lose them.
    pending_ = 0;
    run(next);
  }
}

void UpdateDispatcher::run(int code) {
  const int bits = code & kUpdateBits;
  if (TGenFilter* design = hooks_.currentDesign()) SetFreqPointCount(design->settings->activeRange->nPoint);

  if (bits & UPD_PRECOMPUTE) hooks_.computeComponents();
  const bool solve = (bits & UPD_SOLVE) != 0;
  if (solve || (bits & UPD_RESPONSE)) {
    if (solve) hooks_.solveNetwork();
    hooks_.computeTotals();
  }
  if (bits & (UPD_SOLVE | UPD_RESPONSE | UPD_GRAPHS)) {
    hooks_.refreshGraphs();
    if (hooks_.optimizerWindowExists()) hooks_.refreshOptimizer();
    if (hooks_.emulatorWindowVisible()) hooks_.updateEmulation();
    // Reached with UPD_GRAPHS alone; adding UPD_SOLVE or UPD_RESPONSE to it leaves the snapshot
    // and tolerance windows out of this pass.
    if (!(bits & (UPD_SOLVE | UPD_RESPONSE))) {
      if (hooks_.snapshotWindowExists()) hooks_.refreshSnapshots();
      if (hooks_.toleranceWindowExists()) hooks_.redrawTolerance();
    }
  }
  if (bits & UPD_SCHEMATIC) hooks_.redrawSchematic();
  hooks_.updateModifiedLabel();
}

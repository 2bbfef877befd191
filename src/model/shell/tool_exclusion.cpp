/*
 * Works out which tool windows must go or whether a request is refused, then carries that out on
 * the window interface. The checks run in the order emulator, optimizer, tolerance, leave out the
 * tool being asked for and stop at the first busy one. RequestTool takes the state once, hides
 * what was decided, and then either warns or starts the tool.
 */
#include "tool_exclusion.h"

namespace {

constexpr const char* kStopEmulator = "Crossover emulator must be stopped";
constexpr const char* kStopOptimizer = "Optimizer must be stopped";
constexpr const char* kStopTolerance = "Tolerance analysis must be stopped";

const char* StartCaption(ToolRequest request) {
  switch (request) {
    case ToolRequest::Optimizer: return "Optimizer start";
    case ToolRequest::Emulator: return "Emulator start";
    case ToolRequest::ToleranceAnalysis: return "Tolerance analysis start";
  }
  return "";
}

// One column of the table: an existing window of another tool is hidden,
// unless that tool is busy, which refuses the request. False when refused.
bool Check(bool exists, bool busy, const char* busyText, std::vector<ToolWindow> toHide,
           ToolRequest request, ToolDecision& decision) {
  // The busy flag counts only together with a window: without one there is neither a refusal nor
  // anything to hide.
  if (!exists) return true;
  if (busy) {
    decision.refused = true;
    decision.text = busyText;
    decision.caption = StartCaption(request);
    return false;
  }
  decision.hide.insert(decision.hide.end(), toHide.begin(), toHide.end());
  return true;
}

}  // namespace

ToolDecision ToolExclusion::decide(ToolRequest request, const ToolState& s) {
  ToolDecision d;
  const bool emulatorFirst = request != ToolRequest::Emulator;
  if (emulatorFirst &&
      !Check(s.emulatorWindowExists, s.emulatorRunning, kStopEmulator,
             {ToolWindow::Emulator, ToolWindow::EmulatorGraph}, request, d)) {
    return d;
  }
  if (request != ToolRequest::Optimizer &&
      !Check(s.optimizerWindowExists, s.optimizerRunning, kStopOptimizer, {ToolWindow::Optimizer},
             request, d)) {
    // What the emulator check added stays in the decision. A tolerance request with an idle
    // emulator window and a running optimizer returns refused with Emulator and EmulatorGraph in
    // hide.
    return d;
  }
  if (request != ToolRequest::ToleranceAnalysis &&
      !Check(s.toleranceWindowExists, s.toleranceRun, kStopTolerance, {ToolWindow::Tolerance},
             request, d)) {
    return d;
  }
  return d;
}

bool RequestTool(ToolRequest request, ToolWindows& windows) {
  const ToolDecision decision = ToolExclusion::decide(request, windows.state());
  for (ToolWindow w : decision.hide) windows.hide(w);
  if (decision.refused) {
    windows.warn(decision.text, decision.caption);
    return false;
  }
  switch (request) {
    case ToolRequest::Optimizer:
      windows.showOrCreateOptimizer();
      break;
    case ToolRequest::Emulator:
      // Collected first, so the driver list is current when the emulator window appears.
      windows.collectDrivers();
      windows.showOrCreateEmulator();
      break;
    case ToolRequest::ToleranceAnalysis:
      windows.showOrCreateTolerance();
      break;
  }
  return true;
}

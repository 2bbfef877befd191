/*
 * Opens, hides and closes the program's tool windows on request. A window is made when first asked
 * for, from the callbacks and pointers in p_, and later requests bring the same one back. p_ must
 * therefore stay valid as long as the set is in use.
 */
#include "tool_window_set.h"

#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/window_placement.h"

ToolState ToolWindowSet::state() {
  ToolState s;
  s.emulatorWindowExists = emulatorWindow_ != nullptr;
  s.emulatorRunning = p_.emulator && p_.emulator->IsRunning();
  s.optimizerWindowExists = optimizer_ != nullptr;
  s.optimizerRunning = optimizer_ && optimizer_->IsRunning();
  s.toleranceWindowExists = tolerance_ != nullptr;
  TGenFilter* current = p_.currentDesign ? p_.currentDesign() : nullptr;
  // Read from the current design, not from the tolerance window, so it can be true with no such
  // window open.
  s.toleranceRun = current && current->toleranceRun;
  return s;
}

void ToolWindowSet::hide(ToolWindow window) {
  switch (window) {
    case ToolWindow::Emulator:
      if (emulatorWindow_) emulatorWindow_->hide();
      break;
    case ToolWindow::EmulatorGraph:
      if (emulatorWindow_) emulatorWindow_->graphWindow()->hide();
      break;
    case ToolWindow::Optimizer:
      if (optimizer_) optimizer_->hide();
      break;
    case ToolWindow::Tolerance:
      if (tolerance_) tolerance_->hide();
      break;
  }
}

void ToolWindowSet::warn(const std::string& text, const std::string& caption) {
  if (p_.prompter) p_.prompter->warning(text, caption);
}

void ToolWindowSet::showOrCreateOptimizer() {
  if (optimizer_) {
    BringWindowToFront(*optimizer_);
    return;
  }
  NetOptWindow::Parts parts;
  parts.owner = p_.owner;
  parts.context = p_.context;
  parts.presets = p_.presets ? p_.presets() : nullptr;
  parts.session = p_.session ? p_.session() : nullptr;
  // Presets and context are required; the session may be null and the window is still made.
  if (!parts.presets || !parts.context) return;
  parts.currentDesign = p_.currentDesign;
  parts.storeAreas = p_.storeAreas;
  parts.redrawSchematic = p_.redrawSchematic;
  parts.refreshGraphs = p_.refreshGraphs;
  parts.savePresets = p_.savePresets;
  parts.lockSimulation = p_.lockSimulation;
  parts.unlockSimulation = p_.unlockSimulation;
  parts.runningChanged = p_.optimizerRunChanged;
  optimizer_ = new NetOptWindow(std::move(parts));
  BringWindowToFront(*optimizer_);
  // Comes after the window is stored, so a redraw that asks whether the optimizer exists gets yes.
  if (p_.redrawSchematic) p_.redrawSchematic();
}

void ToolWindowSet::collectDrivers() {
  TGenFilter* current = p_.currentDesign ? p_.currentDesign() : nullptr;
  if (p_.emulator && current) p_.emulator->CollectDrivers(*current);
}

void ToolWindowSet::showOrCreateEmulator() {
  if (emulatorWindow_) {
    // Brings back the graph too, since closeEmulatorWindow hides both.
    emulatorWindow_->ShowWithGraph();
    return;
  }
  if (!p_.makeEmulatorWindow) return;
  emulatorWindow_ = p_.makeEmulatorWindow(p_.owner);
  BringWindowToFront(*emulatorWindow_);
}

void ToolWindowSet::showOrCreateTolerance() {
  if (!tolerance_) {
    // Engine and context are dereferenced untested, so both must be set before the first opening.
    tolerance_ = new ToleranceWindow(p_.owner, *p_.tolerance, *p_.context, p_.currentDesign);
    tolerance_->onRunningChanged = p_.toleranceRunChanged;
  }
  BringWindowToFront(*tolerance_);
}

void ToolWindowSet::showOrCreateMergeTool() {
  if (!mergeTool_ && p_.context) mergeTool_ = new TLumoForm(p_.owner, *p_.context);
  if (!mergeTool_) return;
  BringWindowToFront(*mergeTool_);
}

void ToolWindowSet::closeEmulatorWindow() {
  if (emulatorWindow_) emulatorWindow_->HideWithGraph();
}

void ToolWindowSet::closeOptimizerAndEmulator() {
  // A tolerance run ends too; its window stays.
  if (tolerance_) tolerance_->StopRun();
  if (optimizer_) {
    // The run is stopped before its window is deleted, so that it doesn't go on without it.
    optimizer_->Stop();
    delete optimizer_.data();
  }
  if (emulatorWindow_) {
    // The stream ends before the window goes; the emulator itself isn't deleted here.
    if (p_.emulator && p_.emulator->IsRunning()) p_.emulator->StopStream();
    emulatorWindow_->HideWithGraph();
    delete emulatorWindow_.data();
  }
}

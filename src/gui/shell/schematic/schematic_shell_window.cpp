#include "schematic_shell_window.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include "core/component_ui_registry.h"
#include "shell/schematic_ports.h"
#include "shell/services/shell_context.h"
#include "core/tool_services.h"

namespace {

// The S and R buttons act on the window's store areas, made after the
// window's base; the buttons are pressed only once it is complete.
SchematicEditorParts EditorParts(const SchematicWindowParts& p, ShellSchematicWindow* self) {
  SchematicEditorParts e;
  e.context = p.context;
  e.host = p.host;
  e.mainWindow = p.mainWindow;
  e.storeArea = [self](int area) { self->storeAreas().StoreSet(area, true); };
  e.recallArea = [self](int area) { self->storeAreas().RecallSet(area); };
  e.deleteArea = [self](int area) { self->storeAreas().DeleteStoredSet(area); };
  ShellContext* context = p.context;
  e.setUpPrinter = [context](QPrinter& printer) { return context->shellPrompter().setUpPrinter(printer); };
  return e;
}

}  // namespace

ShellSchematicWindow::ShellSchematicWindow(const SchematicWindowParts& parts)
    : TSchematic(EditorParts(parts, this)), shell_(parts), areas_(*parts.session, *this) {
  // Below the main window, which sits in the top-left corner.
  setGeometry(0, 240, 900, 640);
  // Component dialogs open at points of the canvas.
  ComponentUi().setSchematicWidget(canvasWidget());
  QPointer<ShellSchematicWindow> self(this);
  ComponentUi().setFocusFrameDrawer([self](QRect frame) {
    if (self) self->ShowFocusFrame(frame);
  });
}

ShellSchematicWindow::~ShellSchematicWindow() {
  ComponentUi().setFocusFrameDrawer(nullptr);
  if (busy_) QApplication::restoreOverrideCursor();
}

bool ShellSchematicWindow::askName(const std::string& caption, const std::string& prompt, std::string& name) {
  return shell_.context->shellPrompter().askText(caption, prompt, name);
}

void ShellSchematicWindow::disableRecallButtons() {
  for (int area = 1; area <= 8; ++area) recallButton(area)->setEnabled(false);
}

void ShellSchematicWindow::updateModifiedLabel() { shell_.host->updateModifiedLabel(); }

void ShellSchematicWindow::setBusyCursor(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// The audio thread only tries the lock and skips a block while it is held.
void ShellSchematicWindow::lockSimulation() { shell_.context->simulationLock.lock(); }

void ShellSchematicWindow::unlockSimulation() { shell_.context->simulationLock.unlock(); }

void ShellSchematicWindow::pauseStream() {
  if (shell_.emulator) shell_.emulator->PauseStream();
}

void ShellSchematicWindow::muteNextBlock() {
  if (shell_.emulator) shell_.emulator->MuteNextBlock();
}

void ShellSchematicWindow::resumeStream() {
  if (shell_.emulator) shell_.emulator->ResumeStream();
}

void ShellSchematicWindow::designReplacing(TGenFilter& design) {
  ForgetDesign(design);
  if (shell_.designReplacing) shell_.designReplacing(design);
}

void ShellSchematicWindow::designRecalled(TGenFilter&) {
  shell_.host->refreshGraphs();
  shell_.host->refreshToolWindows();
  RedrawSchematic();
}

std::unique_ptr<SchematicView> CreateSchematicWindow(const SchematicWindowParts& parts) {
  return std::make_unique<ShellSchematicWindow>(parts);
}

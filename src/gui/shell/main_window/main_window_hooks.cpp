// The main window's answers to the calls of the model's shell: the
// session's ShellHooks, the update dispatcher's DesignUpdateHooks and the
// schematic's SchematicHost.
#include "main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStringList>

#include "core/document/gen_filter.h"
#include "core/window_placement.h"
#include "shell/graph/graph_host.h"
#include "shell/services/shell_prompter.h"
#include "shell/schematic/schematic_view.h"
#include "shell/settings/settings_dialog.h"
#include "small_windows.h"
#include "tool_window_set.h"
#include "tools/emulator/emulator_engine.h"

// Turns each CR LF pair into a single line feed for the plain text editor: "a\r\nb" becomes
// "a\nb". A lone line feed passes through unchanged.
QString TQuenorMainForm::ShownDescription(const std::string& bytes) {
  QString text = Shown(bytes);
  text.replace("\r\n", "\n");
  return text;
}

// --- ShellHooks ----------------------------------------------------------------

void TQuenorMainForm::showCurrentProject(TGenFilter& current) {
  RefillProjectList();
  {
    // Blocks the field's textChanged while the design's author is filled in, so slots connected to
    // the field don't take it for typing. The inner braces end the block at once; the description
    // below gets the same treatment.
    const QSignalBlocker blockAuthor(author_);
    author_->setText(Shown(current.author));
  }
  {
    const QSignalBlocker blockDescription(re_);
    re_->setPlainText(ShownDescription(current.description));
  }
  fName_->setText(Shown(current.fileName));
  UpdateMenuState();
  // The window's parts are made by separate start-up steps, and deleteGraphWindow resets graph_,
  // so each part is tested before use.
  if (schematic_) schematic_->DesignShown(current);
  if (graph_) {
    // The pages show this design from the first moment: never the curves
    // of the design shown before, and an empty page says why (a new design
    // has not been simulated yet).
    graph_->AttachSettings(&current);
    graph_->Refresh(current);
  }
  if (genSettingsDialog_) genSettingsDialog_->BindSettings();
  refreshSnapshotSources();
  if (tools_ && tools_->optimizer()) tools_->optimizer()->RefreshControls();
  redrawTolerance();  // its curves say whose they are
  // The frequency tables are built for this design before the next call runs UpdateEmulation on a
  // visible emulator window.
  if (emulator_) emulator_->BuildFreqTables(current);
  refreshVisibleEmulator();
}

void TQuenorMainForm::selectLastComboItem() {
  // Both objects need a blocker: in an editable combo box setCurrentIndex also writes the item's
  // text into the line edit, which has signals of its own. With 3 items the index is 2; with none
  // it is -1, which Qt takes as no selection.
  const QSignalBlocker blockCombo(filterComboBox_);
  const QSignalBlocker blockLine(filterComboBox_->lineEdit());
  filterComboBox_->setCurrentIndex(filterComboBox_->count() - 1);
}

void TQuenorMainForm::updateEditMode() {
  if (schematic_) schematic_->UpdateEditMode();
}

void TQuenorMainForm::addToDriverSets(TComponentBase& component) {
  // A component without an owner has no driver set to join and is passed over.
  if (component.owner) component.owner->driverSet.AddComponent(&component);
}

void TQuenorMainForm::updateDriverSetControls() {
  if (schematic_) schematic_->UpdateDriverSetControls();
}

void TQuenorMainForm::pauseStream() {
  if (emulator_) emulator_->PauseStream();
}

void TQuenorMainForm::resumeStream() {
  if (emulator_) emulator_->ResumeStream();
}

// Skips a hidden emulator window, where updateEmulation below works on a window that merely
// exists.
void TQuenorMainForm::refreshVisibleEmulator() {
  if (!tools_ || !tools_->emulatorWindowVisible()) return;
  tools_->emulatorWindow()->RefreshControls(false);
  tools_->emulatorWindow()->UpdateEmulation();
}

void TQuenorMainForm::refreshSnapshotSources() {
  if (snapshotsWindow_) snapshotsWindow_->FillSourceList();
}

void TQuenorMainForm::forgetRecalledStoreArea() {
  if (schematic_) schematic_->ForgetRecalledStoreArea();
}

void TQuenorMainForm::focusMainWindow() { activateWindow(); }

void TQuenorMainForm::currentDesignChanging() {
  if (!tools_) return;
  if (tools_->optimizer()) tools_->optimizer()->Stop();
  if (tools_->tolerance()) tools_->tolerance()->StopRun();
}

// Passes the design by reference to the parts that may still refer to it, so it must be called
// while the design is alive. The graph, for one, was given the design's address in
// showCurrentProject.
void TQuenorMainForm::designClosing(TGenFilter& design) {
  if (tools_ && tools_->tolerance()) tools_->tolerance()->DesignClosing(design);
  if (tools_ && tools_->optimizer()) tools_->optimizer()->DesignClosing(design);
  if (genSettingsDialog_) genSettingsDialog_->DesignClosing(design);
  if (graph_) graph_->DesignClosing(design);
  if (schematic_) schematic_->ForgetDesign(design);
}

void TQuenorMainForm::showMissingFiles(const std::vector<MissingFile>& names) {
  ++missingFilesShown_;
  // The window sets WA_DeleteOnClose on itself, so closing the earlier one also frees it and one
  // list is up at a time.
  if (missingFiles_) missingFiles_->close();
  missingFiles_ = new MissingFilesWindow(this, names);
  missingFiles_->show();
}

std::string TQuenorMainForm::chooseOpenPath() { return prompter_->chooseOpenPath(initialDir_); }

std::string TQuenorMainForm::chooseSavePath() { return prompter_->chooseSavePath(initialDir_); }

// Starts from the suggested path, where the two choosers above start from initialDir_.
std::string TQuenorMainForm::chooseUnitSavePath(const std::string& suggestedPath) {
  return prompter_->chooseUnitSavePath(suggestedPath);
}

// --- DesignUpdateHooks ----------------------------------------------------------

void TQuenorMainForm::refreshOptimizer() {
  if (tools_ && tools_->optimizer()) tools_->optimizer()->RefreshControls();
}

void TQuenorMainForm::updateEmulation() {
  if (tools_ && tools_->emulatorWindow()) tools_->emulatorWindow()->UpdateEmulation();
}

void TQuenorMainForm::redrawTolerance() {
  if (tools_ && tools_->tolerance()) tools_->tolerance()->Redraw();
}

bool TQuenorMainForm::optimizerWindowExists() { return tools_ && tools_->optimizer(); }

bool TQuenorMainForm::emulatorWindowVisible() { return tools_ && tools_->emulatorWindowVisible(); }

bool TQuenorMainForm::toleranceWindowExists() { return tools_ && tools_->tolerance(); }

// --- SchematicHost ------------------------------------------------------------------

void TQuenorMainForm::setComponentList(const std::vector<std::string>& lines) {
  // Replaces the whole text: the lines "a" and "b" give "a\nb" with no line feed at the end, and
  // an empty list clears the editor.
  QStringList shown;
  for (const std::string& line : lines) shown << Shown(line);
  richEdit1_->setPlainText(shown.join('\n'));
}

void TQuenorMainForm::setGraphWindowVisible(bool visible) {
  if (!graph_) return;
  QWidget* window = graph_->window();
  if (visible) {
    ShowGraphWhereItWas();
  } else {
    // (At start it is hidden before it was ever mapped: no place yet.)
    if (window->isVisible() && window->testAttribute(Qt::WA_Mapped)) graphPlace_ = window->pos();
    // Hidden after its position is read. A second call to hide finds the window invisible and so
    // keeps the place stored by the first.
    window->hide();
  }
}

void TQuenorMainForm::closeToolWindows() {
  // Deletes the optimizer and emulator windows, so a pointer to either taken from tools_ before
  // this call must not be used after it.
  if (tools_) tools_->closeOptimizerAndEmulator();
}

void TQuenorMainForm::refreshToolWindows() {
  // The optimizer is refreshed here when visible; refreshOptimizer does it for a hidden window
  // too.
  if (tools_ && tools_->optimizer() && tools_->optimizer()->isVisible()) tools_->optimizer()->RefreshControls();
  if (!tools_ || !tools_->emulatorWindowVisible()) return;
  tools_->emulatorWindow()->RefreshControls(true);
  tools_->emulatorWindow()->UpdateEmulation();
}

void TQuenorMainForm::openPassiveWizard() {
  if (schematic_) schematic_->OpenPassiveWizard();
}

bool TQuenorMainForm::optimizerRunning() const {
  return tools_ && tools_->optimizer() && tools_->optimizer()->IsRunning();
}

void TQuenorMainForm::showMainWindow() { BringWindowToFront(*this); }

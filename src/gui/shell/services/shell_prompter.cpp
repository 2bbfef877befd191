/*
 * Puts the shell's questions to the user through Qt dialogs, turning std::string and packed
 * colours into Qt types and back. The three path choosers configure a QFileDialog and share one
 * run helper, while message boxes are forwarded to boxes_. Cancelling comes back as an empty path
 * or false, and the caller's colour or text is written only after acceptance.
 */
#include "shell_prompter.h"

#include <QFileDialog>
#include <QPrinter>

#include "core/asking_window.h"
#include "core/print_setup.h"
#include "core/document/text_format.h"

namespace {

// Opening demands an existing file; saving accepts a name that does not exist yet. The default
// suffix is added by Qt when the typed name has none, so "box" becomes "box.kav".
std::unique_ptr<QFileDialog> MakeProjectFileDialog(QWidget* parent, const std::string& startDir,
                                                   QFileDialog::AcceptMode mode) {
  auto dialog = std::make_unique<QFileDialog>(parent, QString(), QString::fromStdString(startDir));
  dialog->setAcceptMode(mode);
  dialog->setNameFilter(kProjectFileFilter);
  dialog->setDefaultSuffix(kProjectFileSuffix);
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  return dialog;
}

// Blocks in exec() until the user answers. Only the first selected file is returned, and an empty
// string stands for cancel.
std::string RunFileDialog(QFileDialog& dialog) {
  ShowAboveAsker(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

void QtPrompter::warning(const std::string& text, const std::string& caption) {
  boxes_.warning(text, caption);
}

Prompter::Answer QtPrompter::question(const std::string& text, const std::string& caption, Buttons buttons) {
  return boxes_.question(text, caption, buttons);
}

std::string QtPrompter::chooseOpenPath(const std::string& startDir) {
  auto dialog = MakeProjectFileDialog(AskingWindow(parent_), startDir, QFileDialog::AcceptOpen);
  return RunFileDialog(*dialog);
}

std::string QtPrompter::chooseSavePath(const std::string& startDir) {
  auto dialog = MakeProjectFileDialog(AskingWindow(parent_), startDir, QFileDialog::AcceptSave);
  return RunFileDialog(*dialog);
}

std::string QtPrompter::chooseUnitSavePath(const std::string& suggestedPath) {
  QFileDialog dialog(AskingWindow(parent_), QString(), QString::fromStdString(suggestedPath));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(kUnitFileFilter);
  dialog.setDefaultSuffix(kUnitFileSuffix);
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog);
}

bool QtPrompter::chooseColor(int& bgr) {
  // Red sits in the low byte: 0x00FF8000 unpacks to red 0, green 128, blue 255, and the line that
  // packs `chosen` reverses this.
  const QColor start(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
  const QColor chosen = AskColor(parent_, start);
  // An invalid colour means no choice was made, so `bgr` must stay untouched.
  if (!chosen.isValid()) return false;
  bgr = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
  return true;
}

bool QtPrompter::setUpPrinter(QPrinter& printer) { return PrintSetup::Interactive().SetUp(printer, AskingWindow(parent_)); }

bool QtPrompter::askText(const std::string& caption, const std::string& prompt, std::string& text) {
  // The model's bytes pass through DisplayText before editing, but the answer is stored as UTF-8.
  // An empty answer that was accepted still replaces `text`; only a missing optional counts as
  // cancel.
  const std::optional<QString> typed = AskText(parent_, QString::fromStdString(caption),
                                              QString::fromStdString(prompt), QString::fromStdString(DisplayText(text)));
  if (!typed) return false;
  text = typed->toStdString();
  return true;
}

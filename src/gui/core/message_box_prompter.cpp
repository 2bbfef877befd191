#include "message_box_prompter.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include "core/document/text_format.h"

namespace {

// Model texts are bytes from files of any age: UTF-8 shows as it is, older
// Windows-1252 text is decoded.
QString ToQString(const std::string& bytes) { return QString::fromStdString(DisplayText(bytes)); }

std::unique_ptr<QMessageBox> MakeBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
                                     const std::string& caption) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(icon);
  box->setWindowTitle(ToQString(caption));
  box->setText(ToQString(text));
  box->setTextFormat(Qt::PlainText);
  return box;
}

QPointer<QWidget>& LastWorkWindow() {
  static QPointer<QWidget> window;
  return window;
}

// The window the user last worked in, dialogs aside: right after a file
// dialog closes no window is active yet, and a box over the owner would
// land under a stay-on-top tool window (an editor, the emulator).
void FollowWorkWindow() {
  static bool following = false;
  if (following || !qApp) return;
  following = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    QWidget* window = now ? now->window() : nullptr;
    if (window && !qobject_cast<QDialog*>(window)) LastWorkWindow() = window;
  });
}

}  // namespace

QMessageBoxPrompter::QMessageBoxPrompter(QWidget* parent) : parent_(parent) { FollowWorkWindow(); }

QWidget* QMessageBoxPrompter::boxParent() const {
  // The box is centred on the window the user works in (the schematic's
  // delete question over the schematic), else on the owner.
  QWidget* active = QApplication::activeWindow();
  if (!active) active = LastWorkWindow().data();
  if (active && !active->isVisible()) active = nullptr;
  return active ? active : parent_.data();
}

std::unique_ptr<QMessageBox> makeWarningBox(QWidget* parent, const std::string& text,
                                            const std::string& caption) {
  auto box = MakeBox(parent, QMessageBox::Warning, text, caption);
  box->setStandardButtons(QMessageBox::Ok);
  box->setDefaultButton(QMessageBox::Ok);
  return box;
}

std::unique_ptr<QMessageBox> makeQuestionBox(QWidget* parent, const std::string& text,
                                             const std::string& caption, Prompter::Buttons buttons) {
  auto box = MakeBox(parent, QMessageBox::Question, text, caption);
  const bool withCancel = buttons == Prompter::Buttons::YesNoCancel;
  box->setStandardButtons(withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                     : QMessageBox::Yes | QMessageBox::No);
  box->setDefaultButton(QMessageBox::Yes);
  // Escape and the close button mean the cautious answer.
  box->setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
  return box;
}

void QMessageBoxPrompter::warning(const std::string& text, const std::string& caption) {
  if (batchDepth_ > 0) {
    batch_.Add(text, caption);
    return;
  }
  makeWarningBox(boxParent(), text, caption)->exec();
}

void QMessageBoxPrompter::endBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0 || batch_.Empty()) return;
  const WarningReport report = std::move(batch_);
  batch_.Clear();
  makeWarningBox(boxParent(), report.Text(), report.Caption(kBatchCaption))->exec();
}

Prompter::Answer QMessageBoxPrompter::question(const std::string& text, const std::string& caption,
                                               Buttons buttons) {
  auto box = makeQuestionBox(boxParent(), text, caption, buttons);
  box->exec();
  switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return buttons == Buttons::YesNoCancel && !box->clickedButton() ? Answer::Cancel : Answer::No;
  }
}

#include "message_box_prompter.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

#include "asking_window.h"
#include "window_placement.h"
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
  KeepCaptionWhole(*box);
  ShowAboveAsker(*box);
  return box;
}

// Runs a box until it is answered, also when the window it shows over goes
// away meanwhile (change 221): it then waits over the owner. False only when
// the box itself was deleted unanswered.
bool Run(std::unique_ptr<QMessageBox>& box, QWidget* owner) {
  const QPointer<QMessageBox> alive(box.get());
  RunAboveAsker(*box, owner);
  if (alive) return true;
  (void)box.release();  // already deleted
  return false;
}

}  // namespace

void KeepCaptionWhole(QMessageBox& box) {
  // A message box sizes itself to its text and ignores a minimum width; a
  // spacer row as wide as the caption needs widens it.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  grid->addItem(new QSpacerItem(CaptionWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                1, grid->columnCount());
}

QMessageBoxPrompter::QMessageBoxPrompter(QWidget* parent) : parent_(parent) { FollowWorkWindow(); }

QWidget* QMessageBoxPrompter::boxParent() const {
  // The box is centred on the window the user works in (the schematic's
  // delete question over the schematic), else on the owner.
  return AskingWindow(parent_.data());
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
  box->setDefaultButton(buttons == Prompter::Buttons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
  // Escape and the close button mean the cautious answer.
  box->setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
  return box;
}

void QMessageBoxPrompter::warning(const std::string& text, const std::string& caption) {
  if (batchDepth_ > 0) {
    batch_.Add(text, caption);
    return;
  }
  auto box = makeWarningBox(boxParent(), text, caption);
  Run(box, parent_);
}

void QMessageBoxPrompter::beginBatch() {
  ++batchDepth_;
  batchStarts_.push_back(batch_);
}

void QMessageBoxPrompter::dropBatch() {
  if (!batchStarts_.empty()) batch_ = batchStarts_.back();
}

void QMessageBoxPrompter::endBatch() {
  if (!batchStarts_.empty()) batchStarts_.pop_back();
  if (batchDepth_ == 0 || --batchDepth_ > 0 || batch_.Empty()) return;
  const WarningReport report = std::move(batch_);
  batch_.Clear();
  auto box = makeWarningBox(boxParent(), report.Text(), report.Caption(kBatchCaption));
  Run(box, parent_);
}

Prompter::Answer QMessageBoxPrompter::question(const std::string& text, const std::string& caption,
                                               Buttons buttons) {
  auto box = makeQuestionBox(boxParent(), text, caption, buttons);
  // A box gone unanswered gets the cautious answer, as Escape does.
  if (!Run(box, parent_)) return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
  switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return buttons == Buttons::YesNoCancel && !box->clickedButton() ? Answer::Cancel : Answer::No;
  }
}

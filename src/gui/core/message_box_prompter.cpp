#include "message_box_prompter.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpacerItem>
#include <algorithm>

#include "asking_window.h"
#include "window_placement.h"
#include "core/document/text_format.h"

namespace {

// Model texts are bytes from files of any age: UTF-8 shows as it is, older
// Windows-1252 text is decoded.
QString ToQString(const std::string& bytes) { return QString::fromStdString(DisplayText(bytes)); }

// The screen a box opens on: its parent's, else the one under the mouse.
QRect AreaForBox(const QWidget* parent) {
  if (parent && parent->isVisible()) return AvailableAreaAt(parent->mapToGlobal(parent->rect().center()));
  return AvailableAreaAt(QCursor::pos());
}

std::unique_ptr<QMessageBox> MakeBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
                                     const std::string& caption, int entries = 1) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(icon);
  box->setWindowTitle(ToQString(caption));
  box->setText(ToQString(text));
  box->setTextFormat(Qt::PlainText);
  KeepCaptionWhole(*box);
  FitLongTextInto(*box, ToQString(text), entries, AreaForBox(parent));
  ShowAboveAsker(*box);
  return box;
}

// What the box's text would take at the width QMessageBox wraps it to.
int WrappedHeight(const QFont& font, const QString& text, int width) {
  return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap, text).height();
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

void FitLongTextInto(QMessageBox& box, const QString& text, int entries, const QRect& area) {
  if (!area.isValid()) return;
  // QMessageBox wraps its text at half the screen's width, at most 500 px.
  const int width = std::min(area.width() / 2, 500);
  const QFontMetrics metrics(box.font());
  // The title bar, the margins and the button row take about eight lines.
  const int around = 8 * metrics.height() + 40;
  if (WrappedHeight(box.font(), text, width) + around <= area.height()) return;
  QString heading;
  QString list = text;
  if (entries > 1) {
    heading = QString("%1 warnings:").arg(entries);
  } else {
    const qsizetype end = text.indexOf('\n');
    const QString first = text.left(end);
    const int rest = static_cast<int>(text.count('\n'));
    if (end > 0 && first.size() <= 200 && rest > 0) {
      heading = QString("%1 (%2 more lines)").arg(first).arg(rest);
      list = text.mid(end + 1);
    } else {
      heading = QString("%1 lines:").arg(rest + 1);
    }
  }
  box.setText(heading);
  auto* field = new QPlainTextEdit(&box);
  field->setObjectName(kLongListName);
  field->setReadOnly(true);
  field->setPlainText(list);
  field->setMinimumWidth(width);
  field->setFixedHeight(std::max(4 * metrics.height(),
                                 std::min(WrappedHeight(box.font(), list, width) + 2 * metrics.height(),
                                          area.height() - around - WrappedHeight(box.font(), heading, width))));
  // Below the text, beside the icon: the button row stays under it.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  const int at = grid && label ? grid->indexOf(label) : -1;
  if (at < 0) return;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
  grid->addWidget(field, row + 1, column);
}

QMessageBoxPrompter::QMessageBoxPrompter(QWidget* parent) : parent_(parent) { FollowWorkWindow(); }

QWidget* QMessageBoxPrompter::boxParent() const {
  // The box is centred on the window the user works in (the schematic's
  // delete question over the schematic), else on the owner.
  return AskingWindow(parent_.data());
}

std::unique_ptr<QMessageBox> makeWarningBox(QWidget* parent, const std::string& text,
                                            const std::string& caption, int entries) {
  auto box = MakeBox(parent, QMessageBox::Warning, text, caption, entries);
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
  auto box = makeWarningBox(boxParent(), report.Text(), report.Caption(kBatchCaption),
                            static_cast<int>(report.Entries().size()));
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

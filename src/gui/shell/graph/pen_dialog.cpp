/*
 * Edits a pen in place through a colour button, a width edit and a style list. Colour and style go
 * from their handlers straight into the pen, while the width edit works on the dialog's own width_
 * and its notification copies that over. After each change the graphs are notified and the sample
 * line on the button is redrawn. The style list is refreshed from the pen after a width change as
 * well, since its state is worked out from the whole pen.
 */
#include "pen_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/asking_window.h"
#include "core/canvas_qpainter.h"
#include "core/teditnum.h"
#include "core/document/update_codes.h"
#include "core/update_event.h"
#include "shell/small_window_rules.h"
#include "core/window_placement.h"

namespace {

// The glyph is this much smaller than its button each way.
constexpr int kGlyphInset = 10;
// The controls fill the width, 8 pixels from either side.
constexpr int kInnerWidth = PenDialog::kClientWidth - 16;
const QRect kColorButtonRect(8, 6, kInnerWidth, 30);
const QRect kWidthLabelRect(8, 45, 38, 17);
// Starts at 48 and is 164 - 40 = 124 wide, so it ends at 172, 8 pixels short of the client width
// of 180.
const QRect kWidthEditRect(48, 42, kInnerWidth - 40, 22);
const QRect kStyleListRect(8, 76, kInnerWidth, 22);

}  // namespace

// An invalid colour is how the Qt dialog reports a cancel. Only red, green and blue are kept; any
// alpha is dropped.
std::optional<int> PenDialog::ChooseWithColorDialog(int color, QWidget* parent) {
  const QColor chosen = AskColor(parent, QPainterCanvas::ToQColor(color));
  if (!chosen.isValid()) return std::nullopt;
  return RGBColor(chosen.red(), chosen.green(), chosen.blue());
}

PenDialog::PenDialog(QWidget* owner, QObject* notifyTarget, TPen& pen, ColorChooser chooseColor)
    : QDialog(owner, Qt::Tool),
      pen_(pen),
      notifyTarget_(notifyTarget),
      chooseColor_(std::move(chooseColor)),
      width_(pen.width),
      colorButton_(new QToolButton(this)),
      widthLabel_(new QLabel(QStringLiteral("Width"), this)),
      widthEdit_(new TEditNum(this)),
      styleList_(new QComboBox(this)) {
  setWindowTitle(QStringLiteral("Pen"));
  setFixedSize(kClientWidth, kClientHeight);

  colorButton_->setGeometry(kColorButtonRect);
  colorButton_->setToolTip(QStringLiteral("Set pen color"));
  colorButton_->setIconSize(kColorButtonRect.size() - QSize(kGlyphInset, kGlyphInset));
  connect(colorButton_, &QToolButton::clicked, this, &PenDialog::ChooseColor);

  widthLabel_->setGeometry(kWidthLabelRect);
  widthEdit_->setGeometry(kWidthEditRect);
  widthEdit_->setToolTip(QStringLiteral("Pen width"));
  widthEdit_->init("%1.0f", 1, 10, 1, 1, EMode::Additive);
  widthEdit_->setNotifyParent(this, WM_UPDATE_NOTIFY, kWidthChanged, 0);
  // Bound to the copy rather than to the pen, so pen_.width changes only in HandleUpdateMessage.
  widthEdit_->setRef(&width_);

  styleList_->setGeometry(kStyleListRect);
  styleList_->setToolTip(QStringLiteral("Penstyle"));
  // The position in this list is the number stored in pen_.style, from 0 for Solid to 4 for
  // DashDotDot, so reordering the items would change what existing pens mean.
  styleList_->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                        QStringLiteral("DashDot"), QStringLiteral("DashDotDot")});
  ShowStyleList();
  // Connected after the list is filled: adding items to an empty combo box selects the first one
  // and emits this signal, which would set the pen to Solid.
  connect(styleList_, &QComboBox::currentIndexChanged, this, &PenDialog::StyleChosen);

  RedrawGlyph();
}

void PenDialog::Edit(QWidget* owner, QObject* notifyTarget, TPen& pen, QPoint screenPos) {
  // Not modal: a click into another window of the program takes the focus,
  // which closes the dialog, and acts there.
  auto* dialog = new PenDialog(owner, notifyTarget, pen);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  PlaceWindowAt(*dialog, screenPos);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

QPixmap PenDialog::glyph() const { return colorButton_->icon().pixmap(colorButton_->iconSize()); }

bool PenDialog::event(QEvent* event) {
  if (event->type() == UpdateEvent::EventType()) {
    HandleUpdateMessage(static_cast<UpdateEvent*>(event)->code());
    return true;
  }
  return QDialog::event(event);
}

void PenDialog::HandleUpdateMessage(int code) {
  if (code != kWidthChanged) return;
  pen_.width = width_;
  ShowStyleList();
  NotifyGraphs();
  RedrawGlyph();
}

void PenDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The colour chooser takes the focus while it is up; that is no reason to
  // close.
  if (event->type() != QEvent::ActivationChange || isActiveWindow() || choosingColor_) return;
  if (!isVisible()) return;
  // Commits a typed width while the edit still exists, as close() leads to the dialog's deletion
  // when Edit opened it.
  widthEdit_->DoExit();
  close();
}

void PenDialog::ChooseColor() {
  // Set only around the chooser, whose window deactivates this one; changeEvent would otherwise
  // close the dialog under the running call.
  choosingColor_ = true;
  const std::optional<int> color = chooseColor_(pen_.color, this);
  choosingColor_ = false;
  // A cancelled choice leaves the colour alone; the notification and redraw below still run and
  // then change nothing.
  if (color) pen_.color = *color;
  NotifyGraphs();
  RedrawGlyph();
  // The chooser's window is gone; the pen dialog is the one to go on with.
  activateWindow();
}

void PenDialog::StyleChosen(int index) {
  // Qt reports -1 when no item is selected, which is not a pen style.
  if (index < 0) return;
  pen_.style = index;
  NotifyGraphs();
  RedrawGlyph();
}

void PenDialog::ShowStyleList() {
  const PenStyleListState state = PenStyleListFor(pen_);
  // Without the blocker, setting the index would reach StyleChosen, which would write the shown
  // index into the pen as if the user had picked it.
  const QSignalBlocker blocker(styleList_);
  styleList_->setCurrentIndex(state.shownIndex);
  styleList_->setEnabled(state.enabled);
}

void PenDialog::RedrawGlyph() {
  const QSize size = colorButton_->iconSize();
  QPixmap pixmap(size);
  pixmap.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the pixmap before the icon
    // is made from it.
    QPainter painter(&pixmap);
    painter.setPen(QPainterCanvas::ToQColor(COLOR_SILVER));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the size given. For the 154 by 20 glyph, 153
    // by 19 keeps the right and bottom edges inside.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.setPen(QPainterCanvas::ToQPen(pen_));
    const int y = size.height() / 2;
    painter.drawLine(2, y, size.width() - 2, y);
  }
  colorButton_->setIcon(QIcon(pixmap));
}

void PenDialog::NotifyGraphs() {
  // Posted, so the redraw runs later from the event loop; a target deleted meanwhile reads as null
  // and is skipped.
  if (notifyTarget_) QCoreApplication::postEvent(notifyTarget_, new UpdateEvent(UPD_GRAPHS));
}

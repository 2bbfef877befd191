#include "teditnum.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "refusal_note.h"
#include "update_event.h"

TEditNum::TEditNum(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(NumField::kMaxText);
  setContextMenuPolicy(Qt::NoContextMenu);
}

void TEditNum::init(std::string_view fmt, double min, double max, double step, double bigStep,
                    EMode mode) {
  field_.init(fmt, min, max, step, bigStep, mode);
}

void TEditNum::init20Log10(std::string_view fmt, double minDb, double maxDb, double stepDb,
                           double bigStepDb) {
  field_.init20Log10(fmt, minDb, maxDb, stepDb, bigStepDb);
}

void TEditNum::setRef(double* ref) {
  field_.bind(ref);
  setValue();
}

void TEditNum::setRef(int* ref) {
  field_.bind(ref);
  setValue();
}

void TEditNum::unbind() {
  field_.bind(static_cast<double*>(nullptr));
  field_.bind(static_cast<int*>(nullptr));
  notifyWindow_ = nullptr;
}

void TEditNum::setNotifyParent(QObject* window, int message, int code, long param) {
  notifyWindow_ = window;
  notifyMessage_ = message;
  notifyWParam_ = code;
  notifyLParam_ = param;
}

void TEditNum::notifyParent() {
  if (!notifyWindow_) return;
  UpdateEvent event(notifyWParam_, notifyLParam_, notifyMessage_);
  QCoreApplication::sendEvent(notifyWindow_, &event);
}

void TEditNum::setValue(double v) {
  field_.setValue(v);
  showValue();
}

void TEditNum::setValue() {
  field_.load();
  showValue();
}

void TEditNum::modifyToLimits() {
  field_.modifyToLimits();
  showValue();
}

void TEditNum::showValue() { setText(QString::fromStdString(field_.text())); }

namespace {

// Whether the field shows in its window: a field on a hidden page or in a
// hidden group (a member the design lacks) holds nothing the user typed.
// Only a hide of the program's own counts, so that the answer is the same
// before the window is first shown.
bool ShownInItsWindow(const QWidget* w) {
  for (; w && !w->isWindow(); w = w->parentWidget())
    if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden)) return false;
  return true;
}

}  // namespace

bool TEditNum::typed() const { return !field_.unchanged(text().toStdString()); }

void TEditNum::DoExit() {
  if (!isEnabled() || !ShownInItsWindow(this)) return;
  // Nothing typed: nothing to take, and a note still showing stays.
  if (field_.unchanged(text().toStdString())) {
    if (text() != QString::fromStdString(field_.text())) showValue();  // blanks typed around it
    return;
  }
  const bool notify = field_.exit(text().toStdString());
  showValue();
  showRefusal();
  if (notify) notifyParent();
}

void TEditNum::showRefusal() {
  closeRefusal();
  if (!field_.refusal().empty())
    note_ = ShowRefusalNote(this, QString::fromStdString(field_.refusal()), noteOutlivesWindow_);
}

void TEditNum::closeRefusal() {
  if (note_) note_->close();
}

void TEditNum::commit() {
  showValue();
  notifyParent();
}

void TEditNum::keyPressEvent(QKeyEvent* event) {
  const bool big = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Consumed either way: Enter must never reach a default button.
      if (field_.enter(text().toStdString())) {
        closeRefusal();
        commit();
      } else {
        showValue();
        showRefusal();
      }
      event->accept();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      closeRefusal();
      field_.arrow(event->key() == Qt::Key_Up, big);
      commit();
      event->accept();
      return;
    case Qt::Key_Escape:
      // Typed text goes; the key goes on to the window (a component dialog
      // closes on it).
      closeRefusal();
      discardTyped();
      event->ignore();
      return;
    default:
      closeRefusal();
      QLineEdit::keyPressEvent(event);
  }
}

void TEditNum::focusOutEvent(QFocusEvent* event) {
  // A popup (a menu, a completer) borrowing the focus is no end of editing,
  // nor is a box the program asks with; a window that takes typed text
  // itself decides on leaving it.
  const bool windowLeft = event->reason() == Qt::ActiveWindowFocusReason;
  if (event->reason() != Qt::PopupFocusReason && !(windowLeft && (Held() || windowTakesTyped_))) DoExit();
  QLineEdit::focusOutEvent(event);
}

void TEditNum::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->ignore();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void TEditNum::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

void DropTypedText(QWidget& window) {
  // A disabled field takes nothing, and may show no value on purpose.
  for (TEditNum* field : window.findChildren<TEditNum*>())
    if (field->isEnabled() && field->typed()) field->discardTyped();
}

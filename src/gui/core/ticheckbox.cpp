/*
 * Ties a check box to a bool owned elsewhere: setRef and set copy the bool into the box, while a
 * click copies the box into the bool and then notifies the window.
 */
#include "ticheckbox.h"

#include <QCoreApplication>

#include "update_event.h"

TICheckBox::TICheckBox(QWidget* parent) : TICheckBox(QString(), parent) {}

TICheckBox::TICheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setEnabled(false);
  // clicked is emitted for user clicks only, so programmatic changes need no
  // flag to swallow them.
  connect(this, &QAbstractButton::clicked, this, &TICheckBox::onClicked);
}

void TICheckBox::setRef(bool* ref) {
  ref_ = ref;
  setEnabled(ref_ != nullptr);
  set();
}

void TICheckBox::set() { setChecked(ref_ ? *ref_ : false); }

void TICheckBox::setNotifyParent(QObject* window, int message, int code, long param) {
  notifyWindow_ = window;
  notifyMessage_ = message;
  notifyWParam_ = code;
  notifyLParam_ = param;
}

void TICheckBox::notifyParent() {
  // The QPointer turns null when the window is destroyed, so a later click sends nothing.
  if (!notifyWindow_) return;
  UpdateEvent event(notifyWParam_, notifyLParam_, notifyMessage_);
  QCoreApplication::sendEvent(notifyWindow_, &event);
}

void TICheckBox::onClicked(bool checked) {
  if (!ref_) return;
  *ref_ = checked;
  // Comes after the write, since sendEvent runs the window's handler before it returns.
  notifyParent();
}

/*
 * Carries what the component dialogs share: their tie to a part, the delivery of updates and the
 * rules for typed text. Update events reach the subclass through event and handle until detach
 * cuts the tie, after which the window may stay open but no longer touches the part. Closing drops
 * typed text, while commitPending takes it, and the escaped flag keeps a closing dialog from
 * taking it after all.
 */
#include "component_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

#include "core/components/component_base.h"
#include "core/curves/curve_check.h"
#include "core/curves/data.h"
#include "core/document/app_context.h"
#include "core/document/prompter.h"
#include "core/document/gen_filter.h"
#include "core/component_ui_registry.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"

ComponentDialog::ComponentDialog(QWidget* owner, Qt::WindowFlags flags, TComponentBase* component)
    : QWidget(owner, flags), component_(component) {
  setAttribute(Qt::WA_DeleteOnClose);
  if (component_) ComponentUi().bind(this, component_);
}

// Covers a dialog destroyed without being closed. closeEvent clears it earlier, as deletion on
// close happens later.
ComponentDialog::~ComponentDialog() { ComponentUi().clearIfActive(this); }

bool ComponentDialog::IsRefresh(int code) {
  return code == UPD_DIALOG_SETUP || code == UPD_DIALOG_VALUES;
}

// Unbinds the fields and boxes, whose pointers lead into the part and would dangle once it is
// gone.
void ComponentDialog::detach() {
  detached_ = true;
  for (TEditNum* e : findChildren<TEditNum*>()) e->unbind();
  for (TICheckBox* b : findChildren<TICheckBox*>()) {
    b->setNotifyParent(nullptr, 0, 0, 0);
    b->setRef(nullptr);
  }
}

// Sent, not posted, so handle has run when this returns.
void ComponentDialog::setUp() {
  UpdateEvent setup(UPD_DIALOG_SETUP);
  QCoreApplication::sendEvent(this, &setup);
}

void ComponentDialog::commitPending() {
  if (detached_ || escaped_) return;
  for (TEditNum* e : findChildren<TEditNum*>()) e->DoExit();
}

void ComponentDialog::markModified() {
  if (component_ && component_->owner) component_->owner->modified = true;
}

// Loads into a trial curve first, so a bad file leaves the current curve as it was. A good file is
// therefore read twice.
bool ComponentDialog::takeCurveFile(TData& curve, const std::string& name) {
  TData trial(curve.Context(), curve.Kind());
  if (!trial.LoadFromFile(name)) {
    if (component_ && component_->owner)
      component_->context().prompter().warning(CurveLoadFailureText(trial), kCurveFileCaption);
    return false;
  }
  return curve.LoadFromFile(name);
}

void ComponentDialog::post(int code) {
  if (component_ && component_->owner) component_->context().postUpdate(code);
}

bool ComponentDialog::event(QEvent* e) {
  if (e->type() == UpdateEvent::EventType()) {
    auto* u = static_cast<UpdateEvent*>(e);
    // After detach the event is still consumed, but handle is not called.
    if (!detached_) handle(u->code(), u->param());
    return true;
  }
  return QWidget::event(e);
}

void ComponentDialog::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // A box the program asks with takes the activation and ends no editing.
  if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !detached_ &&
      !escaped_ && !TEditNum::Held())
    onDeactivate();
}

void ComponentDialog::closeEvent(QCloseEvent* e) {
  // Every way a window closes drops what was typed and not taken: the
  // window manager's close button as Escape, Ctrl+W or File > New.
  dropTyped();
  ComponentUi().clearIfActive(this);
  QWidget::closeEvent(e);
}

void ComponentDialog::dropTyped() {
  // The fields show their bound values again first, so that losing the
  // focus on closing finds nothing typed to take.
  escaped_ = true;
  // The flag is set even when detached, but the fields are then unbound and have no values to show
  // again.
  if (detached_) return;
  DropTypedText(*this);
}

void ComponentDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    dropTyped();
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

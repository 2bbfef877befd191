/*
 * Connects the model's application context to the Qt side. Update codes become events queued for
 * the receiver, and dialog requests are forwarded to the registry returned by ComponentUi(), with
 * plain coordinates and opaque handles turned into Qt types on the way. The context keeps no
 * dialog state of its own: which dialog is active is always asked of the registry.
 */
#include "gui_context.h"

#include <QCoreApplication>

#include "component_ui_registry.h"
#include "core/support/fft.h"
#include "core/support/pool.h"
#include "update_event.h"

GuiContext::GuiContext(AppPaths paths, Prompter& prompter, QObject* updateReceiver,
                       QWidget* dialogOwner)
    : paths_(std::move(paths)),
      prompter_(prompter),
      updateReceiver_(updateReceiver),
      dialogOwner_(dialogOwner),
      fft_(std::make_unique<TFFT>()),
      pool_(std::make_unique<TDPoZeFiltList>(&prompter)) {
  // Without an owner the registry keeps whatever default it already had.
  if (dialogOwner) ComponentUi().setDefaultOwner(dialogOwner);
}

// The pool goes first: filters it owns may still hold its buffers.
GuiContext::~GuiContext() {
  pool_.reset();
  fft_.reset();
}

// The event queue takes ownership of the event. updateReceiver_ is a QPointer, so once the
// receiver is destroyed it reads as null and further codes are dropped.
void GuiContext::postUpdate(int code) {
  if (updateReceiver_) QCoreApplication::postEvent(updateReceiver_, new UpdateEvent(code));
}

bool GuiContext::openComponentEditor(TComponentBase& component, EditAction action, int x, int y) {
  return ComponentUi().open(component, action, x, y);
}

// ownerWindow must have been a QWidget* when it was turned into void*, because the cast back
// cannot adjust or check it.
bool GuiContext::openComponentValueEditor(TComponentBase& component, int screenX, int screenY,
                                          void* ownerWindow) {
  return ComponentUi().openValueEditor(component, QPoint(screenX, screenY),
                                       static_cast<QWidget*>(ownerWindow));
}

// The model holds windows as opaque handles; here they are QObjects again.
bool GuiContext::openParameterValueEditor(TComp& param, int screenX, int screenY, double step,
                                          double bigStep, int mode, void* notifyTarget,
                                          void* ownerWindow, const ValueView& view) {
  // Mode 1 steps by a factor and every other value by a sum. The result tells whether the registry
  // returned an editor. notifyTarget must have been passed as a QObject*, and ownerWindow as a
  // QWidget*.
  return ComponentUi().openParameterEditor(
             param, QPoint(screenX, screenY), step, bigStep,
             mode == 1 ? EMode::Multiplicative : EMode::Additive,
             static_cast<QObject*>(notifyTarget), static_cast<QWidget*>(ownerWindow),
             view) != nullptr;
}

void GuiContext::closeActiveComponentDialog() { ComponentUi().closeActive(); }

void GuiContext::postToActiveComponentDialog(int code) { ComponentUi().postToActive(code); }

void GuiContext::openGroupDialog(TComponentGroup& group, GroupDialog which, int x, int y) {
  ComponentUi().openGroup(group, which, x, y);
}

void GuiContext::showGroupFocusFrame(int left, int top, int right, int bottom) {
  // Built from two corner points, a QRect includes both: left 10 and right 20 give a width of 11.
  ComponentUi().showFocusFrame(QRect(QPoint(left, top), QPoint(right, bottom)));
}

bool GuiContext::hasActiveComponentDialog() const { return ComponentUi().active() != nullptr; }

// Has to be called while the component is still whole, since the registry receives a reference to
// it.
void GuiContext::componentAboutToBeDestroyed(TComponentBase& component) {
  ComponentUi().componentAboutToBeDestroyed(component);
}

void GuiContext::partsAboutToBeFreed(TGenFilter&, const std::vector<TComponentBase*>& parts) {
  // The bound windows close while every part is whole.
  for (TComponentBase* part : parts) ComponentUi().componentAboutToBeDestroyed(*part);
}

void GuiContext::setActiveComponentDialog(QWidget* dialog) { ComponentUi().setActive(dialog); }

// Unlike setActive(nullptr), this leaves the entry alone when another dialog has already replaced
// the given one.
void GuiContext::clearActiveComponentDialog(QWidget* dialog) { ComponentUi().clearIfActive(dialog); }

QWidget* GuiContext::activeComponentDialog() const { return ComponentUi().active(); }

/*
 * Finds the window for an edit request, shows it and keeps track of it until its part or the
 * design goes away. Requests from the schematic are mapped to screen points and handed to the
 * registered opener; present then shows the result and, for a tracked window, closes the one
 * active before. Windows bound to a part are listed apart from the active one, so that closeActive
 * and componentAboutToBeDestroyed can reach them. Windows are held by QPointer, which turns null
 * when one is deleted.
 */
#include "component_ui_registry.h"

#include <QCoreApplication>

#include "core/components/component_base.h"
#include "core/components/comp.h"
#include "core/components/component_group.h"
#include "dialogs/component_dialog.h"
#include "dialogs/tcompdialog.h"
#include "teditnum.h"
#include "update_event.h"

void ComponentUiRegistry::registerOpener(int typeId, Opener opener) {
  openers_[typeId] = std::move(opener);
}

bool ComponentUiRegistry::contains(int typeId) const {
  auto it = openers_.find(typeId);
  return it != openers_.end() && it->second;
}

void ComponentUiRegistry::registerToolPicture(int typeId, ToolPicture picture) {
  toolPictures_[typeId] = std::move(picture);
}

ToolPicture ComponentUiRegistry::toolPicture(int typeId) const {
  auto it = toolPictures_.find(typeId);
  return it == toolPictures_.end() ? ToolPicture() : it->second;
}

void ComponentUiRegistry::setSchematicWidget(QWidget* widget) {
  QPointer<QWidget> w = widget;
  // The mapper holds a guarded pointer, so it may outlive the widget; points then come back
  // unchanged.
  mapper_ = [w](QPoint p) { return w ? w->mapToGlobal(p) : p; };
}

std::vector<int> ComponentUiRegistry::typeIds() const {
  std::vector<int> ids;
  for (const auto& [typeId, opener] : openers_)
    if (opener) ids.push_back(typeId);
  return ids;
}

QPoint ComponentUiRegistry::toScreen(int x, int y) const {
  return mapper_ ? mapper_(QPoint(x, y)) : QPoint(x, y);
}

bool ComponentUiRegistry::open(TComponentBase& component, AppContext::EditAction action, int x,
                               int y) {
  // The group name is edited the same way for every kind.
  const bool naming = action == AppContext::EditAction::EditName && nameEditor_;
  auto it = openers_.find(component.typeId);
  if (!naming && (it == openers_.end() || !it->second)) return false;
  const QPoint topLeft = toScreen(component.bounds.left, component.bounds.top);
  const QPoint bottomRight = toScreen(component.bounds.right, component.bounds.bottom);
  const Request request{component, action, false, toScreen(x, y), QRect(topLeft, bottomRight),
                        defaultOwner_};
  const Opening opening = naming ? nameEditor_(request) : it->second(request);
  if (!opening.window) return false;
  if (naming) bind(opening.window, &component);
  present(opening);
  return true;
}

bool ComponentUiRegistry::openGroup(TComponentGroup& group, AppContext::GroupDialog which, int x,
                                    int y) {
  if (!groupOpener_) return false;
  const Opening opening = groupOpener_(group, which, toScreen(x, y));
  if (!opening.window) return false;
  bind(opening.window, &group);
  present(opening);
  return true;
}

void ComponentUiRegistry::showFocusFrame(QRect pixels) {
  if (focusFrame_) focusFrame_(pixels);
}

bool ComponentUiRegistry::openValueEditor(TComponentBase& component, QPoint screen,
                                          QWidget* owner) {
  auto it = openers_.find(component.typeId);
  if (it == openers_.end() || !it->second) return false;
  const Request request{component, AppContext::EditAction::Click, true, screen, QRect(),
                        owner ? owner : defaultOwner_.data()};
  Opening opening = it->second(request);
  if (!opening.window) return false;
  // Untracked whatever the opener says: a tracked window would close the dialog from which the
  // value is being edited.
  opening.tracked = false;
  bind(opening.window, &component);
  lastValueEditor_ = opening.window;
  present(opening);
  return true;
}

QWidget* ComponentUiRegistry::openParameterEditor(TComp& param, QPoint screen, double step,
                                                  double bigStep, EMode mode,
                                                  QObject* notifyTarget, QWidget* owner,
                                                  const ParameterValueView& view) {
  auto* editor = new TCompDialog(owner ? owner : defaultOwner_.data(), screen, param, step,
                                 bigStep, mode, notifyTarget, view);
  if (param.owner) bind(editor, param.owner);
  lastValueEditor_ = editor;
  present({editor, false});
  return editor;
}

void ComponentUiRegistry::present(const Opening& opening) {
  QWidget* w = opening.window;
  if (opening.tracked) {
    // The slot changes hands before the old dialog closes, so that its clearIfActive finds the new
    // window there and leaves it alone. Showing the active window again must not close it, hence
    // the comparison.
    QPointer<QWidget> previous = active_;
    active_ = w;
    if (previous && previous != w) previous->close();
  }
  w->show();
  w->raise();
  w->activateWindow();
}

void ComponentUiRegistry::setActive(QWidget* w) { active_ = w; }

namespace {

// Text typed and not committed goes: closing a window (or the focus loss
// that comes with it) would take it into the design being closed or left.
void DropTyped(QWidget& window) {
  if (auto* dialog = qobject_cast<ComponentDialog*>(&window)) {
    dialog->dropTyped();
  } else {
    for (TEditNum* edit : window.findChildren<TEditNum*>()) edit->discardTyped();
  }
}

}  // namespace

void ComponentUiRegistry::closeActive() {
  QPointer<QWidget> w = active_;
  active_.clear();
  // The small windows opened from it (a parameter's value and range, an
  // in-place value editor) go with it: left open they would outlive the
  // design they edit, and a question asked next would be owned by them.
  std::vector<QPointer<QWidget>> open;
  // Works on a copy, since closing a window may change the bound list or delete other windows in
  // it. With no active dialog, all the bound windows still close.
  for (const auto& b : bound_)
    if (b.first && b.first != w) open.push_back(b.first);
  // All of them drop typed text before any closes: an editor opened from a
  // dialog loses the focus as the dialog closes.
  if (w) DropTyped(*w);
  for (const QPointer<QWidget>& editor : open)
    if (editor) DropTyped(*editor);
  if (w) w->close();
  for (const QPointer<QWidget>& editor : open)
    if (editor) editor->close();
}

void ComponentUiRegistry::clearIfActive(QWidget* w) {
  if (active_ == w) active_.clear();
}

void ComponentUiRegistry::postToActive(int code) {
  // The event is delivered later by the event loop; Qt owns it and drops it if the dialog is
  // deleted first.
  if (active_) QCoreApplication::postEvent(active_, new UpdateEvent(code));
}

void ComponentUiRegistry::bind(QWidget* window, TComponentBase* component) {
  // Entries of deleted windows are cleared out here, so the list doesn't grow with every window
  // opened.
  std::erase_if(bound_, [](const auto& b) { return b.first.isNull(); });
  bound_.emplace_back(window, component);
}

TComponentBase* ComponentUiRegistry::boundComponent(const QWidget* window) const {
  for (const auto& [w, component] : bound_)
    if (w && w.data() == window) return component;
  return nullptr;
}

// Has to be called while the component still exists, as the windows closed here may still refer to
// it.
void ComponentUiRegistry::componentAboutToBeDestroyed(TComponentBase& component) {
  std::vector<QPointer<QWidget>> closing;
  std::erase_if(bound_, [&](const auto& b) {
    // Bindings of other parts stay unless their window is already gone. Those of this part leave
    // the list before any window closes, so that boundComponent no longer returns it meanwhile.
    if (b.second != &component) return b.first.isNull();
    if (b.first) closing.push_back(b.first);
    return true;
  });
  for (const QPointer<QWidget>& w : closing) {
    // Closing one window may have deleted another further down the list.
    if (!w) continue;
    if (auto* dialog = qobject_cast<ComponentDialog*>(w.data())) {
      // The window lets go of the part before it closes; the focus loss that comes with closing
      // could otherwise write typed text into it.
      dialog->detach();
    } else {
      for (TEditNum* edit : w->findChildren<TEditNum*>()) edit->unbind();
    }
    w->close();
  }
}

void ComponentUiRegistry::reset() {
  // The openers, pictures and default owner stay registered; only what belongs to a session is
  // dropped.
  active_.clear();
  bound_.clear();
  mapper_ = nullptr;
}

ComponentUiRegistry& ComponentUi() {
  // Never deleted, so calls made while the program shuts down still find it.
  static auto* registry = new ComponentUiRegistry;
  return *registry;
}

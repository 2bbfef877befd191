/*
 * Maps a component's type id to the function that opens its dialog, and routes edit requests
 * through that map.
 */
#include "component_editor_registry.h"

#include "core/component_base.h"

void ComponentEditorRegistry::registerOpener(int typeId, Opener opener) {
  openers_[typeId] = std::move(opener);
}

const ComponentEditorRegistry::Opener* ComponentEditorRegistry::find(int typeId) const {
  auto it = openers_.find(typeId);
  // An empty function counts as not registered, so open never calls one.
  return it == openers_.end() || !it->second ? nullptr : &it->second;
}

bool ComponentEditorRegistry::open(int typeId, TComponentBase& component,
                                   AppContext::EditAction action, int x, int y,
                                   QWidget* parent) const {
  const Opener* opener = find(typeId);
  return opener && (*opener)(component, action, x, y, parent);
}

bool ComponentEditorRegistry::open(TComponentBase& component, AppContext::EditAction action, int x,
                                   int y, QWidget* parent) const {
  return open(component.typeId, component, action, x, y, parent);
}

ComponentEditorRegistry& ComponentEditors() {
  // Built on the first call, so code that registers during static initialisation finds it ready in
  // any order.
  static ComponentEditorRegistry registry;
  return registry;
}

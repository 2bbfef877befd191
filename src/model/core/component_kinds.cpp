#include "component_kinds.h"

#include "component_types.h"
#include "passive_component.h"

// Each kind's file adds its case lines here when its class arrives.
TComponentBase* CreateBuiltKind(int typeId, TGenFilter* owner) {
  switch (typeId) {
    case CT_SWITCH: case CT_WIRE: case CT_RESISTOR: case CT_INDUCTOR: case CT_CAPACITOR:
    case CT_COMPLEXZ:
      return new TPassiveComponent(typeId, owner);
    default:
      return nullptr;
  }
}

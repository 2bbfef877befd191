#include "component_kinds.h"

#include "component_types.h"

// Each kind's file adds its case lines here when its class arrives.
TComponentBase* CreateBuiltKind(int typeId, TGenFilter* owner) {
  switch (typeId) {
    default:
      return nullptr;
  }
}

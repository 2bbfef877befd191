/*
 * Turns a type id into a new component object. CreateBuiltKind asks the test maker first, then its
 * own switch, and last the table that RegisterKind fills. An id the switch handles therefore never
 * reaches the table: registering it changes its roles but not the class made. A registered kind
 * must be in the table before the first request for it, or the answer is null.
 */
#include "component_kinds.h"

#include <map>
#include <utility>

#include "component_types.h"
#include "passive_component.h"
#include "component_group.h"
#include "active_delay.h"
#include "active_gain.h"
#include "active_generator.h"
#include "active_opamp.h"
#include "active_summer.h"
#include "connector.h"
#include "ground.h"
#include "note.h"
#include "trafo.h"

namespace {
KindMaker testKindMaker = nullptr;

// The kinds the subsystems above this one registered, by type id.
std::map<int, KindFactory>& RegisteredKinds() {
  // Built on the first call, so a registration made during another file's static initialization
  // still finds a live map.
  static std::map<int, KindFactory> kinds;
  return kinds;
}
}  // namespace

void RegisterKind(int typeId, KindFactory make, KindRoles roles) {
  RegisteredKinds()[typeId] = make;
  SetKindRoles(typeId, std::move(roles));
}

KindMaker SetTestKindMaker(KindMaker maker) {
  KindMaker before = testKindMaker;
  testKindMaker = maker;
  return before;
}

// The circuit kinds are made here; the other subsystems register theirs.
TComponentBase* CreateBuiltKind(int typeId, TGenFilter* owner) {
  // A null answer from the test maker falls through to the built kinds.
  if (testKindMaker)
    if (TComponentBase* standIn = testKindMaker(typeId, owner)) return standIn;
  switch (typeId) {
    // These six ids share one class, so the id is passed on to tell them apart.
    case CT_SWITCH: case CT_WIRE: case CT_RESISTOR: case CT_INDUCTOR: case CT_CAPACITOR:
    case CT_COMPLEXZ:
      return new TPassiveComponent(typeId, owner);
    case CT_GROUP: return new TComponentGroup(owner);
    case CT_USERNOTE: return new TUserNoteComponent(owner);
    case CT_GND: return new TGNDComponent(owner);
    case CT_CONNECTOR: return new TConnectorComponent(owner);
    case CT_TRAFO: return new TTrafoComponent(owner);
    case CT_TRAFO3: return new TTrafo3Component(owner);
    case CT_GENERATOR: return new TGeneratorComponent(owner);
    case CT_OPAMP: return new TOPComponent(owner);
    case CT_SUM2: return new TSum2Component(owner);
    case CT_SUM3: return new TSum3Component(owner);
    case CT_DELAY: return new TDelayComponent(owner);
    case CT_GAIN: return new TGainComponent(owner);
    default: {
      const auto& kinds = RegisteredKinds();
      const auto it = kinds.find(typeId);
      // Looked up with find, as indexing would add an empty entry for an unknown id.
      return it == kinds.end() ? nullptr : it->second(owner);
    }
  }
}

/*
 * Turns a type id into a newly allocated component of the matching class and hands it the owner. A
 * maker installed through SetTestKindMaker is asked first; the switch decides where there is none
 * or it returns null. That maker is one pointer shared by the whole program, so it affects each
 * later creation until it is replaced.
 */
#include "component_kinds.h"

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
#include "loudspeaker/abr_component.h"
#include "loudspeaker/baffle_component.h"
#include "loudspeaker/box_component.h"
#include "loudspeaker/port_component.h"
#include "loudspeaker/radiation_component.h"
#include "loudspeaker/ts_driver_component.h"

namespace {
KindMaker testKindMaker = nullptr;
}  // namespace

// Returns the maker it replaces, so that a caller can put it back afterwards; null turns the hook
// off.
KindMaker SetTestKindMaker(KindMaker maker) {
  KindMaker before = testKindMaker;
  testKindMaker = maker;
  return before;
}

// Each kind's file adds its case lines here when its class arrives.
TComponentBase* CreateBuiltKind(int typeId, TGenFilter* owner) {
  // The maker can override a kind the switch knows or supply one it lacks. Returning null for
  // CT_GAIN, say, still yields a TGainComponent.
  if (testKindMaker)
    if (TComponentBase* standIn = testKindMaker(typeId, owner)) return standIn;
  switch (typeId) {
    // These ids share one class, so its constructor needs the id as well; the others take the
    // owner alone.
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
    case CT_TSDRIVER: return new TTSDriverComponent(owner);
    case CT_BOXLOAD: return new TBoxLoadComponent(owner);
    case CT_RADIATION: return new TRadiationComponent(owner);
    case CT_BOX: return new TBoxComponent(owner);
    case CT_PORT: return new TPortComponent(owner);
    case CT_ABR: return new TABRComponent(owner);
    case CT_BAFFLE: return new TBaffleComponent(owner);
    default:
      return nullptr;
  }
}

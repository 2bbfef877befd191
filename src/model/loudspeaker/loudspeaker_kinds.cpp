/*
 * Describes the loudspeaker component kinds to the core. Each kind is registered under its type id
 * with a function that creates it and a KindRoles value saying how the core should treat it. The
 * role functions name only the fields that differ from the defaults, so a changed default in
 * KindRoles reaches the kinds here too. Registration ends by handing over the stamps and the
 * enclosure linker.
 */
#include "loudspeaker_kinds.h"

#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/enclosure_links.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "loudspeaker/drivers/klippel_component.h"
#include "core/circuit/stamp_table.h"
#include "core/components/component_group.h"
#include "core/components/component_kinds.h"
#include "core/components/component_types.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker_stamps.h"

namespace {

// Gives every class the same plain function type for the registry. Only the owner is passed, so
// further constructor arguments need defaults, as the port's gridScale has.
template <class Kind>
TComponentBase* Make(TGenFilter* owner) {
  return new Kind(owner);
}

// What each kind is, as the core asks it (kind_roles.h).
KindRoles MeasuredDriverRoles() {
  // The one kind here that sets outsideTotalImpedance.
  return {.sound = KindSound::Own,
          .takesDiffraction = true,
          .lists = ListsOf({CL_DRIVERS, CL_LOUDSPEAKERS, CL_IMPEDANCE}),
          .preparation = KindPreparation::ComputeOnce,
          .holdsDriverUnits = true,
          .outsideTotalImpedance = true};
}

KindRoles TSDriverRoles() {
  // Sets no sound of its own, since that goes through an element, and is the only kind here
  // prepared by ComputeTwice.
  return {.soundThroughElement = true,
          .lists = ListsOf({CL_IMPEDANCE, CL_LOUDSPEAKERS}),
          .acoustic = true,
          .acousticRole = AcousticRole::Driver,
          .preparation = KindPreparation::ComputeTwice,
          .readsBackFirst = true,
          .holdsDriverUnits = true,
          .parameterList = true};
}

KindRoles KlippelRoles() {
  // Acoustic, yet without an acousticRole, which stays at its default.
  return {.sound = KindSound::Own,
          .lists = ListsOf({CL_IMPEDANCE, CL_LOUDSPEAKERS}),
          .acoustic = true,
          .preparation = KindPreparation::ComputeOnce,
          .readsBackFirst = true,
          .parameterList = true};
}

KindRoles RadiationRoles() {
  return {.sound = KindSound::ForEntry,
          .takesDiffraction = true,
          .acoustic = true,
          .acousticRole = AcousticRole::Radiation,
          .drawnByEnclosureCard = true,
          .readsBackFirst = true,
          .parameterList = true};
}

// A member of an enclosure: the box load is computed by its driver and
// reads nothing back; the horn is never drawn by the card.
KindRoles EnclosureRoles(AcousticRole role) {
  const bool computed = role != AcousticRole::BoxLoad;
  KindRoles roles{.acoustic = true,
                  .acousticRole = role,
                  .drawnByEnclosureCard = role != AcousticRole::Horn,
                  .preparation = computed ? KindPreparation::ComputeOnce : KindPreparation::Nothing,
                  .readsBackFirst = computed,
                  .parameterList = true};
  // Only the box itself joins this list; other enclosure members keep the default.
  if (role == AcousticRole::Box) roles.lists = ListsOf({CL_BOXES});
  return roles;
}

KindRoles BaffleRoles() { return {.lists = ListsOf({CL_BAFFLES}), .drawingReach = {62, 53}}; }

}  // namespace

void RegisterLoudspeakerKinds() {
  // Id and class must match: the stamps' binds cast the component to the class expected for its
  // id, and a class that does not fit gets no response, so its impedance never enters the circuit.
  RegisterKind(CT_DRIVER, &Make<TDriverComponent>, MeasuredDriverRoles());
  RegisterKind(CT_TSDRIVER, &Make<TTSDriverComponent>, TSDriverRoles());
  RegisterKind(CT_BOXLOAD, &Make<TBoxLoadComponent>, EnclosureRoles(AcousticRole::BoxLoad));
  RegisterKind(CT_RADIATION, &Make<TRadiationComponent>, RadiationRoles());
  RegisterKind(CT_BOX, &Make<TBoxComponent>, EnclosureRoles(AcousticRole::Box));
  RegisterKind(CT_PORT, &Make<TPortComponent>, EnclosureRoles(AcousticRole::Port));
  RegisterKind(CT_ABR, &Make<TABRComponent>, EnclosureRoles(AcousticRole::PassiveRadiator));
  RegisterKind(CT_BAFFLE, &Make<TBaffleComponent>, BaffleRoles());
  RegisterKind(CT_HORN, &Make<THornComponent>, EnclosureRoles(AcousticRole::Horn));
  RegisterKind(CT_KLIPPEL, &Make<TKlippelComponent>, KlippelRoles());
  AddStamps(&AddLoudspeakerStamps);
  SetEnclosureLinker(&LinkEnclosureMembers);
}

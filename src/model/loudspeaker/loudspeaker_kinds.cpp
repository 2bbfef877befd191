#include "loudspeaker_kinds.h"

#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/drivers/driver_component.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "loudspeaker/drivers/klippel_component.h"
#include "core/circuit/stamp_table.h"
#include "core/components/component_kinds.h"
#include "core/components/component_types.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/radiation/radiation_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker_stamps.h"

namespace {

template <class Kind>
TComponentBase* Make(TGenFilter* owner) {
  return new Kind(owner);
}

}  // namespace

void RegisterLoudspeakerKinds() {
  RegisterKind(CT_DRIVER, &Make<TDriverComponent>);
  RegisterKind(CT_TSDRIVER, &Make<TTSDriverComponent>);
  RegisterKind(CT_BOXLOAD, &Make<TBoxLoadComponent>);
  RegisterKind(CT_RADIATION, &Make<TRadiationComponent>);
  RegisterKind(CT_BOX, &Make<TBoxComponent>);
  RegisterKind(CT_PORT, &Make<TPortComponent>);
  RegisterKind(CT_ABR, &Make<TABRComponent>);
  RegisterKind(CT_BAFFLE, &Make<TBaffleComponent>);
  RegisterKind(CT_HORN, &Make<THornComponent>);
  RegisterKind(CT_KLIPPEL, &Make<TKlippelComponent>);
  AddStamps(&AddLoudspeakerStamps);
}

/*
 * Fills the component factory by running each subsystem's own registration.
 */
#include "all_kinds.h"

#include "dsp/dsp_kinds.h"
#include "loudspeaker/loudspeaker_kinds.h"

void RegisterAllKinds() {
  RegisterLoudspeakerKinds();
  RegisterDspKinds();
}

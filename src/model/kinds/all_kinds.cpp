#include "all_kinds.h"

#include "loudspeaker/loudspeaker_kinds.h"

void RegisterAllKinds() {
  RegisterLoudspeakerKinds();
}

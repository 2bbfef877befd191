#include "radiated_sound.h"

#include "component_base.h"
#include "kind_roles.h"

RadiatedSound Radiate(TComponentBase& c, double a, double b, int index, bool diffract) {
  const KindRoles& roles = c.roles();
  if (roles.sound == KindSound::None) return {};
  TComponentBase* entry = &c;
  if (roles.sound == KindSound::ForEntry) {
    entry = c.RadiatorEntry();
    if (!entry || entry == &c) return {};  // radiates for nothing
  }
  if (roles.takesDiffraction) c.offAxisDiffract = diffract;
  c.ComputeAtPosition(a, b, index);
  if (roles.takesDiffraction) c.offAxisDiffract = false;
  // An element radiating for a port or radiator computes the pressure into
  // the entry's array; one radiating for a driver keeps it in its own.
  if (entry == &c || entry->roles().soundThroughElement) return {entry, &c, c.positionResponse};
  return {entry, entry, entry->positionResponse};
}

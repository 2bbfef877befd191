#include "radiator_items.h"

#include <algorithm>

#include "component_array.h"
#include "component_base.h"
#include "component_types.h"

std::vector<TComponentBase*> RadiatorFlagOwners(const TComponentArray& components) {
  const auto& radiators = components.list(CL_RADIATORS);
  const auto& all = components.list(CL_ALL);
  std::vector<TComponentBase*> owners;
  owners.reserve(radiators.size());
  for (std::size_t k = 0; k < radiators.size(); ++k) {
    TComponentBase* entry = radiators[k];
    TComponentBase* owner = entry;
    if (entry->typeId == CT_TSDRIVER) {
      const auto seen = std::count(radiators.begin(), radiators.begin() + static_cast<long>(k), entry);
      long m = 0;
      for (TComponentBase* c : all) {
        if (c->typeId != CT_RADIATION || c->RadiatorEntry() != entry) continue;
        if (m++ == seen) {
          owner = c;
          break;
        }
      }
    }
    owners.push_back(owner);
  }
  return owners;
}

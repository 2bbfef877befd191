/*
 * Matches radiator entries to their flag owners in two passes: the first groups the radiation
 * elements by the part they sound for, and the second walks the radiator list, handing the
 * repeated entries of such a part its elements in turn.
 */
#include "radiator_items.h"

#include <unordered_map>

#include "component_array.h"
#include "component_base.h"
#include "kind_roles.h"

std::vector<TComponentBase*> RadiatorFlagOwners(const TComponentArray& components) {
  // The radiation elements of each part whose sound leaves through them
  // (the Thiele/Small driver), in list order.
  std::unordered_map<const TComponentBase*, std::vector<TComponentBase*>> elements;
  for (TComponentBase* c : components.list(CL_ALL)) {
    if (c->roles().sound != KindSound::ForEntry) continue;
    const TComponentBase* entry = c->RadiatorEntry();
    if (entry && entry->roles().soundThroughElement) elements[entry].push_back(c);
  }
  std::unordered_map<const TComponentBase*, std::size_t> seen;
  std::vector<TComponentBase*> owners;
  owners.reserve(components.list(CL_RADIATORS).size());
  for (TComponentBase* entry : components.list(CL_RADIATORS)) {
    TComponentBase* owner = entry;
    if (entry->roles().soundThroughElement) {
      const auto& named = elements[entry];
      // Counts the filings of this part from 0. With two elements, the first and second filings
      // take them in order; a third finds m = 2 and stays its own owner, so the result still has
      // one item per entry.
      const std::size_t m = seen[entry]++;
      if (m < named.size()) owner = named[m];
    }
    owners.push_back(owner);
  }
  return owners;
}

std::string RadiatorEntryText(const TComponentBase& entry, const TComponentBase& owner) {
  return &owner == &entry ? entry.nickName : entry.nickName + ":" + owner.nickName;
}

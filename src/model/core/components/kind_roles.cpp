/*
 * Keeps one table of roles by type id, filled by registration and read by lookups, and decides
 * separately which acoustic roles may refer to which.
 */
#include "kind_roles.h"

#include <map>
#include <utility>

namespace {

// Nodes of a map stay where they are: a part keeps the address of its roles.
std::map<int, KindRoles>& RegisteredRoles() {
  // Built on the first call, so a registration made during static initialization still finds a
  // constructed map.
  static std::map<int, KindRoles> roles;
  return roles;
}

}  // namespace

void SetKindRoles(int typeId, KindRoles roles) { RegisteredRoles()[typeId] = std::move(roles); }

const KindRoles& RolesOfKind(int typeId) {
  static const KindRoles none;
  const auto& roles = RegisteredRoles();
  // Looked up with find, as operator[] would add an entry for every unregistered id asked about.
  const auto it = roles.find(typeId);
  return it == roles.end() ? none : it->second;
}

bool RoleRefersTo(AcousticRole holder, AcousticRole target) {
  switch (target) {
    case AcousticRole::Driver:
      return holder == AcousticRole::BoxLoad || holder == AcousticRole::Radiation;
    case AcousticRole::Box:
      return holder == AcousticRole::Port || holder == AcousticRole::PassiveRadiator;
    case AcousticRole::Port:
    case AcousticRole::PassiveRadiator:
    case AcousticRole::Horn:
      return holder == AcousticRole::Radiation;
    default:
      return false;
  }
}

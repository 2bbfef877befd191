/*
 * Checks ids against the kComponentTypes list, so gaps in the numbering fail.
 */
#include "component_types.h"

#include <algorithm>
#include <iterator>

bool IsKnownComponentType(int typeId) {
  return std::ranges::find(kComponentTypes, typeId) != std::end(kComponentTypes);
}

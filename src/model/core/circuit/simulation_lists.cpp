#include "simulation_lists.h"

#include "core/components/component_array.h"
#include "core/settings/gen_settings.h"

void SimulationLists::Reserve() {
  // A component appears at most once in each source list (CL_ALL, CL_DRIVERS,
  // CL_SIGNAL_BLOCKS), and no list holds more than the array's capacity.
  readBack.reserve(3 * TComponentArray::kCapacity);
  levelDependent.reserve(TComponentArray::kCapacity);
  sources.reserve(TComponentArray::kCapacity);
  // The transfer's four nodes, two per probe and two per generator.
  resultReads.reserve(4 + 2 * TGenSettings::kProbes + 2 * TComponentArray::kCapacity);
}

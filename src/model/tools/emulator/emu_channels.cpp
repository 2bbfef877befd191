/*
 * Numbers the distinct mapped positions from 0 in ascending order: outputs on positions 5, 0 and 5
 * get channels 1, 0 and 1.
 */
#include "emu_channels.h"

PhysicalMap MapPhysicalChannels(const std::array<int, 10>& outPhyCh) {
  unsigned mask = 0;
  for (int p : outPhyCh) mask |= SpeakerBit(p);
  PhysicalMap map;
  map.phys.fill(-1);
  for (int position = 0; position < kSpeakerPositions; ++position) {
    if (!(mask & SpeakerBit(position))) continue;
    for (int j = 0; j < 10; ++j)
      if (outPhyCh[static_cast<std::size_t>(j)] == position) map.phys[static_cast<std::size_t>(j)] = map.nPhys;
    ++map.nPhys;
  }
  return map;
}

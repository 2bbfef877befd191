#pragma once

// Adds the drivers, enclosure parts, radiation element and baffle to the
// component kinds the program can make.
void RegisterLoudspeakerKinds();

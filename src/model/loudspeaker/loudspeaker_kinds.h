#pragma once

// Adds the drivers, enclosure parts, radiation element and baffle to the
// component kinds the program can make, and their stamps to the stamp table.
void RegisterLoudspeakerKinds();

#pragma once
#include <array>

// The release stamp every block of the program's files carries
// ("release=6 34 0 20080813"): designs, their parts and settings, driver
// units, snapshots, the optimizer presets, the emulator settings, the recent
// files and the tolerance exports.
inline constexpr std::array<int, 4> kRelease{6, 34, 0, 20080813};

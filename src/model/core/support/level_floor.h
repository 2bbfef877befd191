#pragma once

// The floor of levels and magnitudes: a response sum starts at it and a
// magnitude below it counts as it, so no logarithm of a level sees 0
// (20 log10 of it is -640 dB) and no phase is taken of exactly 0.
inline constexpr double kLevelFloor = 1e-32;

#pragma once

// What the sound meets on its way from a radiating unit to a listening
// position; the drivers and the radiation elements use the same figures.
inline constexpr double kPathSound = 340;  // m/s, for path delays
inline constexpr double kLag = -0.006;     // off-axis lag per m·Hz·rad

#pragma once
#include "core/document/loaded_values.h"

// The ranges the settings dialog's fields allow, which a settings block read
// from a file is held to as well (a value outside is refused).
inline constexpr ValueRange kAngleRange{-180, 180};               // degrees, observation angles
inline constexpr ValueRange kWeightRange{-90, 0};                 // dB, a position's weight
inline constexpr ValueRange kPowerResponseOffsetRange{-90, 90};   // dB
inline constexpr ValueRange kInputVoltageRange{0.01, 1000};       // V
inline constexpr ValueRange kDisplayFLowRange{1, 10000};         // Hz, lowest shown frequency
inline constexpr ValueRange kDisplayFHighRange{100, 50000};      // Hz, highest shown frequency

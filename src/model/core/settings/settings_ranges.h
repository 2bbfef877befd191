#pragma once
#include <limits>

#include "core/document/loaded_values.h"

// The ranges the settings dialog's fields allow, which a settings block read
// from a file is held to as well (a value outside is refused).
inline constexpr ValueRange kAngleRange{-180, 180};               // degrees, observation angles
inline constexpr ValueRange kWeightRange{-90, 0};                 // dB, a position's weight
inline constexpr ValueRange kPowerResponseOffsetRange{-90, 90};   // dB
inline constexpr ValueRange kInputVoltageRange{0.01, 1000};       // V
inline constexpr ValueRange kDisplayFLowRange{1, 10000};         // Hz, lowest shown frequency
inline constexpr ValueRange kDisplayFHighRange{100, 50000};      // Hz, highest shown frequency
// The working range's ends. The low end is above 0 Hz on either scale: a
// logarithmic grid cannot start at 0, and at 0 Hz (s = 0) a capacitor's
// impedance and an inductor's admittance have no value.
inline constexpr ValueRange kWorkingFLowRange{0.01, 10000};       // Hz
inline constexpr ValueRange kWorkingFHighRange{100, 50000};       // Hz
inline constexpr ValueRange kPolarFreqRange{1, 50000};            // Hz, a polar plot's frequency
inline constexpr ValueRange kSplRangeRange{1, 120};              // dB, span of the SPL axis
inline constexpr ValueRange kHeadRoomRange{0, 10};               // dB, above the highest level
inline constexpr ValueRange kMinGroupDelayRange{-100, -0.1};     // ms, bottom of the group-delay axis
inline constexpr ValueRange kMaxGroupDelayRange{0.1, 1000};      // ms, top of the group-delay axis
inline constexpr ValueRange kMaxZRange{0, 1e6};                  // ohm, top of the impedance axis
inline constexpr ValueRange kDigitalRateRange{1, 800000};        // Hz, digital filters' and delays' rate
inline constexpr ValueRange kSplLockRange{-100, 200};            // dB, a locked SPL axis's top
inline constexpr ValueRange kReferenceOffsetRange{-200, 200};    // dB, the reference curve's offset
inline constexpr ValueRange kMapMarginRange{0, 10};              // dB, the polar map's margin
// The fields of the bottom of the impedance axis and of the measurement
// distance. A file's value below the field is raised to its lowest (a
// logarithmic axis needs a positive bottom), named; only the tops are
// refused on reading.
inline constexpr ValueRange kMinZFieldRange{0.1, 10000};         // ohm
inline constexpr ValueRange kDistanceFieldRange{0.5, 10};        // m
inline constexpr ValueRange kMinZRange{-std::numeric_limits<double>::max(), kMinZFieldRange.hi};
inline constexpr ValueRange kDistanceRange{-std::numeric_limits<double>::max(), kDistanceFieldRange.hi};

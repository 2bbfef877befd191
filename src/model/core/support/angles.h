#pragma once
#include <numbers>

// Angle constants of the phase and polar arithmetic. kPi is pi to eleven
// decimals, the value the computations have always used (stored results and
// fixtures depend on it); kRadiansPerDegree is exact.
inline constexpr double kPi = 3.14159265359;
inline constexpr double kDegreesPerRadian = 57.29577951307855;
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

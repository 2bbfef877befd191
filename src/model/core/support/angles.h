#pragma once
#include <numbers>

// π, 2π and the degree factors of the whole program, named once.

// Exact to double precision.
inline constexpr double kPiExact = std::numbers::pi;
inline constexpr double kTwoPiExact = 2 * std::numbers::pi;
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// 1/π in long double, for the first-order sections of the devices that take it so.
inline constexpr long double kInvPiLongDouble = std::numbers::inv_pi_v<long double>;

// Rounded: π to eleven decimals, as the computations have always written it,
// and the figures derived from it (kDegreesPerRadian too). Results and stored
// fixtures depend on these bits: a site keeps the figure it has, since
// exchanging a rounded figure for an exact one (or back) changes results.
inline constexpr double kPiRounded = 3.14159265359;
inline constexpr double kTwoPiRounded = 6.28318530718;
inline constexpr double kHalfPiRounded = 1.570796326795;
inline constexpr double kInvTwoPiRounded = 0.15915494309188485;
inline constexpr double kDegreesPerRadian = 57.29577951307855;
inline constexpr double kRadiansPerDegreeRounded = kPiRounded / 180;
// π/2 rounded to eleven decimals on its own, not kPiRounded / 2: the turn of
// a side-mounted driver in the merge tool.
inline constexpr double kHalfPiElevenDecimals = 1.57079632679;

// The digits above are kPiRounded's multiples, bit for bit.
static_assert(kTwoPiRounded == 2 * kPiRounded);
static_assert(kHalfPiRounded == kPiRounded / 2);
static_assert(kInvTwoPiRounded == 1 / kTwoPiRounded);
static_assert(kDegreesPerRadian == 180 / kPiRounded);

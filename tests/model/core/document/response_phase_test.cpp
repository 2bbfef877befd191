#include "core/document/response_phase.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Every way of reading gives the bits PhaseDegrees gives, the zero
// responses' offset included.
TEST(ResponsePhase, ReadsThePhaseOfWhatWasHandedByEveryRoad) {
  const TComplex values[] = {{1, 1}, {0, 0}, {-0.0, 0}, {-1, 1e-300}, {-1, -0.0}, {3e-13, -2}, {-2, -5}};
  TResponsePhase phase;
  for (int i = 0; i < 7; ++i) phase.Follow(i, values[i]);
  TCurve curve;
  curve.SetValues(phase.data(), &phase);
  phase.Follow(0, values[0]);  // pending again behind the curve's back
  const double* drawn = curve.Values();
  for (int i = 0; i < 7; ++i) {
    const double expected = PhaseDegrees(values[i]);
    EXPECT_TRUE(SameBits(drawn[i], expected)) << i;
    EXPECT_TRUE(SameBits(phase[static_cast<std::size_t>(i)], expected)) << i;
  }
}

// A value set holds until handed again; an index neither handed nor set
// keeps what it held through later solves of other indices.
TEST(ResponsePhase, KeepsWhatNoSolveReplaced) {
  TResponsePhase phase;
  phase.fill(7);
  phase.Follow(2, TComplex(0, 1));
  phase.Set(3, 0);
  EXPECT_NEAR(phase[2], 90, 1e-9);
  phase.Follow(3, TComplex(0, -1));
  phase.Set(2, 5);
  EXPECT_EQ(phase[1], 7);
  EXPECT_EQ(phase[2], 5);
  EXPECT_NEAR(phase[3], -90, 1e-9);
  EXPECT_EQ(phase[999], 7);

  const TResponsePhase copy = phase;
  phase.Follow(1, TComplex(-1, 0));
  EXPECT_EQ(copy[1], 7);
  EXPECT_NEAR(phase[1], 180, 1e-9);
  EXPECT_FALSE(copy == phase);
  phase.Set(1, 7);
  EXPECT_TRUE(copy == phase);
}

// The transfer function's level is made when read as well, with the bits
// of 20·log10 of the magnitude handed (the floor, a subnormal, 1, a large
// one), by the curve and by index.
TEST(ResponseLevel, ReadsTheLevelOfWhatWasHandedByEveryRoad) {
  const double magnitudes[] = {1e-10, 4.9e-324, 1.0, 3.7, 1e300};
  TResponseLevel level;
  level.fill(1.0);
  for (int i = 0; i < 5; ++i) level.Follow(i, magnitudes[i]);
  level.Set(5, 0);
  TCurve curve;
  curve.SetValues(level.data(), &level);
  level.Follow(2, magnitudes[2]);
  const double* drawn = curve.Values();
  for (int i = 0; i < 5; ++i) {
    const double expected = 20 * std::log10(magnitudes[i]);
    EXPECT_TRUE(SameBits(drawn[i], expected)) << i;
    EXPECT_TRUE(SameBits(level[static_cast<std::size_t>(i)], expected)) << i;
  }
  EXPECT_EQ(level[5], 0);
  EXPECT_EQ(level[6], 1);
}

}  // namespace

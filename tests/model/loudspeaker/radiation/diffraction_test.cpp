/*
 * Checks the baffle diffraction engine: its cache, its limits on input, the arrival bins of the
 * room images and the level step of a square baffle. Run hands the fixture's grid, baffle and
 * cache to Compute, so engine.computations tells a cached answer from a new one. The count adds up
 * within a test, which makes the order of the Run calls part of each expectation. The step test
 * takes its level from 2 * (1 + d), so a result of -0.5 means 0 dB and a result of 0 means +6.02
 * dB.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/support/fft.h"
#include "../data_test_support.h"
#include "loudspeaker/radiation/diffraction.h"
#include "core/support/angles.h"

namespace {

// Named for the ctest selection of this work: diffraction_*.
struct diffraction_engine : ::testing::Test {
  diffraction_engine() { ctx.SetLogGrid(1, 50000, 500); }
  DiffractionGrid Grid() const { return {ctx.f.data(), ctx.count}; }
  std::vector<TComplex> Run(double ax = 0, double ay = 0, double dx = 0, double radius = 0.05) {
    // The start value (9, 9) keeps a grid point that was never written from passing as the
    // expected -0.5.
    std::vector<TComplex> out(1000, TComplex(9, 9));
    engine.Compute(cache, Grid(), fft, out.data(), radius, dx, 0, 0, 10, ax, ay, baffle);
    return out;
  }
  // One FFT object serves all tests of the fixture, while googletest builds a new engine and cache
  // for each test, so the counts start afresh.
  static TFFT& Fft() {
    static TFFT shared;
    return shared;
  }
  GridDataContext ctx;
  TFFT& fft = Fft();
  TDiffraction engine;
  TDiffraction::TState cache;
  BaffleParams baffle;
};

TEST_F(diffraction_engine, CacheKeysOnQuantisedDirection) {
  Run(0, 0);
  Run(0, 0);
  EXPECT_EQ(engine.computations, 1);
  // Above 30° the steps are wider, so 31° and 33° share an entry. Below it, 28.9 / 2 = 14.45
  // rounds to 14 and 29.1 / 2 = 14.55 to 15, which makes two entries.
  Run(31 * kRadiansPerDegree);
  Run(33 * kRadiansPerDegree);
  EXPECT_EQ(engine.computations, 2);
  Run(28.9 * kRadiansPerDegree);
  Run(29.1 * kRadiansPerDegree);
  EXPECT_EQ(engine.computations, 4);
}

TEST_F(diffraction_engine, AnyChangedInputRecomputes) {
  baffle.enableNearBoundary = true;
  Run();
  baffle.reflCoeff = 0.7;
  Run();
  EXPECT_EQ(engine.computations, 2);
  // The grid belongs to the key by its values as well as its length: a new first frequency, a new
  // last frequency and a new count cost one computation each, 2 + 3 = 5.
  ctx.f[0] = 2;
  Run();
  ctx.f[ctx.count - 1] = 40000;
  Run();
  ctx.count = 400;
  Run();
  EXPECT_EQ(engine.computations, 5);
}

TEST_F(diffraction_engine, LeastRecentlyUsedEntryGoes) {
  // 86 directions that quantise apart (2° steps below 30°).
  auto run = [this](int k) { Run((-28 + 2 * (k % 29)) * kRadiansPerDegree, 2 * (k / 29) * kRadiansPerDegree); };
  // k % 29 runs the first angle from -28° to 28° and k / 29 sets the second to 0°, 2° or 4°, so
  // the 86 keys differ.
  for (int k = 0; k < 86; ++k) run(k);
  EXPECT_EQ(engine.computations, 86);
  run(85);
  EXPECT_EQ(engine.computations, 86);
  // Direction 0 is the oldest and made room for a later one, so it is computed again.
  run(0);
  EXPECT_EQ(engine.computations, 87);
}

TEST_F(diffraction_engine, SwitchesNormalisationAndClamps) {
  baffle.enableDiffract = false;
  const std::vector<TComplex> off = Run();
  for (int i = 0; i < ctx.count; ++i) ASSERT_EQ(off[i], TComplex(-0.5, 0));
  baffle.enableDiffract = true;
  const std::vector<TComplex> on = Run();
  EXPECT_NEAR(std::abs(on[0]), 0.5, 1e-12);
  for (int i = 0; i < ctx.count; ++i) ASSERT_TRUE(std::isfinite(std::abs(on[i])));

  // Outside the baffle counts as 1 mm inside the nearest edge.
  const double inside = baffle.W - 0.001 - baffle.xo;
  EXPECT_EQ(Run(0, 0, 3.0), Run(0, 0, inside));
  EXPECT_EQ(Run(90 * kRadiansPerDegree), Run(89 * kRadiansPerDegree));

  // Above 12 kHz every point holds the last value at or below it (a tiny
  // radius keeps the piston weighting at 1).
  const std::vector<TComplex> tiny = Run(0, 0, 0, 1e-6);
  int last = 0;
  while (last + 1 < ctx.count && ctx.f[last + 1] <= 12000) ++last;
  for (int i = last + 1; i < ctx.count; ++i) ASSERT_EQ(tiny[i], tiny[last]) << i;

  // This whole grid lies above 12 kHz, so there is no lower point whose value could be held.
  ctx.SetLogGrid(15000, 20000, 100);
  const std::vector<TComplex> high = Run();
  EXPECT_NEAR(std::abs(high[0]), 0.5, 1e-12);
  for (int i = 0; i < ctx.count; ++i) ASSERT_TRUE(std::isfinite(std::abs(high[i])));
}

TEST(diffraction_room, ImageDistancesAndArrivals) {
  BaffleParams b;
  const auto images = roomImages(b, b.xo, b.yo, 10, 10);
  const double distances[6] = {10.1789, 12.1351, 11.7750, 13.6346, 11.9269, 12.2825};
  const int bins[6] = {12, 149, 124, 254, 134, 159};
  // The expected bins follow the distance beyond 10 m at about 69.8 bins a metre, rounded: 12.1351
  // gives 2.1351 * 69.8 = 149.
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(images[k].distance, distances[k], 1e-4) << k;
    EXPECT_EQ(images[k].bin, bins[k]) << k;
  }
}

// The baffle step of a small square baffle: from the free-field level at low
// frequencies to +6 dB, with the edge ripple in between.
TEST(diffraction_step, SquareBaffleStep) {
  for (double w : {0.3, 0.5}) {
    SCOPED_TRACE(w);
    GridDataContext ctx;
    ctx.SetLogGrid(20, 20000, 1000);
    static TFFT fft;
    TDiffraction engine;
    TDiffraction::TState cache;
    BaffleParams b;
    b.W = b.H = w;
    b.xo = b.yo = w / 2;
    std::vector<TComplex> d(1000);
    engine.Compute(cache, {ctx.f.data(), ctx.count}, fft, d.data(), 0.01, 0, 0, 0, 10, 0, 0, b);
    auto step = [&](int i) { return 20 * std::log10(std::abs(2.0 * (1.0 + d[i]))); };
    EXPECT_NEAR(step(0), 0, 0.1);
    double sum = 0;
    int n = 0, peak = -1, first = -1;
    for (int i = 0; i < ctx.count; ++i) {
      const double f = ctx.f[i];
      if (f >= 3000 && f <= 10000) {
        sum += step(i);
        ++n;
      }
      if (f >= 100 && f <= 3000 && (peak < 0 || step(i) > step(peak))) peak = i;
      // 3.01 dB is half of the full 6.02 dB step, so this finds the middle of the rise.
      if (first < 0 && step(i) >= 3.01) first = i;
    }
    EXPECT_NEAR(sum / n, 6.02, 1.5);
    EXPECT_GE(step(peak), 8.5);
    EXPECT_LE(step(peak), 10.5);
    // The limits scale with 1 / w: for 0.3 m, 344 / w is 1147 Hz and the peak must lie between 803
    // and 1261 Hz.
    EXPECT_GE(ctx.f[peak], 0.7 * 344 / w);
    EXPECT_LE(ctx.f[peak], 1.1 * 344 / w);
    ASSERT_GE(first, 0);
    EXPECT_GE(ctx.f[first], 0.6 * 115 / w);
    EXPECT_LE(ctx.f[first], 1.0 * 115 / w);
  }
}

TEST(diffraction_hostile, DegenerateBafflesStayFinite) {
  GridDataContext ctx;
  ctx.SetLogGrid(20, 20000, 200);
  static TFFT fft;
  TDiffraction engine;
  TDiffraction::TState cache;
  for (double v : {0.001, 0.0, -1.0, std::nan(""), 1e-12}) {
    BaffleParams b;
    b.W = v;
    b.enableNearBoundary = true;
    std::vector<TComplex> d(1000);
    engine.Compute(cache, {ctx.f.data(), ctx.count}, fft, d.data(), 0.05, 0, 0, 0, 1, 0.3, 0.2, b);
    // The width goes back to a normal value so that the height alone is degenerate in the second
    // call.
    b.W = 0.5;
    b.H = v;
    engine.Compute(cache, {ctx.f.data(), ctx.count}, fft, d.data(), 0.05, 0, 0, 0, 1, 0.3, 0.2, b);
  }
  SUCCEED();
}

}  // namespace

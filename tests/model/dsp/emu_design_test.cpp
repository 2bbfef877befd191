// The emulator's filter design: root finding, the solver, stabilisation,
// the FIR size, the FIR kernel's pass band and the IIR fit's grid.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/support/poly_roots.h"
#include "emu_test_support.h"
#include "core/support/angles.h"

namespace {

using namespace poly_roots;

TEST(EmuDesign, FindRootsOfSmallPolynomials) {
  std::array<TComplex, 2> r{};
  // The leading 1 is implied and the rest follow in falling powers: {0, 1} is z² + 1 and {-3, 2}
  // is z² - 3z + 2. The order of the roots is part of what is checked: -j before j, 1 before 2.
  const double zSquaredPlusOne[2] = {0, 1};
  ASSERT_TRUE(FindRoots(zSquaredPlusOne, 2, r.data()));
  EXPECT_NEAR(std::abs(r[0] - TComplex(0, -1)), 0, 1e-15);
  EXPECT_NEAR(std::abs(r[1] - TComplex(0, 1)), 0, 1e-15);
  const double twoRoots[2] = {-3, 2};
  ASSERT_TRUE(FindRoots(twoRoots, 2, r.data()));
  EXPECT_NEAR(std::abs(r[0] - 1.0), 0, 1e-14);
  EXPECT_NEAR(std::abs(r[1] - 2.0), 0, 1e-14);
}

TEST(EmuDesign, NonFiniteMatrixFailsWithinTheIterationBound) {
  // Comparisons with NaN are false, so a convergence test alone would not end the iteration; the
  // bound has to. Rows are kMaxDegree apart, not n, even for a small matrix.
  std::array<double, kMaxDegree * kMaxDegree> m{};
  const int n = 6;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m[static_cast<std::size_t>(i * kMaxDegree + j)] = std::numeric_limits<double>::quiet_NaN();
  std::array<double, kMaxDegree> re{}, im{};
  EXPECT_FALSE(HessenbergEigenvalues(m.data(), n, re.data(), im.data()));
  const double withNan[3] = {std::numeric_limits<double>::quiet_NaN(), 1, 2};
  std::array<TComplex, 3> roots{};
  EXPECT_FALSE(FindRoots(withNan, 3, roots.data()));
  // Degree 2 is checked apart from degree 3, so that a NaN is refused for both sizes.
  const double small[2] = {std::numeric_limits<double>::quiet_NaN(), 1};
  EXPECT_FALSE(FindRoots(small, 2, roots.data()));
}

TEST(EmuDesign, CholeskyRefusesAMatrixThatIsNotPositiveDefinite) {
  std::array<double, kMaxSolve * kMaxSolve> a{};
  // The matrix {1, 2; 2, 1} is symmetric, but its second pivot is 1 - 2·2 = -3. On failure x must
  // keep its old contents, which the 7s make visible.
  a[0] = 1;
  a[1] = 2;
  a[kMaxSolve] = 2;
  a[kMaxSolve + 1] = 1;
  const double rhs[2] = {1, 1};
  double x[2] = {7, 7};
  EXPECT_FALSE(CholeskySolve(a.data(), rhs, 2, x));
  EXPECT_EQ(x[0], 7);
  EXPECT_EQ(x[1], 7);
}

TEST(EmuDesign, StabilizeReflectsAndClamps) {
  // Unlike the input of FindRoots, this array includes the leading 1. The root 2 lies outside the
  // unit circle and is replaced by 1/2, and the gain of 1/2 makes up for the changed magnitude.
  double poly[2] = {1, -2};
  double gain = 0;
  ASSERT_TRUE(StabilizePoly(poly, 1, gain));
  EXPECT_DOUBLE_EQ(poly[1], -0.5);
  EXPECT_DOUBLE_EQ(gain, 0.5);
  // This root is inside the circle but too close to it, so it is pulled in by the factor 0.9999.
  // Nothing is reflected, and the gain left at 0.5 by the first call must be set back to 1.
  double nearOne[2] = {1, -0.99999999};
  ASSERT_TRUE(StabilizePoly(nearOne, 1, gain));
  EXPECT_DOUBLE_EQ(nearOne[1], -0.99999999 * 0.9999);
  EXPECT_EQ(gain, 1);
}

TEST(EmuDesign, FinishReflectsUnstablePolesIntoTheScale) {
  EmuRig rig;
  TDPoZeFilt& f = *rig.filter;
  f.N_IIR = 1;
  f.scale = 1;
  // aCoeff leaves out the leading 1, so this is a pole at 1.25. It moves to 1 / 1.25 = 0.8 and the
  // scale takes the same factor.
  f.aCoeff[0] = -1.25;
  ASSERT_TRUE(f.FinishIir(false));
  EXPECT_DOUBLE_EQ(f.aCoeff[0], -0.8);
  EXPECT_DOUBLE_EQ(f.scale, 1 / 1.25);
  f.aCoeff[0] = -0.99999999;
  ASSERT_TRUE(f.FinishIir(false));
  // The pull towards zero is 0.9999999 here, weaker than the 0.9999 of StabilizePoly.
  EXPECT_DOUBLE_EQ(f.aCoeff[0], -0.99999999 * 0.9999999);
}

TEST(EmuDesign, FirSizeFollowsTheBackEnd) {
  // Back end 0 gives 512 although 4096 is passed; the cases for 1 and 2 give twice the size
  // passed.
  EXPECT_EQ(EmuFirSize(0, 4096), 512);
  EXPECT_EQ(EmuFirSize(2, 256), 512);
  EXPECT_EQ(EmuFirSize(2, 1024), 2048);
  EXPECT_EQ(EmuFirSize(1, 512), 1024);
}

TEST(EmuDesign, IirOrderLeftByAnFirDesignBecomesFour) {
  EmuRig rig;
  rig.LogGrid(10, 24000, 200, 48000);
  TDPoZeFilt& f = *rig.filter;
  f.filterType = 0;
  // An FIR design leaves its own length in N_IIR, such as the 1024 in the next test. 40 is too
  // large for an IIR fit, so the design falls back to order 4 instead of failing.
  f.N_IIR = 40;
  for (int i = 0; i < 200; ++i) rig.targetA[static_cast<std::size_t>(i)] = 1.0 / (1.0 + TComplex(0, rig.freq[static_cast<std::size_t>(i)] / 1000));
  EXPECT_TRUE(DesignEmulatorFilter(f, rig.Context()).ok);
  EXPECT_EQ(f.N_IIR, 4);
  EXPECT_EQ(f.designedKind(), 0);
}

// A flat target plays at 0 dB: the achieved curve lies on the target through
// the pass band, and so does the filter the real-time path runs.
TEST(EmuDesign, FlatTargetPlaysAtUnitGain) {
  EmuRig rig;
  rig.LogGrid(10, 24000, 1000, 48000);
  TDPoZeFilt& f = *rig.filter;
  f.N_CIRC = 8192;
  ASSERT_TRUE(DesignEmulatorFilter(f, rig.Context(1024, 512)).ok);
  EXPECT_EQ(f.N_IIR, 1024);
  EXPECT_EQ(f.designedKind(), 1);
  for (int i = 0; i < 1000; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const double fr = rig.freq[k] / 48000;
    // The pass band checked is 480 Hz to 21120 Hz at 48 kHz. Points outside are skipped, because
    // the kernel rolls off towards half the rate.
    if (fr >= 0.01 && fr <= 0.44) {
      ASSERT_NEAR(f.targetMag[k], 0, 1e-9) << rig.freq[k];
      ASSERT_NEAR(f.achievedMag[k], f.targetMag[k], 0.01) << rig.freq[k];
    }
  }
  std::vector<double> impulse(16384, 0.0), outL(16384), outR(16384);
  impulse[0] = 1;
  f.mapL = 1;
  // An impulse sent through the real-time path in blocks of 512 yields the filter's taps in outL;
  // 16384 samples leave room for the whole N_CIRC of 8192.
  for (int j = 0; j < 16384; j += 512)
    f.Process(rig.Runtime(), impulse.data() + j, outL.data() + j, impulse.data() + j, outR.data() + j, 512, 1.0);
  // Sums the Fourier series of the impulse response directly at one frequency, given as a fraction
  // of the rate, so no FFT grid limits where the level can be read.
  auto levelAt = [&](double fr) {
    TComplex h = 0;
    const double w = 2 * kPiExact * fr;
    for (int k = 0; k < 16384; ++k) h += outL[static_cast<std::size_t>(k)] * std::polar(1.0, -w * k);
    return 20 * std::log10(std::abs(h));
  };
  for (double fr : {1000.0 / 48000, 0.1, 0.4}) EXPECT_NEAR(levelAt(fr), 0, 0.01) << fr;
  // At 0.46 fs the kernel has stopped.
  EXPECT_LE(levelAt(0.46), -60);
}

// The default grid: 500 points, 1 Hz to 50 kHz.
TEST(EmuDesign, IirFitsOnlyBelowHalfTheRate) {
  // With 500 points, index 465 is 1·50000^(465/499) = 23922 Hz and the next is above 24000, so 466
  // points count at 48 kHz; at 44.1 kHz it is 462.
  for (const auto& [fs, points] : {std::pair{48000, 466}, std::pair{44100, 462}}) {
    EmuRig rig;
    rig.LogGrid(1, 50000, 500, fs);
    int below = 0;
    while (rig.freq[static_cast<std::size_t>(below)] < fs / 2.0) ++below;
    EXPECT_EQ(below, points) << fs;
    if (fs == 48000) {
      EXPECT_NEAR(rig.freq[465], 23922, 0.5);
    }
    TDPoZeFilt& f = *rig.filter;
    f.filterType = 0;
    f.N_IIR = 8;
    for (int i = 0; i < 500; ++i) {
      // The target is a second-order low-pass with its corner at 2 kHz.
      const TComplex s(0, rig.freq[static_cast<std::size_t>(i)] / 2000);
      rig.targetA[static_cast<std::size_t>(i)] = 1.0 / (1.0 + 1.41421356 * s + s * s);
    }
    ASSERT_TRUE(DesignEmulatorFilter(f, rig.Context()).ok);
    const auto a = f.aCoeff;
    const auto b = f.bCoeff;
    const double scale = f.scale;
    // Points from half the rate up get an absurd value. The second design must give the same bits,
    // which shows that they do not enter the fit at all.
    for (int i = points; i < 500; ++i) rig.targetA[static_cast<std::size_t>(i)] = TComplex(5, -3);
    ASSERT_TRUE(DesignEmulatorFilter(f, rig.Context()).ok);
    EXPECT_EQ(f.aCoeff, a);
    EXPECT_EQ(f.bCoeff, b);
    EXPECT_EQ(f.scale, scale);
  }
}

TEST(EmuDesign, DownsampledDesignFitsOnlyTheLowPoints) {
  EmuRig rig;
  rig.LogGrid(1, 50000, 500, 48000);
  TDPoZeFilt& f = *rig.filter;
  f.filterType = 0;
  f.N_IIR = 4;
  f.useDS = true;
  for (int i = 0; i < 500; ++i) {
    // The corner is at 200 Hz, well below 1500 Hz, half of the reduced rate 48000 / 16 = 3000 Hz
    // that the design works at.
    const TComplex s(0, rig.freq[static_cast<std::size_t>(i)] / 200);
    rig.targetA[static_cast<std::size_t>(i)] = 1.0 / (1.0 + 1.41421356 * s + s * s);
  }
  ASSERT_TRUE(DesignEmulatorFilter(f, rig.Context()).ok);
  // The achieved response follows the target where the map between the
  // two rates warps little.
  for (int i = 0; i < 500; ++i) {
    const double fr = rig.freq[static_cast<std::size_t>(i)];
    if (fr > 20 && fr < 150) {
      ASSERT_NEAR(f.achievedMag[static_cast<std::size_t>(i)], f.targetMag[static_cast<std::size_t>(i)], 0.5) << fr;
    }
  }
  const auto a = f.aCoeff;
  for (int i = 0; i < 500; ++i)
    if (rig.freq[static_cast<std::size_t>(i)] >= 1500) rig.targetA[static_cast<std::size_t>(i)] = 7.0;
  ASSERT_TRUE(DesignEmulatorFilter(f, rig.Context()).ok);
  EXPECT_EQ(f.aCoeff, a) << "points from 1500 Hz up do not enter the fit";
}

// The weight is one over the square root of the magnitude. The floor for zeros keeps it finite:
// with a largest value of 4, a zero counts as 4e-6 and weighs 500.
TEST(EmuDesign, AmplitudeWeighting) {
  EXPECT_EQ(EmuFitWeight(false, 3, 10), 1.0);
  // A point 20 dB higher weighs 1/sqrt(10) as much.
  EXPECT_NEAR(EmuFitWeight(true, 10, 10) / EmuFitWeight(true, 1, 10), 1 / std::sqrt(10.0), 1e-15);
  // A zero of the target weighs as 1e-6 of the largest value.
  EXPECT_DOUBLE_EQ(EmuFitWeight(true, 0, 4), 1 / std::sqrt(4e-6));
}

// Mapping the roots from fs/16 to fs: a root at -1 stays at -1 (its
// bilinear image would divide by zero); 0 goes to 15/17.
TEST(EmuDesign, DownsampledRootAtMinusOneStays) {
  EmuRig rig;
  TDPoZeFilt& f = *rig.filter;
  f.filterType = 0;
  f.N_IIR = 2;
  f.aCoeff[0] = 0;  // poles 0, 0
  f.aCoeff[1] = 0;
  f.bCoeff[0] = 1;  // zeros -1, 0
  f.bCoeff[1] = 0;
  // With s = (z - 1) / (z + 1) / 16 the image is (1 + s) / (1 - s). For z = 0, s is -1/16 and the
  // image (15/16) / (17/16) = 15/17.
  ASSERT_TRUE(f.FinishIir(true));
  for (double c : {f.aCoeff[0], f.aCoeff[1], f.bCoeff[0], f.bCoeff[1]}) EXPECT_TRUE(std::isfinite(c));
  // (z - 15/17)^2 and (z + 1)(z - 15/17).
  EXPECT_NEAR(f.aCoeff[0], -30.0 / 17, 1e-12);
  EXPECT_NEAR(f.aCoeff[1], 225.0 / 289, 1e-12);
  EXPECT_NEAR(f.bCoeff[0], 1 - 15.0 / 17, 1e-12);
  EXPECT_NEAR(f.bCoeff[1], -15.0 / 17, 1e-12);
}

TEST(EmuDesign, AllZeroTargetMutesTheFilter) {
  EmuRig rig;
  rig.LogGrid(10, 24000, 200, 48000);
  TDPoZeFilt& f = *rig.filter;
  f.filterType = 0;
  f.N_IIR = 4;
  std::fill(rig.targetA.begin(), rig.targetA.end(), TComplex(0, 0));
  const DesignOutcome outcome = DesignEmulatorFilter(f, rig.Context());
  EXPECT_FALSE(outcome.ok);
  // A failed fit has to leave a defined state: a reason to show, a scale of 0 and an achieved
  // curve at the floor of -100 dB.
  EXPECT_EQ(outcome.reason, "IIR fit failed for \"\"; its output is muted");
  EXPECT_EQ(f.scale, 0);
  EXPECT_EQ(f.achievedMag[10], -100);
  // The outputs start at 3, so the zeros below must have been written by Process and are not left
  // over.
  std::vector<double> in(64, 1.0), outL(64, 3.0), outR(64, 3.0);
  f.mapL = 1;
  f.Process(rig.Runtime(), in.data(), outL.data(), in.data(), outR.data(), 64, 1.0);
  EXPECT_EQ(outL, std::vector<double>(64, 0.0));
}

}  // namespace

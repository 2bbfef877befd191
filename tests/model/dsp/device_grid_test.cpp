// The device grids of the DCX2496 and the XTA and the shared polynomial.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dsp/dcx2496_grid.h"
#include "dsp/processor_filters.h"
#include "dsp/xta_grid.h"

namespace {

// One case of a snap test: the value handed in and the setting expected back. The first element of
// each braced list names the type so that the range-for can deduce it; the rest are plain pairs.
struct Snap {
  double in, out;
};

// Coefficients run from the highest power down, and degree n reads the first n + 1 of them. Degree
// 1 at x = 2 is therefore 1·2 + 2 = 4, and degree 5 leaves the seventh coefficient unread.
TEST(ProcessorGrid, EvalPolynomialDegreesOutsideOneToFiveGiveAThousand) {
  const std::array<double, 7> c{1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(EvalPolynomial(c, 0, 2.0), 1000.0);
  EXPECT_EQ(EvalPolynomial(c, 6, 2.0), 1000.0);
  const std::array<double, 3> identity{0, 1, 0};
  EXPECT_EQ(EvalPolynomial(identity, 2, 3.25), 3.25);
  EXPECT_DOUBLE_EQ(EvalPolynomial(c, 5, 2.0), 32 + 2 * 16 + 3 * 8 + 4 * 4 + 5 * 2 + 6);
  EXPECT_DOUBLE_EQ(EvalPolynomial(c, 1, 2.0), 4);
}

// The Bessel corrections at fc 2 kHz: DriveRack "BS 12" (shared by the XTA)
// and DCX2496 "Bes 12" low-pass, and the section frequency m·1000·P(2.0).
TEST(ProcessorGrid, EvalPolynomialBesselCorrections) {
  const double driveRack = EvalPolynomial(kDriveRackBesselPoly[0].lowPass[0], 2, 2.0);
  EXPECT_NEAR(driveRack, 2.00442677650271, 1e-14);
  EXPECT_NEAR(1.272 * 1000 * driveRack, 2549.6309, 5e-5);
  const double dcx = EvalPolynomial(kDcx2496BesselPoly[0].lowPass[0], 2, 2.0);
  EXPECT_NEAR(dcx, 1.97739405563260, 1e-14);
  EXPECT_NEAR(1.272 * 1000 * dcx, 2515.2452, 5e-5);
}

TEST(ProcessorGrid, Dcx2496TablesHoldTheDeviceSettings) {
  EXPECT_EQ(kDcx2496FreqTable.front(), 20);
  EXPECT_EQ(kDcx2496FreqTable.back(), 20000);
  for (std::size_t i = 1; i < kDcx2496FreqTable.size(); ++i)
    EXPECT_LT(kDcx2496FreqTable[i - 1], kDcx2496FreqTable[i]) << i;
  for (int k = -20; k <= 20; ++k) {
    // The table has 20 steps per decade from 0.1 to 10, with k = 0 (Q = 1) at index 20. Rounding
    // to two digits moves a value by at most 5 %, hence the bound of 0.051.
    const double q = kDcx2496QTable[static_cast<std::size_t>(k + 20)];
    EXPECT_NEAR(q, std::pow(10.0, k / 20.0), 0.051 * q) << k;
    char twoDigits[16];
    // Printing with two digits and parsing the text gives the same double as the literal in the
    // table, so exact equality holds. For k = -3, 0.7079 becomes 0.71.
    std::snprintf(twoDigits, sizeof twoDigits, "%.2g", std::pow(10.0, k / 20.0));
    EXPECT_EQ(q, std::strtod(twoDigits, nullptr)) << k;
  }
  // Entries per decade block: 20-100, 100-1000, 1000-10000, 10000-20000.
  ASSERT_EQ(kDcx2496FreqTable.size(), 311u);
  std::array<int, 4> perBlock{};
  for (double f : kDcx2496FreqTable) ++perBlock[f < 100 ? 0 : f < 1000 ? 1 : f < 10000 ? 2 : 3];
  EXPECT_EQ(perBlock, (std::array<int, 4>{64, 106, 108, 33}));
}

TEST(ProcessorGrid, Dcx2496SnapsToTheNearestSettingWithTiesLow) {
  // 2730 and 2790 are neighbouring results here; their midpoint 2760 goes down, while 2765 goes
  // up. Inputs outside 20 to 20000 take the nearer end.
  for (Snap c : {Snap{10, 20}, {25000, 20000}, {2765, 2790}, {2760, 2730}, {62, 61}, {1005, 1000}})
    EXPECT_EQ(DCX2496SnapFreq(c.in), c.out) << c.in;
  for (Snap c : {Snap{0.05, 0.1}, {12, 10}, {0.7, 0.71}, {9.5, 10.0}}) EXPECT_EQ(DCX2496SnapQ(c.in), c.out) << c.in;
  for (Snap c : {Snap{3.06, 3.1}, {-15.7, -15.0}, {16, 15.0}}) EXPECT_NEAR(DCX2496SnapGain(c.in), c.out, 1e-12) << c.in;
  const double minusZero = DCX2496SnapGain(-0.04);
  EXPECT_EQ(minusZero, 0.0);
  // A small negative gain rounds to zero but keeps its sign. EXPECT_EQ treats both zeros as equal,
  // so the sign bit is checked apart.
  EXPECT_TRUE(std::signbit(minusZero));
}

TEST(ProcessorGrid, Dcx2496StepsClampWithoutSnapping) {
  // A step down divides by 1 + step: 1000 / 1.25 = 800, not 750.
  EXPECT_DOUBLE_EQ(DCX2496StepFreq(1000, false, 0.25), 800);
  EXPECT_DOUBLE_EQ(DCX2496StepFreq(19000, true, 0.1), 20000);
  EXPECT_DOUBLE_EQ(DCX2496StepQ(1.0, true, 0.5), 2.0);
  EXPECT_DOUBLE_EQ(DCX2496StepQ(0.15, false, 0.5), 0.1);
  EXPECT_DOUBLE_EQ(DCX2496StepGain(14, true, 1), 15);
  EXPECT_DOUBLE_EQ(DCX2496StepGain(0, false, 0.5), -1);
  EXPECT_DOUBLE_EQ(DCX2496StepFreq(1000, true, 0.013), 1013);
}

TEST(ProcessorGrid, XtaFrequencySnapWalksThirtySixthOctaves) {
  // The grid is 1000·2^(k/36): one step up from 1000 is 1019.4406 and 36 steps give 2000. The ends
  // are k = -204 (19.6863) and k = 160 (21772.64).
  for (Snap c : {Snap{10, 19.6863}, {20, 20.0690}, {100, 99.2126}, {999, 1000}, {1010, 1019.4406},
                 {2000, 2000.0000}, {20000, 20158.7368}, {25000, 21772.6400}, {2500, 2519.8421},
                 {95, 95.4647}, {101, 101.1413}})
    EXPECT_NEAR(XTASnapFreq(c.in), c.out, 5e-5) << c.in;
  EXPECT_NEAR(XTASnapFreq(10), kXtaLowestFreq, 1e-12);
  // Every result is a grid point.
  for (double f = 19; f < 23000; f *= 1.137) EXPECT_EQ(XTASnapFreq(XTASnapFreq(f)), XTASnapFreq(f)) << f;
}

TEST(ProcessorGrid, XtaQAndGainSnaps) {
  EXPECT_EQ(kXtaQTable.front(), 0.4);
  EXPECT_EQ(kXtaQTable.back(), 128);
  for (Snap c : {Snap{0.3, 0.4}, {200, 128}, {77, 76}, {0.44, 0.45}}) EXPECT_EQ(XTASnapQ(c.in), c.out) << c.in;
  for (Snap c : {Snap{-45, -40.0}, {15.3, 15.0}, {-3.06, -3.1}}) EXPECT_NEAR(XTASnapGain(c.in), c.out, 1e-12) << c.in;
}

TEST(ProcessorGrid, XtaStepsAndFrequencyTexts) {
  EXPECT_DOUBLE_EQ(XTAStepGain(-24, false, 1), -25);
  // 20 / 1.1 = 18.18 is stopped at 19.6, which lies below the lowest grid point 19.6863, so limits
  // for stepping and snapping differ.
  EXPECT_DOUBLE_EQ(XTAStepFreq(20, false, 0.1), 19.6);
  EXPECT_DOUBLE_EQ(XTAStepQ(100, true, 0.5), 128);
  EXPECT_EQ(XTAFormatFreq(50), "50.0Hz");
  // Texts carry three figures. 99.95 with one decimal would round to 100.0, so the decimals drop
  // here already; 9999.95 does the same at 10 kHz.
  EXPECT_EQ(XTAFormatFreq(99.95), "100Hz");
  EXPECT_EQ(XTAFormatFreq(1234), "1.23kHz");
  EXPECT_EQ(XTAFormatFreq(9999.95), "10.0kHz");
  EXPECT_EQ(XTAFormatFreq(12500), "12.5kHz");
}

}  // namespace

// The enclosure wizard's alignment tables: the published anchor rows, rows
// solved from the vented-box polynomial, the closed forms and the lookups.
#include <gtest/gtest.h>

#include <cmath>

#include "loudspeaker/enclosures/alignment_tables.h"

namespace {

using namespace alignment;

// boxQItem picks the column of h[] and alpha[], so one row of a table serves several box losses.
struct TunedCase {
  bool sc4;
  int boxQItem;
  double qts, h, alpha;
};

// Matches qts within 1e-9 rather than exactly. A miss records a failure and falls back to rows[0],
// so the caller still gets a valid reference; the span must therefore not be empty, and the table
// behind it must outlive the result.
const AlignmentTunedRow& RowAt(std::span<const AlignmentTunedRow> rows, double qts) {
  for (const auto& r : rows) {
    if (std::abs(r.qts - qts) < 1e-9) return r;
  }
  ADD_FAILURE() << "no row " << qts;
  return rows[0];
}

TEST(alignment_tables, VentedRowsHoldTheAnchorsAndTheSolvedSpotRows) {
  const TunedCase cases[] = {
      // anchors, as published
      {false, 1, 0.10, 3.8416, 34.3925}, {false, 1, 0.20, 1.9393, 7.7775}, {false, 1, 0.30, 1.3145, 2.8421},
      {false, 1, 0.56, 0.7677, 0.0111},  {false, 0, 0.10, 4.3303, 31.2904}, {false, 0, 0.56, 0.7911, 0.0033},
      {false, 2, 0.10, 3.6841, 35.4793}, {false, 2, 0.56, 0.7635, 0.0128},
      {true, 1, 0.25, 1.0338, 3.8961},   {true, 1, 0.35, 1.0926, 1.8347},  {true, 1, 0.45, 0.8992, 0.6868},
      {true, 1, 0.70, 0.6116, 0.1946},   {true, 0, 0.25, 1.0093, 3.408},   {true, 0, 0.70, 0.584, 0.0096},
      {true, 2, 0.25, 1.042, 4.089},     {true, 2, 0.70, 0.6271, 0.2823},
      // solved from the equations
      {false, 1, 0.40, 1.0106, 1.1141},  {false, 0, 0.20, 2.1694, 7.0552},
      {true, 2, 0.40, 0.9840, 1.1591},   {true, 1, 0.38, 1.0498, 1.3665},
  };
  for (const TunedCase& c : cases) {
    const AlignmentTunedRow& r = RowAt(c.sc4 ? Sc4() : Qb3(), c.qts);
    EXPECT_NEAR(r.h[c.boxQItem], c.h, 1e-9) << c.sc4 << " " << c.qts;
    EXPECT_NEAR(r.alpha[c.boxQItem], c.alpha, 1e-9) << c.sc4 << " " << c.qts;
  }
  // Size and last key together pin the 0.01 grid: 0.10 to 0.56 is 46 steps, hence 47 rows, and
  // 0.25 to 0.70 is 45 steps, hence 46 rows.
  EXPECT_EQ(Qb3().size(), 47u);
  EXPECT_EQ(Sc4().size(), 46u);
  EXPECT_EQ(Qb3().back().qts, 0.56);
  EXPECT_EQ(Sc4().back().qts, 0.70);
}

TEST(alignment_tables, Sbb4IsThePerfectSquareExceptTheStoredValues) {
  ASSERT_EQ(Sbb4().size(), 51u);
  int stored = 0;
  for (const auto& r : Sbb4()) {
    for (int c = 0; c < 3; ++c) {
      const double ql = kBoxQ[c];
      // This alpha makes the quartic a perfect square, because ((x+y)/2)^2 = ((x-y)/2)^2 + xy with
      // x = 1/Qts and y = 1/Q_L. The coefficient checks below use it unrounded.
      const double alpha = std::pow(1 / (2 * r.qts) - 1 / (2 * ql), 2);
      // D(s) with h = 1 against (s^2 + a s + 1)^2.
      const double a = (1 / r.qts + 1 / ql) / 2;
      const double a1 = (ql + r.qts) / (ql * r.qts);
      const double a2 = (1 + (alpha + 2) * ql * r.qts) / (ql * r.qts);
      EXPECT_NEAR(a1, 2 * a, 1e-12);
      EXPECT_NEAR(a2, a * a + 2, 1e-12);
      // The table keeps four decimals, so a difference in the last digit counts as a stored
      // exception. For Qts 0.33 and Q_L 3 the formula gives 1.8184 while the row holds 1.8114.
      // Exactly six of the 153 entries may differ, so recomputing the whole table would fail here.
      if (std::abs(r.alpha[c] - std::round(alpha * 1e4) / 1e4) > 1e-12) ++stored;
    }
  }
  EXPECT_EQ(stored, 6);
  EXPECT_EQ(Sbb4()[13].alpha[0], 1.8114);  // Q_L 3 at Qts 0.33
  EXPECT_EQ(Sbb4()[50].alpha[1], 0.4144);
}

TEST(alignment_tables, BandpassOneAndRadiatorRows) {
  ASSERT_EQ(Bandpass1().size(), 17u);
  int stored = 0;
  for (const auto& r : Bandpass1()) {
    for (int c = 0; c < 3; ++c) {
      // Dividing the gain by 40 instead of 20 takes the square root of the amplitude ratio: 0 dB
      // leaves 1/(2S). Two of the 51 entries are expected to depart from the rounded formula.
      const double formula = std::round(std::pow(10.0, r.gainDb / 40.0) / (2 * kBandpass1S[c]) * 1e4) / 1e4;
      if (std::abs(r.qbp[c] - formula) > 1e-12) ++stored;
    }
  }
  EXPECT_EQ(stored, 2);
  EXPECT_EQ(Bandpass1()[11].qbp[0], 0.8429);
  ASSERT_EQ(Radiator().size(), 41u);
  EXPECT_EQ(Radiator()[0].h, 2.1);
  EXPECT_EQ(Radiator()[20].qts, 0.40);
  EXPECT_EQ(Radiator()[20].h, 1.23);
  EXPECT_EQ(Radiator()[20].alpha, 1.41);
  EXPECT_EQ(Radiator()[40].alpha, 0.28);
}

TEST(alignment_tables, BandpassThreeIsMonotoneThroughItsFiveRows) {
  const auto rows = Bandpass3();
  ASSERT_EQ(rows.size(), 75u);
  const std::pair<int, AlignmentBandpass3Row> given[] = {
      {0, {1.437, 1.129, 0.885, 8.96, 14.0}}, {23, {0.713, 1.27, 0.787, 1.858, 4.471}},
      {36, {0.468, 1.418, 0.704, 0.7, 2.532}}, {55, {0.265, 1.736, 0.575, 0.186, 1.427}},
      {74, {0.146, 2.251, 0.444, 0.049, 0.997}}};
  for (const auto& [i, r] : given) {
    EXPECT_EQ(rows[i].qts, r.qts);
    EXPECT_EQ(rows[i].f1, r.f1);
    EXPECT_EQ(rows[i].f2, r.f2);
    EXPECT_EQ(rows[i].vf, r.vf);
    EXPECT_EQ(rows[i].vr, r.vr);
  }
  // Only qts must fall strictly, as it is the search key; the other columns may repeat between
  // neighbours.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LT(rows[i].qts, rows[i - 1].qts);
    EXPECT_GE(rows[i].f1, rows[i - 1].f1);
    EXPECT_LE(rows[i].f2, rows[i - 1].f2);
    EXPECT_LE(rows[i].vf, rows[i - 1].vf);
    EXPECT_LE(rows[i].vr, rows[i - 1].vr);
  }
  // The two frequency ratios lie geometrically symmetric about 1: the first row gives 1.129 *
  // 0.885 = 0.9992.
  for (const auto& r : rows) EXPECT_NEAR(r.f1 * r.f2, 1.0, 0.01);
}

TEST(alignment_tables, LookupsRoundClampAndSearch) {
  // The key is rounded to the grid: 0.383 becomes 0.38, which is 18 steps of 0.01 above the first
  // row at 0.20. Keys beyond either end clamp to the first or last row.
  EXPECT_EQ(Vented(kSbb4, 0, 0.383).row, 18);
  EXPECT_EQ(Vented(kSbb4, 0, 0.383).h, 1.0);
  EXPECT_EQ(Vented(kSbb4, 2, 0.05).row, 0);
  EXPECT_EQ(Vented(kQb3, 1, 2.0).row, 46);
  EXPECT_EQ(Vented(kSc4, 1, 0.45).h, 0.8992);
  // NaN compares false with everything and has no defined integer conversion, so the lookup has to
  // settle it on row 0 explicitly.
  EXPECT_EQ(Vented(kSc4, 1, std::nan("")).row, 0);
  EXPECT_EQ(RadiatorRow(0.40), 20);
  EXPECT_EQ(RadiatorRow(0.205), 1);
  EXPECT_EQ(RadiatorRow(0.65), 40);
  // These rows are not evenly spaced and run downwards in qts, so a large key gives row 0 and a
  // small one row 74; 0.47 lands on the row holding 0.468.
  EXPECT_EQ(Bandpass3Row(1.5), 0);
  EXPECT_EQ(Bandpass3Row(0.468), 36);
  EXPECT_EQ(Bandpass3Row(0.47), 36);
  EXPECT_EQ(Bandpass3Row(0.1), 74);
}

}  // namespace

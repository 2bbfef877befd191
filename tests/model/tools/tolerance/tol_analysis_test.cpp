// The worst-case tolerance analysis against closed forms and against every
// corner worked out independently.
#include "tools/tolerance/tol_analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/components/comp.h"
#include "core/document/program_values.h"
#include "core/support/random.h"
#include "tolerance_fixture.h"
#include "core/support/angles.h"

namespace {

using TolAnalysisTest = ToleranceDesign;

// Runs every corner of a started analysis.
void RunToEnd(TolAnalysis& tol) {
  // Step() returns true with the last run. The guard ends the loop after 100000 calls, so an
  // analysis that never reports its end fails the checks that follow instead of hanging the test
  // program.
  int guard = 0;
  while (!tol.Step() && ++guard < 100000) {
  }
}

// Two 8 ohm resistors in series have four corners: 7.2 + 7.2 = 14.4, two mixed ones of 7.2 + 8.8 =
// 16, and 8.8 + 8.8 = 17.6. The mixed corners fall on the nominal, so the extremes come from the
// two corners where both parts move the same way.
TEST_F(TolAnalysisTest, TwoResistorsSpreadTenPercentEachWay) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 2);
  Part(CT_RESISTOR, 8, 2, 0);
  draw.Finish();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  // The flag belongs to the design, not to the analysis: it has to be set from Start on and
  // cleared again by Stop.
  EXPECT_TRUE(design.toleranceRun);
  EXPECT_TRUE(tol.exhaustive);
  EXPECT_EQ(tol.runCount, 4);
  RunToEnd(tol);
  EXPECT_EQ(tol.runIndex, 4);
  tol.Stop();
  EXPECT_FALSE(design.toleranceRun);
  ASSERT_EQ(tol.pointCount, 1000);
  // A stride of 37 samples 28 of the 1000 points and ends exactly on the last one, 27 * 37 = 999.
  for (int i = 0; i < tol.pointCount; i += 37) {
    EXPECT_NEAR(tol.impedanceNominal[i], 16.0, 16.0 * 1e-6) << i;
    EXPECT_NEAR(tol.impedanceMin[i], 14.4, 14.4 * 1e-6) << i;
    EXPECT_NEAR(tol.impedanceMax[i], 17.6, 17.6 * 1e-6) << i;
  }
  // Back at the nominal values after the run.
  EXPECT_NEAR(design.zMag[500], 16.0, 16.0 * 1e-6);
}

// |Z| of R + 1/(jwC) at each corner, worked out here: the extremes over the
// four corners at every point equal the analysis' min and max.
TEST_F(TolAnalysisTest, SeriesRcMatchesEveryCornerWorkedOut) {
  // The linear grid puts point i at 20 * (i + 1) Hz, which makes round frequencies land on exact
  // points for the table further down.
  UseGrid(false);
  Generator(1);
  Part(CT_RESISTOR, 10, 1, 2);
  Part(CT_CAPACITOR, 10e-6, 2, 0);
  draw.Finish();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  RunToEnd(tol);
  tol.Stop();
  // Computes the magnitude straight from the formula, without the network solver, so an error in
  // the solver cannot cancel out of the comparison.
  auto z = [](double r, double c, double f) {
    const std::complex<double> zc = 1.0 / std::complex<double>(0, 2 * kPiExact * f * c);
    return std::abs(r + zc);
  };
  for (int i = 0; i < tol.pointCount; ++i) {
    // The start values lie outside every magnitude that can occur here, so the first corner
    // replaces both.
    double lo = 1e300, hi = 0;
    // The factors are the +-10 % that Part() stands for. The largest magnitude needs R up but C
    // down: at 100 Hz, 11 ohm with 9 uF gives about 177.18, which is why all four combinations are
    // tried and not just the two where both move together.
    for (double fr : {0.9, 1.1}) {
      for (double fc : {0.9, 1.1}) {
        lo = std::min(lo, z(10 * fr, 10e-6 * fc, f(i)));
        hi = std::max(hi, z(10 * fr, 10e-6 * fc, f(i)));
      }
    }
    // A fatal assertion, so a wrong curve is reported once and not for each of the 1000 points.
    ASSERT_NEAR(tol.impedanceMin[i], lo, lo * 1e-6) << f(i);
    ASSERT_NEAR(tol.impedanceMax[i], hi, hi * 1e-6) << f(i);
    ASSERT_NEAR(tol.impedanceNominal[i], z(10, 10e-6, f(i)), z(10, 10e-6, f(i)) * 1e-6);
  }
  // The table's figures: 100 Hz is point 4, 1 kHz point 49, 10 kHz point 499.
  const struct { int i; double max, min, nominal; } rows[] = {
      {4, 177.1806, 144.9660, 159.4688},
      {49, 20.8259, 17.0394, 18.7964},
      {499, 11.1412, 9.1156, 10.1259},
  };
  // These figures are fixed numbers with four decimals, hence the absolute tolerance of 1e-4. They
  // also hold the analysis when the lambda above and the code under test share a mistake.
  for (const auto& row : rows) {
    EXPECT_NEAR(tol.impedanceMax[row.i], row.max, 1e-4) << row.i;
    EXPECT_NEAR(tol.impedanceMin[row.i], row.min, 1e-4) << row.i;
    EXPECT_NEAR(tol.impedanceNominal[row.i], row.nominal, 1e-4) << row.i;
  }
}

// The run number read as a binary number gives the corner. Run 5 is 101, so items 0 and 2 are up
// and item 1 is down; runs 0 to 7 thereby visit each of the eight corners once.
TEST_F(TolAnalysisTest, ExhaustiveRunKSetsItemJUpExactlyWhenBitJIsSet) {
  Generator(1);
  // Left without a tolerance so that it makes no item; otherwise it would take index 0 and caps[j]
  // would no longer be item j.
  Part(CT_RESISTOR, 8, 1, 2, /*toleranced=*/false);
  std::vector<TPassiveComponent*> caps;
  for (int k = 0; k < 3; ++k) caps.push_back(Part(CT_CAPACITOR, 1e-6 * (k + 1), 2, 0));
  draw.Finish();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  ASSERT_EQ(tol.items().size(), 3u);
  EXPECT_EQ(tol.runCount, 8);
  for (int run = 0; run < 8; ++run) {
    // The parts still hold the corner of the run just made when Step() returns, even after the
    // last one, so useUp is read between the steps and before Stop().
    EXPECT_EQ(tol.Step(), run == 7);
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(caps[j]->current().tol.useUp, ((run >> j) & 1) != 0) << run << " " << j;
  }
  tol.Stop();
}

// With no items the count is 2^0 = 1, and that single run repeats the nominal. Min and max are
// therefore compared for exact equality, not within a tolerance.
TEST_F(TolAnalysisTest, NoItemsGiveOneRunWithTheNominalOnly) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 0, /*toleranced=*/false);
  draw.Finish();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  EXPECT_EQ(tol.runCount, 1);
  EXPECT_TRUE(tol.Step());
  tol.Stop();
  for (int i = 0; i < tol.pointCount; i += 101) {
    EXPECT_EQ(tol.impedanceMin[i], tol.impedanceNominal[i]);
    EXPECT_EQ(tol.impedanceMax[i], tol.impedanceNominal[i]);
  }
  // The curves lie on each other: the run says why, until a run has a
  // toleranced value again.
  EXPECT_TRUE(tol.SpreadNote().starts_with("No value of the design has a tolerance")) << tol.SpreadNote();
  // Adds a second, toleranced resistor across the same nets and starts the same analysis object
  // again, so the note of the first run has to be cleared by the second.
  Part(CT_RESISTOR, 8, 1, 0, /*toleranced=*/true);
  draw.Finish();
  tol.Start(design, random);
  RunToEnd(tol);
  tol.Stop();
  EXPECT_EQ(tol.SpreadNote(), "");
}

// Nothing radiates: the nominal, the min and the max all sit at the floor
// of the dB conversion (−240 dB), no spread between them.
TEST_F(TolAnalysisTest, NothingRadiatingSpreadsNothing) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 2);
  Part(CT_RESISTOR, 8, 2, 0);
  draw.Finish();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  // The later checks mean something only if the level is at the floor already: 20 * log10(1e-12) =
  // -240.
  ASSERT_EQ(design.splMag[0], 20 * std::log10(1e-12));
  RunToEnd(tol);
  tol.Stop();
  for (int i = 0; i < tol.pointCount; i += 37) {
    EXPECT_NEAR(tol.splNominal[i], -240, 1e-9) << i;
    EXPECT_EQ(tol.splMin[i], tol.splNominal[i]) << i;
    EXPECT_EQ(tol.splMax[i], tol.splNominal[i]) << i;
  }
  std::ostringstream table;
  tol.WriteTolExport(table, TolAnalysis::Page::Spl);
  // The searched text is the tail of a row, nominal, min and max up to the line end, so it matches
  // whatever the row's frequency is.
  EXPECT_NE(table.str().find("   -240.00      -240.00      -240.00\n"), std::string::npos) << table.str();
}

// The count doubles with each item up to 2^8 = 256. Nine items stay at 256, ten would be 1024 but
// get 512, and beyond that the count no longer grows.
TEST(TolAnalysisRuns, CountFollowsTheNumberOfItems) {
  const struct { std::size_t items; int runs; } rows[] = {
      {0, 1}, {1, 2}, {3, 8}, {8, 256}, {9, 256}, {10, 512}, {40, 512}, {1000, 512}};
  for (const auto& row : rows) EXPECT_EQ(TolAnalysis::RunCountFor(row.items), row.runs) << row.items;
}

// Forty toleranced resistors in parallel: random corners, and every item
// (the 16th and later ones too) takes both extremes.
TEST_F(TolAnalysisTest, RandomCornersGiveEveryItemBothExtremes) {
  Generator(1);
  std::vector<TPassiveComponent*> parts;
  for (int k = 0; k < 40; ++k) parts.push_back(Part(CT_RESISTOR, 100 + k, 1, 0));
  draw.Finish();
  // Several seeds, so that the result does not hang on one fortunate sequence; each seed gets a
  // fresh analysis on the same design.
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    TolAnalysis tol;
    TRandom random(seed);
    tol.Start(design, random);
    EXPECT_FALSE(tol.exhaustive);
    EXPECT_EQ(tol.runCount, 512);
    std::vector<int> ups(40, 0);
    bool done = false;
    while (!done) {
      done = tol.Step();
      // Adds 1 for each run in which the part was up, so ups[k] ends as a number from 0 to 512.
      for (int k = 0; k < 40; ++k) ups[k] += parts[k]->current().tol.useUp;
    }
    EXPECT_EQ(tol.runIndex, 512);
    for (int k = 0; k < 40; ++k) {
      // An item stuck down would end at 0 and one stuck up at 512; strictly between them means
      // that both extremes occurred.
      EXPECT_GT(ups[k], 0) << seed << " " << k;
      EXPECT_LT(ups[k], 512) << seed << " " << k;
    }
    tol.Stop();
  }
}

// Nine items have 512 corners but only 256 runs, so the runs cannot cover them all. This is the
// smallest item count for which the analysis draws its corners at random.
TEST_F(TolAnalysisTest, NineItemsGive256RandomRuns) {
  Generator(1);
  for (int k = 0; k < 9; ++k) Part(CT_RESISTOR, 100, 1, 0);
  draw.Finish();
  TolAnalysis tol;
  TRandom random(3);
  tol.Start(design, random);
  EXPECT_FALSE(tol.exhaustive);
  RunToEnd(tol);
  EXPECT_EQ(tol.runIndex, 256);
  tol.Stop();
}

// A kind the tolerance analysis has never heard of, with many toleranced
// values of its own.
class ManyToleranced : public TComponentBase {
 public:
  static constexpr int kTypeId = 251;  // an id no file and no subsystem uses
  explicit ManyToleranced(TGenFilter* owner) : TComponentBase(kTypeId, 2, 6, owner) {
    for (TTolerance& r : records) r.enable = true;
  }
  // Offers every enabled record without a limit of its own; keeping to the maximum is left to the
  // collector. The items point into this object, so it has to outlive them.
  void AppendToleranceItems(std::vector<ToleranceItem>& items) override {
    for (TTolerance& r : records)
      if (r.enable) items.push_back({&r, this});
  }
  std::array<TTolerance, 600> records;
};

// Only the first 1000 in chain order.
TEST_F(TolAnalysisTest, MoreThanAThousandItemsKeepTheFirstThousand) {
  Generator(1);
  TPassiveComponent* r = Part(CT_RESISTOR, 8, 1, 0);
  auto* first = draw.Place(new ManyToleranced(&design));
  auto* second = draw.Place(new ManyToleranced(&design));
  draw.Finish();
  // The design offers 1 + 600 + 600 = 1201 items, so the limit falls inside the second large
  // component.
  const auto items = CollectToleranceItems(design, TolAnalysis::kMaxItems);
  ASSERT_EQ(items.size(), 1000u);
  EXPECT_EQ(items[0].owner, r);
  EXPECT_EQ(items[0].tol, &r->current().tol);
  EXPECT_EQ(items[1].owner, first);
  EXPECT_EQ(items[1].tol, &first->records[0]);
  // Item 0 is the resistor, so item n of the first component is record n - 1: item 600 is record
  // 599. The second starts at item 601, and the last one kept is record 999 - 601 = 398.
  EXPECT_EQ(items[600].owner, first);
  EXPECT_EQ(items[600].tol, &first->records[599]);
  EXPECT_EQ(items[601].owner, second);
  EXPECT_EQ(items[601].tol, &second->records[0]);
  EXPECT_EQ(items[999].owner, second);
  EXPECT_EQ(items[999].tol, &second->records[398]);
}

// Of the two-pin parts only a resistor's, an inductor's and a capacitor's
// value is varied: a switch, a wire and an impedance file have none, even
// with the tolerance flag set.
TEST_F(TolAnalysisTest, OnlyPartsWithAValueGiveAnItem) {
  const struct {
    int type;
    bool item;
  } cases[] = {{CT_RESISTOR, true}, {CT_INDUCTOR, true}, {CT_CAPACITOR, true},
               {CT_SWITCH, false},  {CT_WIRE, false},    {CT_COMPLEXZ, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Each kind gets a design of its own, so the number of items found depends on this one part
    // alone.
    TGenFilter lone{ctx, false};
    SchematicBuilder build{lone};
    auto* part = build.Add<TPassiveComponent>(c.type);
    ASSERT_NE(part, nullptr);
    part->current().tol.enable = true;
    const auto items = CollectToleranceItems(lone, TolAnalysis::kMaxItems);
    if (!c.item) {
      EXPECT_TRUE(items.empty());
      continue;
    }
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].tol, &part->current().tol);
    EXPECT_EQ(items[0].owner, part);
    // A part that has a value still gives no item once its flag is cleared: kind and flag are both
    // needed.
    part->current().tol.enable = false;
    EXPECT_TRUE(CollectToleranceItems(lone, TolAnalysis::kMaxItems).empty());
  }
}

TEST_F(TolAnalysisTest, StoppingEarlyTurnsSplToDbAtOnce) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 2);
  Part(CT_RESISTOR, 8, 2, 0);
  draw.Finish();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  // While the analysis runs, the SPL curves are held as linear values. Stop() has to turn them
  // into dB even when runs are left over.
  EXPECT_TRUE(tol.splLinear);
  tol.Step();
  tol.Step();
  EXPECT_EQ(tol.runIndex, 2);
  tol.Stop();
  EXPECT_FALSE(tol.splLinear);
  EXPECT_FALSE(design.toleranceRun);
  EXPECT_FALSE(tol.running());
  // Two corners (R1 up or down, R2 down) leave the impedance maximum at
  // the nominal: R1 up with R2 down is 16 ohm again.
  EXPECT_NEAR(tol.impedanceMin[300], 14.4, 1e-5);
  EXPECT_NEAR(tol.impedanceMax[300], 16.0, 1e-5);
}

TEST_F(TolAnalysisTest, ExportWritesTheImpedanceTable) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 2);
  Part(CT_RESISTOR, 8, 2, 0);
  draw.Finish();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  RunToEnd(tol);
  tol.Stop();
  std::ostringstream out;
  tol.WriteTolExport(out, TolAnalysis::Page::Impedance);
  std::istringstream in(out.str());
  std::string line;
  const char* head[] = {"Quenor 6 tolerance analysis data", " Impedance data",
                        " release=6 34 0 20080813", "        Freq     Nominal         Min         Max",
                        "     20.00        16.00        14.40        17.60"};
  // Four heading lines and the first data row are compared character by character, which pins the
  // spacing of the columns as well.
  for (const char* expected : head) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, expected);
  }
  // Starts at 1 because the loop above has already consumed the first data row.
  int rows = 1;
  while (std::getline(in, line)) ++rows;
  EXPECT_EQ(rows, 1000);
}

TEST_F(TolAnalysisTest, ExportDuringARunWritesDbAndLeavesTheArrays) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 0);
  draw.Finish();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  // Taken during the run, when the curve is still linear. The export has to convert while writing
  // and leave the array alone, or Stop() would convert it a second time.
  const double linear = tol.splNominal[10];
  std::ostringstream out;
  tol.WriteTolExport(out, TolAnalysis::Page::Spl);
  EXPECT_EQ(tol.splNominal[10], linear);
  EXPECT_NE(out.str().find(" SPL data\n"), std::string::npos);
  tol.Stop();
  std::ostringstream after;
  tol.WriteTolExport(after, TolAnalysis::Page::Spl);
  // No step lies between the two exports, so the conversion made while writing and the one made by
  // Stop() must give the same text.
  EXPECT_EQ(out.str(), after.str());
}

TEST_F(TolAnalysisTest, ExportIntoAMissingDirectoryFailsAndWritesNothing) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 0);
  draw.Finish();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  tol.Stop();
  const std::string dir = MakeTestDir("export");
  const std::string path = dir + "/no-such-dir/out.tol";
  const WriteResult result = tol.ExportFile(path, TolAnalysis::Page::Impedance);
  // Failure is reported through the result with a reason, not by an exception, and the missing
  // folder is not created on the way.
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.reason.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
  // The same export into the existing folder succeeds, which shows that the failure above came
  // from the path and not from the data.
  EXPECT_TRUE(tol.ExportFile(dir + "/out.tol", TolAnalysis::Page::Impedance).ok);
}

}  // namespace

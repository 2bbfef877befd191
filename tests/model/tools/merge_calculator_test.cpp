// The near-field calculator: each item's processing steps against their
// closed forms, the sum and its floor, and the diffraction model against a
// direct call of the diffraction engine.
#include <cstring>
#include <functional>
#include <vector>

#include "core/document/program_values.h"
#include "merge_fixture.h"
#include "core/support/angles.h"

namespace {

// The tests add items, edit their fields, call Sum() and then read each item's resp, dB and phase
// or the totals. An edit shows in those results only after the next Sum().
class merge_calculator : public MergeFixture {
 protected:
  // A level of 0 dB at phase 0 makes the item's data exactly 1, so whatever the result differs by
  // comes from the steps under test. The count in the name keeps the files of items present
  // together apart.
  TAddData& Flat() { return AddText("flat" + std::to_string(tool().add.Count()), "1 0 0\n60000 0 0\n"); }
  void Sum() { tool().add.Sum(); }
};

// The bound scales with the wanted value. A failed ASSERT leaves only this helper, so the caller's
// loop runs on and may report further points.
void ExpectRelative(TComplex got, TComplex want, double tol, int i) {
  ASSERT_LE(std::abs(got - want), tol * std::abs(want)) << i << ": " << got << " vs " << want;
}

TEST_F(merge_calculator, AreaScalesByRadius) {
  TAddData& item = Flat();
  // Against the reference radius of 0.1 this is a factor of 0.5, and 20 * log10(0.5) = -6.0206.
  // The ratio of the areas, a quarter, would give -12.04.
  item.radius = 0.05;
  Sum();
  for (int i = 0; i < 500; ++i) ASSERT_NEAR(item.dB[i], -6.0206, 1e-4) << i;
  for (int i = 0; i < 500; ++i) ASSERT_NEAR(item.dB[i], 20 * std::log10(0.5), 1e-9) << i;
}

TEST_F(merge_calculator, DelayTurnsThePhase) {
  TAddData& item = Flat();
  item.delay = 1e-3;
  Sum();
  for (int i = 0; i < 500; ++i) {
    // At 250 Hz a delay of 1 ms gives -pi/2, a quarter turn back. Comparing complex values avoids
    // the jump of a wrapped angle at 180 degrees.
    const double a = -2 * kPiRounded * f(i) * 1e-3;
    ExpectRelative(item.resp[i], {std::cos(a), std::sin(a)}, 1e-9, i);
  }
}

TEST_F(merge_calculator, BaffleStepClosedForm) {
  TAddData& item = Flat();
  item.baffleModel = 1;
  item.stepFreq = 200;
  Sum();
  for (int i = 0; i < 500; ++i) {
    // The factor is 0.5 * (1 + 2jy) / (1 + jy), which rises from 0.5 (-6 dB) far below the step
    // frequency to 1 far above it.
    const double y = (f(i) / 200) * (f(i) / 200);
    ASSERT_NEAR(std::abs(item.resp[i]), 0.5 * std::sqrt(1 + 4 * y * y) / std::sqrt(1 + y * y), 1e-12);
    ASSERT_NEAR(std::arg(item.resp[i]), std::atan(2 * y) - std::atan(y), 1e-12);
  }
  // With the step exactly on a grid point y is 1 there: 0.5 * sqrt(5) / sqrt(2) = 0.790569, and
  // atan(2) - atan(1) = 63.435 - 45 = 18.435 degrees.
  item.stepFreq = f(244);
  Sum();
  EXPECT_NEAR(std::abs(item.resp[244]), 0.790569, 1e-6);
  EXPECT_NEAR(item.dB[244], -2.0412, 1e-4);
  EXPECT_NEAR(item.phase[244], 18.435, 1e-3);
  // Zero switches the step off; used as a divisor it would give infinities.
  item.stepFreq = 0;
  Sum();
  for (int i = 0; i < 500; ++i) ASSERT_EQ(item.resp[i], TComplex(1, 0));
}

TEST_F(merge_calculator, InvertedTwinCancelsToTheFloor) {
  Flat();
  Flat().invert = true;
  Sum();
  // 1 and -1 cancel exactly and leave the 1e-32 that the sum adds, so the level is 20 *
  // log10(1e-32) = -640 and not minus infinity.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(tool().add.totalDb[i], -640) << i;
}

TEST_F(merge_calculator, DisabledItemsAndResultOnly) {
  TAddData& a = Flat();
  TAddData& b = Flat();
  b.enabled = false;
  // A gain this large would swamp the total if the disabled item still took part.
  b.gain = 100;
  tool().add.UpdateCurves();
  Sum();
  for (int i = 0; i < 500; ++i) ASSERT_EQ(tool().add.total[i], a.resp[i] + TComplex(1e-32, 0));
  // Slot 0 is the total and item k has slot k + 1. A disabled item gives a null slot, so the items
  // after it would keep their places.
  EXPECT_EQ(tool().add.magCurves.curves[1], &a.curve);
  EXPECT_EQ(tool().add.magCurves.curves[2], nullptr);
  EXPECT_EQ(tool().add.magCurves.Count(), 2);
  tool().settings.showResOnly = true;
  tool().add.UpdateCurves();
  EXPECT_EQ(tool().add.magCurves.Count(), 1);
  EXPECT_EQ(tool().add.magCurves.curves[0], &tool().add.totalMagCurve);
}

TEST_F(merge_calculator, StepsApplyInOrder) {
  // Level and phase both vary and every factor below differs from 1, so a step left out or applied
  // twice shows.
  TAddData& item = AddText("shape", "10 -3 30\n1000 6 -60\n10000 1 120\n");
  item.gain = 0.7;
  item.baffleModel = 1;
  item.stepFreq = 300;
  item.invert = true;
  item.delay = 2.5e-4;
  item.radius = 0.03;
  Sum();
  for (int i = 0; i < 500; ++i) {
    const double y = (f(i) / 300) * (f(i) / 300);
    const double a = -2 * kPiRounded * f(i) * 2.5e-4;
    TComplex want = item.data[i] * 0.7;
    want = want * 0.5 * TComplex(1, 2 * y) / TComplex(1, y);
    want = -want;
    want *= TComplex(std::cos(a), std::sin(a));
    want = want * 0.03 / 0.1;
    ExpectRelative(item.resp[i], want, 1e-12, i);
  }
}

// The diffraction model equals a direct call of the engine on the mapped
// baffle, plus the direct term.
TEST_F(merge_calculator, DiffractionModelMapsTheCabinet) {
  for (bool side : {false, true}) {
    SCOPED_TRACE(side);
    TAddData& item = Flat();
    item.baffleModel = 2;
    item.sideMount = side;
    item.x = 0.12;
    item.y = 0.3;
    item.z = 0.1;
    item.radius = 0.05;
    TAdd& add = tool().add;
    add.ComputeDiffraction(item);

    TBaffleComponent baffle(nullptr);
    baffle.H = add.baffleH;
    // On the side wall the cabinet's depth takes the place of the baffle's width, and z that of x.
    // The item's x and z differ, so a missed swap changes the result.
    baffle.W = side ? add.baffleD : add.baffleW;
    baffle.D = side ? add.baffleW : add.baffleD;
    baffle.xo = side ? item.z : item.x;
    baffle.yo = item.y;
    TDiffraction engine;
    TDiffraction::TState state;
    std::vector<TComplex> want(1000);
    // The arguments must match those of ComputeDiffraction to the last bit, the rounded half pi
    // included, because the comparison below is exact.
    engine.Compute(state, tool().settings.Grid(), ctx.fft(), want.data(), 0.05, 0, 0, 0, 10,
                   side ? kHalfPiElevenDecimals : 0, 0, baffle.Params());
    for (int i = 0; i < 500; ++i) {
      ASSERT_EQ(add.diffraction[i], want[i]) << i;
      // The direct sound of a front-mounted driver is 1. From the side it is the piston's
      // directivity, which falls with frequency and radius.
      const double direct = side ? PistonDirectivityKa(f(i), 0.05) : 1.0;
      ASSERT_NEAR(std::abs(add.baffleFactor[i] - add.diffraction[i] - direct), 0, 1e-12) << i;
    }
    // The side pass then starts from an empty list again.
    tool().add.RemoveItem(0);
  }
}

TEST_F(merge_calculator, DiffractionOfACubeShowsTheBaffleStep) {
  TAddData& item = Flat();
  item.baffleModel = 2;
  // The driver sits in the middle of a 0.3 by 0.3 face.
  item.x = item.y = 0.15;
  item.radius = 0.01;
  tool().add.baffleW = tool().add.baffleH = tool().add.baffleD = 0.3;
  item.radius = 0.01;
  // Equal radii make the area step a factor of 1, so the levels show the baffle alone.
  tool().add.refRadius = 0.01;
  Sum();
  EXPECT_NEAR(item.dB[0], -6.02, 0.1);
  double mean = 0;
  int count = 0;
  double peak = -1e9, peakF = 0, firstF = 0;
  for (int i = 0; i < 500; ++i) {
    if (f(i) >= 3000 && f(i) <= 10000) {
      mean += item.dB[i];
      ++count;
    }
    if (f(i) >= 100 && f(i) <= 3000 && item.dB[i] > peak) {
      peak = item.dB[i];
      peakF = f(i);
    }
    // Zero means not found yet, so only the first crossing of -3.01 dB is kept.
    if (firstF == 0 && item.dB[i] >= -3.01) firstF = f(i);
  }
  // The response ripples at high frequencies, so its mean is held near 0 dB and not each point.
  EXPECT_NEAR(mean / count, 0, 1.5);
  EXPECT_GE(peak, 2.5);
  EXPECT_LE(peak, 4.5);
  EXPECT_GE(peakF, 803);
  EXPECT_LE(peakF, 1261);
  EXPECT_GE(firstF, 230);
  EXPECT_LE(firstF, 383);
}

TEST_F(merge_calculator, PerItemCacheHitsOnAGainEdit) {
  TAddData& a = Flat();
  TAddData& b = Flat();
  for (TAddData* item : {&a, &b}) item->baffleModel = 2;
  // The two items now need different results, so a single shared cache entry would be overwritten
  // on every pass and the count would rise.
  b.sideMount = true;
  Sum();
  const long misses = tool().settings.diffraction.computations;
  a.gain = 2;
  Sum();
  EXPECT_EQ(tool().settings.diffraction.computations, misses);
}

TEST_F(merge_calculator, ListRules) {
  for (int k = 0; k < 10; ++k) Flat();
  // The limit is checked before the file is opened: this path does not exist, yet the only message
  // is the one about the limit.
  EXPECT_FALSE(tool().add.AddItem(dir + "/x"));
  EXPECT_EQ(tool().add.Count(), 10);
  ASSERT_EQ(prompter().shown.size(), 1u);
  EXPECT_EQ(prompter().shown[0].text, "Only 10 items allowed");
  EXPECT_EQ(prompter().shown[0].caption, "Add item");
  while (tool().add.Count() > 3) tool().add.RemoveItem(0);
  // An index past the end is ignored, selection included. Removing the selected last item below
  // moves the selection to the new last one.
  tool().add.RemoveItem(7);
  EXPECT_EQ(tool().add.Count(), 3);
  EXPECT_EQ(tool().add.list.selection, 2);
  tool().add.RemoveItem(2);
  EXPECT_EQ(tool().add.Count(), 2);
  EXPECT_EQ(tool().add.list.selection, 1);
  const auto entries = tool().add.ListEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].checked);
}

TEST(merge_calculator_grid, LeavesTheProgramValuesAlone) {
  // Set before the tool exists and unlike its own 500 points and step of 1, so a mix-up in either
  // direction shows.
  SetFreqPointCount(1000);
  SetFreqStep(5);
  RecordingContext ctx;
  LumoTool tool(ctx);
  EXPECT_EQ(GetFreqPointCount(), 1000);
  EXPECT_EQ(GetFreqStep(), 5);
  tool.add.AddItem(TestDataPath("loudspeaker/plain.frd"));
  tool.Recompute();
  EXPECT_EQ(tool.add.totalMagCurve.GetCount(), 500);
  EXPECT_EQ(tool.add.totalMagCurve.GetStep(), 1);
  const TAddData& item = *tool.add.list.items[0];
  for (int i = 0; i < 500; ++i) ASSERT_EQ(tool.add.total[i], item.resp[i] + TComplex(1e-32, 0)) << i;
  EXPECT_NEAR(tool.add.totalDb[499], 78.139147, 1e-6);
}

}  // namespace

// Unchanged items and sums are not recomputed: after every edit the cached
// path gives the same bits as a fresh tool with the same edits.
TEST_F(merge_calculator, CachedRecomputeMatchesAFreshToolBitForBit) {
  const std::string a = Write("a.frd", "10 80 30\n100 90 -60\n1000 85 120\n20000 70 -170\n");
  const std::string b = Write("b.frd", "10 60 0\n300 88 90\n5000 75 10\n");
  using Edit = std::function<void(LumoTool&)>;
  auto item = [](LumoTool& t, int k) -> TAddData& { return *t.add.list.items[k]; };
  // The edits pile up, each one a change the cache has to notice. 0.0 and -0.0 compare equal but
  // give results with other sign bits. The turn of data[7] keeps its magnitude and bypasses the
  // loader, so the cache must look at the data itself.
  const std::vector<Edit> edits = {
      [&](LumoTool& t) { item(t, 0).gain = 0.0; },
      [&](LumoTool& t) { item(t, 0).gain = -0.0; },
      [&](LumoTool& t) { item(t, 0).gain = 2; },
      [&](LumoTool& t) { item(t, 1).delay = 2e-4; },
      [&](LumoTool& t) { item(t, 1).invert = true; },
      [&](LumoTool& t) { item(t, 0).radius = 0.03; },
      [&](LumoTool& t) { t.add.refRadius = 0.07; },
      [&](LumoTool& t) { item(t, 0).baffleModel = 1; },
      [&](LumoTool& t) { item(t, 0).stepFreq = 350; },
      [&](LumoTool& t) { item(t, 1).baffleModel = 2; },
      [&](LumoTool& t) { t.add.baffleW = 0.5; },
      [&](LumoTool& t) { item(t, 1).sideMount = true; },
      [&](LumoTool& t) { item(t, 1).data[7] *= TComplex(0, 1); },
      [&](LumoTool& t) { item(t, 0).enabled = false; },
      [&](LumoTool& t) { item(t, 0).enabled = true; },
  };
  // Bytes are compared, so 0.0 against -0.0 counts as a difference, which == would miss.
  auto same = [](const auto& x, const auto& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), sizeof(x[0]) * x.size()) == 0;
  };
  AddFile(a);
  AddFile(b);
  Sum();
  for (std::size_t k = 0; k < edits.size(); ++k) {
    edits[k](tool());
    Sum();
    LumoTool fresh(ctx);
    fresh.add.AddItem(a);
    fresh.add.AddItem(b);
    // All edits so far are made before the fresh tool's only Sum(), so it has nothing cached to
    // reuse.
    for (std::size_t j = 0; j <= k; ++j) edits[j](fresh);
    fresh.add.Sum();
    ASSERT_TRUE(same(tool().add.total, fresh.add.total)) << k;
    ASSERT_TRUE(same(tool().add.totalDb, fresh.add.totalDb)) << k;
    ASSERT_TRUE(same(tool().add.totalPhase, fresh.add.totalPhase)) << k;
    for (int i : {0, 1}) {
      if (!item(tool(), i).enabled) continue;  // keeps what it last showed, as before
      ASSERT_TRUE(same(item(tool(), i).resp, item(fresh, i).resp)) << k;
      ASSERT_TRUE(same(item(tool(), i).dB, item(fresh, i).dB)) << k;
      ASSERT_TRUE(same(item(tool(), i).phase, item(fresh, i).phase)) << k;
    }
  }
}

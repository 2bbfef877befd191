// The snapshots' view of the tolerance analysis: nothing to take before a
// run or while one is in progress, the three curves in dB after it, and
// only into the design they are of; nothing once that design closes.
#include "shell/tolerance_snapshot_curves.h"

#include <gtest/gtest.h>

#include "../tools/tolerance/tolerance_fixture.h"
#include "core/support/random.h"
#include "shell/snapshot_store.h"
#include "tools/tolerance/tol_analysis.h"

namespace {

using tolerance_snapshot_curves = ToleranceDesign;

TEST_F(tolerance_snapshot_curves, OnlyAFinishedRunIsTaken) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 2);
  Part(CT_RESISTOR, 8, 2, 0);
  draw.Finish();
  TolAnalysis tol;
  const ToleranceSnapshotCurves curves(tol);
  EXPECT_EQ(curves.count(), 0);

  TRandom random(1);
  tol.Start(design, random);
  EXPECT_EQ(curves.count(), 0);  // the SPL arrays hold magnitudes meanwhile
  while (!tol.Step()) {
  }
  tol.Stop();
  ASSERT_EQ(curves.count(), 1000);
  EXPECT_EQ(curves.frequencies(), tol.freq.data());
  EXPECT_EQ(curves.name(0), "Nominal");
  EXPECT_EQ(curves.name(1), "Max");
  EXPECT_EQ(curves.name(2), "Min");
  EXPECT_EQ(curves.spl(1), tol.splMax.data());
  EXPECT_EQ(curves.impedance(2), tol.impedanceMin.data());

  SnapshotStore store;
  const int maxEntry = static_cast<int>(SnapshotSources(design, kSnapImpedanceMag).size()) - 3;
  SnapshotItem* item = TakeSnapshot(store, design, kSnapImpedanceMag, maxEntry, {}, &curves, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->nickName, "Max");
  EXPECT_NEAR(item->data[500], 17.6, 17.6 * 1e-6);  // both resistors 10 % high
}

// Design A's run, then design B current: B's "Tol. analysis (max)" is
// refused with the name of the design the curves are of; once A closes the
// curves are gone for every design, a run on it or not.
TEST_F(tolerance_snapshot_curves, CurvesBelongToTheDesignTheyAreOf) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 2);
  Part(CT_RESISTOR, 8, 2, 0);
  draw.Finish();
  design.nickName = "Design A";
  TGenFilter other(ctx, false);
  other.nickName = "Design B";
  TolAnalysis tol;
  const ToleranceSnapshotCurves curves(tol);
  const int maxEntry = static_cast<int>(SnapshotSources(design, kSnapImpedanceMag).size()) - 3;
  const int otherMax = static_cast<int>(SnapshotSources(other, kSnapImpedanceMag).size()) - 3;
  const std::string noRun =
      "The tolerance analysis has no ended run to take: press Iterate in its window and let the run end.";
  EXPECT_EQ(SnapshotRefusal(design, kSnapImpedanceMag, maxEntry, &curves), noRun);

  TRandom random(1);
  tol.Start(design, random);
  EXPECT_EQ(curves.design(), nullptr);  // nothing to take during the run
  EXPECT_EQ(SnapshotRefusal(design, kSnapImpedanceMag, maxEntry, &curves), noRun);
  while (!tol.Step()) {
  }
  tol.Stop();
  EXPECT_EQ(curves.design(), &design);
  EXPECT_EQ(SnapshotRefusal(design, kSnapImpedanceMag, maxEntry, &curves), "");
  EXPECT_EQ(SnapshotRefusal(design, kSnapImpedanceMag, 0, &curves), "");  // "Combined" is the design's own

  SnapshotStore store;
  EXPECT_EQ(SnapshotRefusal(other, kSnapImpedanceMag, otherMax, &curves),
            "The tolerance analysis' curves are of \"Design A\", not of this design: iterate on this design, or "
            "make that one current, to take them.");
  EXPECT_EQ(TakeSnapshot(store, other, kSnapImpedanceMag, otherMax, {}, &curves, nullptr), nullptr);
  EXPECT_EQ(store.groups[kSnapImpedanceMag].count(), 0);

  // Another design closing changes nothing; A's own closing drops them.
  tol.DesignClosing(other);
  EXPECT_EQ(tol.resultsOf(), &design);
  tol.DesignClosing(design);
  EXPECT_EQ(tol.resultsOf(), nullptr);
  EXPECT_EQ(curves.count(), 0);
  EXPECT_EQ(tol.runIndex, 0);
  EXPECT_EQ(tol.impedanceMax[500], 0.0);
  EXPECT_EQ(SnapshotRefusal(other, kSnapImpedanceMag, otherMax, &curves), noRun);

  // Closing the design of a run in progress ends it untouched and drops its curves.
  tol.Start(design, random);
  tol.Step();
  tol.DesignClosing(design);
  EXPECT_FALSE(tol.running());
  EXPECT_EQ(tol.resultsOf(), nullptr);
  EXPECT_FALSE(tol.splLinear);
  EXPECT_EQ(curves.count(), 0);
}

}  // namespace

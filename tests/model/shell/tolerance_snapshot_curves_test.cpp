// The snapshots' view of the tolerance analysis: nothing to take before a
// run or while one is in progress, the three curves in dB after it.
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

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>

#include "core/support/pool.h"
#include "core/support/dpozefilt.h"

namespace {

TEST(DPoZeFilt, SetDefaultsRestoresTheDocumentedSettings) {
  TDPoZeFilt f(nullptr, nullptr, nullptr, nullptr);
  f.N_IIR = 30;
  f.N_CIRC = 65536;
  f.filterType = 0;
  f.active = false;
  f.scale = 0.5;
  f.delay = 1e-3;
  f.protNet = true;
  f.prot_NetFreq = 80;
  f.mapL = 2;
  f.mapR = 5;
  f.useIter = f.useAmpW = f.useDS = true;
  f.aCoeff[29] = 1;
  f.bCoeff[0] = 1;
  f.targetMag[0] = f.targetPhase[999] = f.achievedMag[5] = f.achievedPhase[7] = 1;
  f.Rres = 0.2;

  f.SetDefaults();
  EXPECT_EQ(f.N_IIR, 8);
  EXPECT_EQ(f.N_CIRC, 8192);
  EXPECT_EQ(f.filterType, 1);
  EXPECT_TRUE(f.active);
  EXPECT_EQ(f.scale, 1.0);
  EXPECT_EQ(f.delay, 0.0);
  EXPECT_FALSE(f.protNet);
  EXPECT_EQ(f.prot_NetFreq, 500);
  EXPECT_EQ(f.mapL, 0);
  EXPECT_EQ(f.mapR, 0);
  EXPECT_FALSE(f.useIter || f.useAmpW || f.useDS);
  auto zero = [](const auto& a) { return std::all_of(a.begin(), a.end(), [](double v) { return v == 0; }); };
  EXPECT_TRUE(zero(f.aCoeff) && zero(f.bCoeff));
  EXPECT_TRUE(zero(f.targetMag) && zero(f.targetPhase) && zero(f.achievedMag) && zero(f.achievedPhase));
  EXPECT_EQ(f.Rres, 0.2) << "cable values belong to the driver, not to the defaults";
}

TEST(DPoZeFilt, CurvesShowTheirArraysUnderTheOwnersName) {
  TDPoZeFilt f(nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(f.isFree);
  EXPECT_EQ(f.curveTargetMag.data, f.targetMag.data());
  EXPECT_EQ(f.curveAchievedPhase.data, f.achievedPhase.data());
  EXPECT_EQ(f.curveTargetPhase.pen, (TPen{COLOR_RED, PS_SOLID, 3}));
  EXPECT_EQ(f.curveAchievedPhase.pen, (TPen{COLOR_BLUE, PS_DOT, 1}));
  EXPECT_EQ(f.curveAchievedMag.pen.style, PS_DOT);
  EXPECT_EQ(f.curveTargetMag.layer, 3);

  f.SetCurveNames("Woofer");
  EXPECT_EQ(f.curveTargetMag.name, "Woofer, target");
  EXPECT_EQ(f.curveTargetPhase.name, "Woofer, target");
  EXPECT_EQ(f.curveAchievedMag.name, "Woofer, achieved");
  EXPECT_EQ(f.curveAchievedPhase.name, "Woofer, achieved");
}

TEST(DPoZeFilt, BorrowsItsBigBuffersFromThePoolItIsGiven) {
  TDPoZeFilt alone(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(alone.partitionSpectra, nullptr);
  EXPECT_EQ(alone.partitionSlot, -1);

  TDPoZeFiltList pool;
  TComplex a[1] = {}, b[1] = {};
  TDPoZeFilt bound(nullptr, a, b, &pool);
  EXPECT_EQ(bound.targetA, a);
  EXPECT_EQ(bound.targetB, b);
  EXPECT_EQ(bound.partitionSlot, 0);
  EXPECT_EQ(bound.inputSlot, 1);
}

}  // namespace

// The optimizer's target, response and error on synthetic curves.
#include "tools/optimizer/net_opt_objective.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fake_response_source.h"

namespace {

// Checks the target, crossover and error arithmetic of the optimizer against values worked out by
// hand. ComputeResponse turns the source's radiators into the summed level and the crossovers
// found, ComputeTarget fills the target curves, and ComputeError compares the two. Several tests
// write those arrays directly and call ComputeError alone, to isolate one term. ComputeError also
// writes into the settings, such as a crossover point's level window.
class Objective : public testing::Test {
 protected:
  Objective() { s.netOptTo = NetOptTarget::DriverOutput; }
  // The source's constructor sets the program-wide point count and frequency step, which would
  // otherwise carry over into later tests.
  void TearDown() override { ResetGlobals(); }
  FakeResponseSource src{20, 20000, 1000, true};
  // Declared after src, since it is constructed from it.
  NetOptObjective obj{src};
  NetOptSettings s;
};

// Second-order Linkwitz-Riley halves at 1 kHz cross at -6.02 dB.
TEST_F(Objective, LinkwitzRileyPairCrossesAt1kHz) {
  src.AddRadiator([](double f) { TComplex s(0, f / 1000); return 1.0 / ((1.0 + s) * (1.0 + s)); });
  // The minus sign puts both halves in phase: at 1 kHz s = j and each is 1/(2j), magnitude 0.5 or
  // -6.02 dB. Their sum reduces to (1 - s)/(1 + s).
  src.AddRadiator([](double f) { TComplex s(0, f / 1000); return -s * s / ((1.0 + s) * (1.0 + s)); });
  obj.ComputeResponse(s, 0);
  ASSERT_EQ(obj.xoCount, 1);
  const double step = src.f[1] / src.f[0];
  EXPECT_LT(std::fabs(std::log(obj.xoFound[0].f / 1000)), std::log(step));
  EXPECT_NEAR(obj.xoFound[0].level, -6.02, 0.01);
  // The sum of the two halves is an allpass: 0 dB.
  EXPECT_NEAR(obj.summed[500], 0, 1e-9);
}

TEST_F(Objective, IdenticalDriversCrossAtTheFirstPoint) {
  // Equal levels make the difference zero from the start, and that already counts as a crossing.
  for (int k = 0; k < 2; ++k) src.AddRadiator([](double f) { return TComplex(0.5 + f * 1e-5, 0); });
  obj.ComputeResponse(s, 0);
  ASSERT_EQ(obj.xoCount, 1);
  EXPECT_EQ(obj.xoFound[0].f, src.f[0]);
  EXPECT_DOUBLE_EQ(obj.xoFound[0].level, src.radiatorLevel(0, 0));
}

TEST_F(Objective, APairThatNeverChangesSignCrossesBetweenTheLastTwoPoints) {
  src.AddRadiator([](double) { return TComplex(1.0, 0); });
  src.AddRadiator([](double) { return TComplex(0.9, 0); });  // 0.9 dB below
  obj.ComputeResponse(s, 0);
  // One crossover is still reported although the levels stay apart, so a count of 1 does not prove
  // a real crossing.
  ASSERT_EQ(obj.xoCount, 1);
  EXPECT_GT(obj.xoFound[0].f, src.f[998]);
  EXPECT_LT(obj.xoFound[0].f, src.f[999]);
}

TEST_F(Objective, CrossoverPenaltyOutsideTheWindow) {
  s.incl = {1e6, 2e6};  // no included point: the fit term is 0
  s.xoPoint[0].inUse = true;
  s.xoPoint[0].f_ = 1000;
  s.xoPoint[0].fTol = 0.1;
  obj.xoCount = 1;
  // The window is 900 to 1100 Hz; 1110 and 890 lie 10 Hz outside it and cost the same.
  const struct { double f, added; } rows[] = {{1110, 8.61}, {1050, 0}, {890, 8.61}};
  for (const auto& row : rows) {
    obj.xoFound[0] = {row.f, 0};
    EXPECT_NEAR(obj.ComputeError(s), row.added, 1e-9) << row.f;
    EXPECT_TRUE(obj.xoInUse);
  }
}

TEST_F(Objective, APointAboveTheGridTakesTheLastIndex) {
  s.xoPoint[0].inUse = true;
  s.xoPoint[0].f_ = 30000;
  s.levelLock = true;
  obj.target.fill(0);
  obj.target[999] = -4;
  obj.ComputeError(s);
  // With the level locked, the window sits 6 dB below the target: -4 - 6 = -10.
  EXPECT_DOUBLE_EQ(s.xoPoint[0].levelHigh, -10);
  EXPECT_DOUBLE_EQ(s.xoPoint[0].levelLow, -10);
}

TEST_F(Objective, NoIncludedPointGivesZero) {
  s.incl = {1e6, 2e6};
  obj.summed.fill(3);
  // An average over no points must not become a division by zero.
  EXPECT_EQ(obj.ComputeError(s), 0);
  EXPECT_EQ(s.level_, 0);
}

TEST_F(Objective, MinimumImpedanceOnlyWhenSetAndNeverInImpedanceMode) {
  src.z.assign(1000, 2.0);
  obj.summed.fill(1);
  obj.target.fill(0);
  s.levelLock = true;  // E = 1 from the fit
  EXPECT_DOUBLE_EQ(obj.ComputeError(s), 1.0);
  s.zMin = {0, 20, 20000};
  EXPECT_DOUBLE_EQ(obj.ComputeError(s), 1.0);
  // The next grid point is near 20.14 Hz; the first falls short by 2.5 - 2 = 0.5, which is added
  // to the fit's 1.
  s.zMin = {2.5, 20, 20.05};  // only the first point lies in the range
  EXPECT_DOUBLE_EQ(obj.ComputeError(s), 1.5);
  s.netOptTo = NetOptTarget::Impedance;
  s.xoPoint[0].inUse = true;
  obj.xoCount = 0;
  EXPECT_DOUBLE_EQ(obj.ComputeError(s), 1.0);
  EXPECT_FALSE(obj.xoInUse);
}

TEST_F(Objective, PhaseDifferencesAreReducedBy180) {
  s.incl = {1e6, 2e6};
  s.levelLock = true;
  s.phase.enable_ = true;
  s.phase.precedence = 1;
  s.xoPoint[0].inUse = true;  // a penalty of 8.61 to scale
  obj.xoCount = 1;
  obj.xoFound[0] = {1110, 0};
  // 180 is subtracted, not a full turn: 350 counts as 170, where wrapping would give 10.
  for (auto [difference, counted] : {std::pair{190.0, 10.0}, std::pair{350.0, 170.0}}) {
    obj.phaseTarget.fill(difference);
    obj.responsePhase.fill(0);
    EXPECT_NEAR(obj.ComputeError(s), 8.61 * (1 + counted), 1e-9) << difference;
  }
}

TEST_F(Objective, ImpedanceModeFitsMagnitudeAndWeightedPhase) {
  s.netOptTo = NetOptTarget::Impedance;
  s.targetZOptPhase = true;
  s.targetZOptPhasePrecedence = 0.51;
  obj.target.fill(8);
  obj.summed.fill(6);
  obj.phaseTarget.fill(10);
  obj.responsePhase.fill(30);
  // Magnitude differs by 2 and phase by 20 degrees; the precedence of 0.51 weighs as 0.5, so the
  // error is 12.
  EXPECT_NEAR(obj.ComputeError(s), 2 + 0.5 * 20, 1e-12);
  EXPECT_EQ(obj.targetShown[0], 8);
}

TEST_F(Objective, PhaseTargetWrapsTheExcessDelay) {
  s.phase.enable_ = true;
  s.phase.delay = 1e-3;
  obj.ComputeTarget(s);
  for (int i : {0, 300, 700, 999}) {
    // At 20 Hz the 1 ms delay gives -7.2 degrees; at 20 kHz it gives -7200, twenty whole turns,
    // which wraps to 0.
    double expected = std::remainder(-360 * 1e-3 * src.f[i], 360.0);
    EXPECT_NEAR(obj.phaseTarget[i], expected, 1e-9) << i;
    EXPECT_LE(std::fabs(obj.phaseTarget[i]), 180.0);
  }
}

TEST_F(Objective, HighPassOfOrderZeroAddsNothing) {
  // Order 0 must switch the high-pass off whatever alignment is still set.
  for (std::uint8_t align : {0, 1, 2}) {
    s.hp.order = 0;
    s.hp.align = align;
    s.slope = 0;
    obj.ComputeTarget(s);
    for (int i = 0; i < 1000; i += 111) EXPECT_EQ(obj.target[i], 0) << int(align);
  }
}

}  // namespace

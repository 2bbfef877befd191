// The pass' group of transfer-function blocks: the common fc-multiplier step
// of the low- and high-pass kinds, the per-row walks with one factor for
// probe and walk, and the pole-zero radii's steps relative to their distance
// from 1. The factors are drawn from a generator seeded like the search's.
#include <gtest/gtest.h>

#include <cmath>

#include "../tolerance/tolerance_fixture.h"
#include "core/document/program_values.h"
#include "core/support/random.h"
#include "dsp/gs_block.h"
#include "tools/optimizer/net_opt_objective.h"
#include "tools/optimizer/net_opt_search.h"
#include "tools/optimizer/net_opt_source.h"

namespace {

constexpr std::uint32_t kSeed = 5;

// Generator -> block -> 8 ohm; the transfer function is the block's output
// over the generator. Nothing else is marked, so the block's rows draw the
// pass' first random numbers.
class FilterBlockSearch : public ToleranceDesign {
 protected:
  FilterBlockSearch() {
    ctx.optimizerShown = true;
    s.netOptTo = NetOptTarget::TransferFunction;
    s.levelLock = true;
  }
  void TearDown() override { ResetGlobals(); }

  TGsComponent* Block(int kind) {
    Generator(1);
    block = draw.Add<TGsComponent>(CT_GS);
    draw.Join(block, {1, 2});
    Part(CT_RESISTOR, 8, 2, 0, false);
    block->data[0].gsType = kind;
    block->SelectKind();
    block->optM = true;
    block->data[0].gain.opt = false;
    return block;
  }
  // One pass with the block as its only marked component.
  void Pass() {
    draw.Finish();
    design.tfNum = {0, SchematicBuilder::NodeOf(block, 2)};
    design.tfDen = {0, 1};
    design.Simulate(true);
    DesignResponseSource source(design);
    NetOptObjective objective(source);
    TRandom random(kSeed);
    NetOptSearch search(design, objective, random);
    search.running = true;
    objective.ComputeTarget(s);
    search.Iterate(s);
  }
  // The k-th draw of the search's generator.
  static double Draw(int k) {
    TRandom random(kSeed);
    int r = 0;
    for (int i = 0; i <= k; ++i) r = random.Next();
    return r;
  }
  // log(ratio) / log(c): how many factors c lie between two values.
  static double Steps(double ratio, double c) { return std::log(ratio) / std::log(c); }

  NetOptSettings s;
  TGsComponent* block = nullptr;
};

// A fourth-order low-pass at 1000/1500 Hz whose common factor is marked:
// every fc and fcMult move by one factor c (the first draw) towards the
// target's corner, written past the rows' limits. The fc rows, though
// marked, do not walk on their own after it; the marked Q rows do, each a
// whole number of its own factor.
class CommonFactor : public FilterBlockSearch, public testing::WithParamInterface<double> {};

TEST_P(CommonFactor, MovesEveryFrequencyTogether) {
  const double targetFc = GetParam();
  Block(0);
  LpHp::TCData& d = block->lpHp.data[0];
  d.N = 4;
  d.fc[0].val = 1000;
  d.fc[1].val = 1500;
  d.fc[0].maxVal = d.fc[1].maxVal = 1500;
  d.fc[0].minVal = d.fc[1].minVal = 1000;
  for (TComp& fc : d.fc) fc.opt = true;
  for (TComp& q : d.q) q.opt = true;
  d.q[0].val = 0.54;
  d.q[1].val = 1.31;
  d.useFcMult = true;
  d.fcMult = 1000;
  block->lpHp.optFcMult = true;
  s.lp = {.fc = targetFc, .order = 4, .align = kAlignButterworth};
  s.hp.order = 0;
  Pass();
  const double c = 1 + Draw(0) * 2 * s.stepSize / 32767;
  EXPECT_NEAR(d.fcMult / 1000, targetFc > 1000 ? c : 1 / c, 1e-12);
  EXPECT_NEAR(d.fc[0].val / 1000, d.fcMult / 1000, 1e-12);
  EXPECT_NEAR(d.fc[1].val / 1500, d.fcMult / 1000, 1e-12);
  const double q0Steps = Steps(d.q[0].val / 0.54, 1 + Draw(1) * 2 * s.stepSize / 32767);
  EXPECT_NEAR(q0Steps, std::round(q0Steps), 1e-6);
  EXPECT_LE(std::abs(std::round(q0Steps)), NetOptSearch::kWalkSteps);
  const double q1Steps = Steps(d.q[1].val / 1.31, 1 + Draw(2) * 2 * s.stepSize / 32767);
  EXPECT_NEAR(q1Steps, std::round(q1Steps), 1e-6);
  // Something walked: the Q rows are in the pass.
  EXPECT_TRUE(d.q[0].val != 0.54 || d.q[1].val != 1.31);
}

INSTANTIATE_TEST_SUITE_P(TargetBelowAndAbove, CommonFactor, testing::Values(500.0, 2000.0));

// Without the common factor each marked row walks on its own, probe and
// walk with the same factor (the row's own draw): the fc row ends a whole
// number of factors from where it was; the unmarked Q row stays.
TEST_F(FilterBlockSearch, EachMarkedRowWalksWithOneFactor) {
  Block(0);
  LpHp::TCData& d = block->lpHp.data[0];
  d.N = 2;
  d.fc[0].val = 1000;
  d.q[0].val = 0.7071;
  for (TComp& q : d.q) q.opt = false;
  d.useFcMult = true;
  d.fcMult = 1000;
  block->lpHp.optFcMult = false;
  s.lp = {.fc = 1400, .order = 2, .align = kAlignButterworth};
  s.hp.order = 0;
  Pass();
  const double c = 1 + Draw(0) * 2 * s.stepSize / 32767;
  const double steps = Steps(d.fc[0].val / 1000, c);
  EXPECT_NEAR(steps, std::round(steps), 1e-6);
  EXPECT_NE(std::round(steps), 0);
  EXPECT_LE(std::abs(std::round(steps)), NetOptSearch::kWalkSteps);
  EXPECT_GT(d.fc[0].val, 1000);  // towards the target's corner
  EXPECT_EQ(d.q[0].val, 0.7071);
  EXPECT_EQ(d.fcMult, 1000);
}

// A pole-zero block: a marked radius takes steps of
// c = 1 + r (|1 - v| + 1e-6) 2 stepSize / 32767, so a radius near 1 moves
// only a little; a marked frequency row takes the ordinary factor.
TEST_F(FilterBlockSearch, PoleZeroRadiiStepByTheirDistanceFromOne) {
  Block(10);
  PoleZeroD::TCData& d = block->poleZeroD.data[0];
  for (TComp& p : d.F) p.opt = false;
  for (TComp& p : d.r) p.opt = false;
  d.F[0].val = 0.02;
  d.r[0].val = 0.95;
  d.r[0].opt = true;
  d.F[1].val = 0.1;
  d.F[1].opt = true;
  const double radius1 = d.r[1].val;
  s.lp = {.fc = 1000, .order = 2, .align = kAlignButterworth};
  s.hp.order = 0;
  Pass();
  // Row 2 (radius 0) draws first, then row 3 (frequency 1).
  const double cRadius = 1 + Draw(0) * (std::abs(1 - 0.95) + 1e-6) * 2 * s.stepSize / 32767;
  const double radiusSteps = Steps(d.r[0].val / 0.95, cRadius);
  EXPECT_NEAR(radiusSteps, std::round(radiusSteps), 1e-6) << d.r[0].val;
  EXPECT_LE(std::abs(std::round(radiusSteps)), NetOptSearch::kWalkSteps);
  EXPECT_NE(d.r[0].val, 0.95);
  const double cFreq = 1 + Draw(1) * 2 * s.stepSize / 32767;
  const double freqSteps = Steps(d.F[1].val / 0.1, cFreq);
  EXPECT_NEAR(freqSteps, std::round(freqSteps), 1e-6) << d.F[1].val;
  EXPECT_NE(d.F[1].val, 0.1);
  // The unmarked rows stay.
  EXPECT_EQ(d.F[0].val, 0.02);
  EXPECT_EQ(d.r[1].val, radius1);
}

}  // namespace

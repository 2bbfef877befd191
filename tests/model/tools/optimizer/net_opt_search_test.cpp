// The optimizer's search: the walk, the two-sided rules, the pass counter,
// quiet singular trials and limit alarms.
#include "tools/optimizer/net_opt_search.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../tolerance/tolerance_fixture.h"
#include "core/components/component_array.h"
#include "core/support/random.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/box_volume_lock.h"
#include "fake_response_source.h"
#include "tools/optimizer/net_opt_objective.h"

namespace {

// The error of each evaluation comes from a script: the transfer function
// is set to it at every solve, the target is 0 and the level locked.
class ScriptedWalk : public testing::Test {
 protected:
  ScriptedWalk() {
    s.netOptTo = NetOptTarget::TransferFunction;
    s.levelLock = true;
    src.onSolve = [this] {
      // A solve past the end of the script answers 100, which is worse than any finite scripted
      // value, so a step the test did not plan for loses and the walk turns back.
      const double e = next < errors.size() ? errors[next] : 100.0;
      // An infinite entry stands for a singular matrix at that solve.
      src.singular = std::isinf(e);
      // The same value at every frequency against a target of 0 makes the error equal to the
      // script's number, so the tests can compare it exactly.
      src.tf.assign(src.f.size(), e);
      ++next;
    };
  }
  void TearDown() override { ResetGlobals(); }
  // The walk reads and writes the fixture's value through these two functions. Each write is also
  // logged in sets, so a test can count the moves and see their order. The direction is passed by
  // address and so carries over from one walk to the next.
  NetOptWalkTarget Target() {
    return {[this] { return value; }, [this](double v) { value = v; sets.push_back(v); }, &up, 0};
  }

  FakeResponseSource src{20, 20000, 100, true};
  NetOptObjective obj{src};
  NetOptSettings s;
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TRandom random{7};
  // Built from design, obj and random, so it has to be declared after them: members are
  // constructed in the order they are declared.
  NetOptSearch search{design, obj, random};
  std::vector<double> errors;
  std::size_t next = 0;
  double value = 1.0;
  bool up = true;
  std::vector<double> sets;
};

TEST_F(ScriptedWalk, AFirstStepThatFailsKeepsTheProbe) {
  // The start value 1.0 is not solved. The probe at 1.1 gives 5, the step down gives 6, and the
  // walk writes 1.1 back: three writes for two solves.
  errors = {5, 6};
  const double best = search.Walk(s, Target(), 1.1);
  EXPECT_DOUBLE_EQ(best, 5);
  EXPECT_DOUBLE_EQ(value, 1.1);  // the probe, up
  ASSERT_EQ(sets.size(), 3u);    // probe, step, back
  EXPECT_LT(sets[1], sets[0]);   // the walk went the other way
  EXPECT_FALSE(up);              // the direction flips
}

TEST_F(ScriptedWalk, TenImprovingStepsKeepTheTenth) {
  // The probe gives 20 and each of ten steps is better by 1, down to 10. That makes 11 writes and
  // no step back, because the last step is the best one. An eleventh step would have solved at 100
  // and added more writes.
  errors = {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10};
  const double best = search.Walk(s, Target(), 1.1);
  EXPECT_DOUBLE_EQ(best, 10);
  ASSERT_EQ(sets.size(), 11u);
  EXPECT_DOUBLE_EQ(value, sets.back());
}

TEST_F(ScriptedWalk, TheDirectionAlternates) {
  // An equal error does not count as better. Each walk uses two entries of the script, so the four
  // walks use 8 of the 40.
  errors.assign(40, 1.0);  // never better: probe, one step, back
  for (int k = 0; k < 4; ++k) {
    const bool before = up;
    search.Walk(s, Target(), 1.1);
    EXPECT_NE(up, before);
  }
}

TEST_F(ScriptedWalk, ASingularTrialIsNeverKeptAndAlarmsOncePerPass) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each walk takes two entries: its probe gives 5 and its step is singular. Both walks meet the
  // singular matrix, yet the list ends up with one alarm.
  errors = {5, inf, 5, inf};
  search.Walk(s, Target(), 1.1);
  EXPECT_DOUBLE_EQ(value, 1.1);
  search.Walk(s, Target(), 1.1);
  ASSERT_EQ(search.alarms.size(), 1u);
  EXPECT_EQ(search.alarms[0], "Singular matrix, make sure that circuit schematic is OK");
}

TEST_F(ScriptedWalk, TwoSidedTrialKeepsTheBetterStepEvenWhenWorse) {
  // The first error belongs to 1.5 and the second to 0.5. With 2 and 5 the step to 1.5 stays; a
  // tie, as with 3 and 3, goes to 0.5. The start value 1.0 is not among the candidates, so one of
  // the two steps is kept however large its error.
  const struct { double up, down, kept; } rows[] = {{2, 5, 1.5}, {5, 2, 0.5}, {3, 3, 0.5}, {9, 9, 0.5}};
  for (const auto& row : rows) {
    errors = {row.up, row.down};
    // Rewinds the script, or the second row would read past its two entries and get 100 for both
    // steps.
    next = 0;
    value = 1.0;
    const double best = search.TwoSided(s, [this](double v) { value = v; }, 1.5, 0.5, 0);
    EXPECT_DOUBLE_EQ(value, row.kept) << row.up << " " << row.down;
    EXPECT_DOUBLE_EQ(best, std::min(row.up, row.down));
  }
}

// Negative interference reads the drivers' levels: the pass keeps the
// quick mode off at every solve.
TEST_F(ScriptedWalk, NegativeInterferenceKeepsFullSimulation) {
  s.netOptTo = NetOptTarget::DriverOutput;
  s.negInterference = true;
  src.AddRadiator([](double) { return TComplex(1, 0); });
  search.Iterate(s);
  // The loop below passes on an empty list, so at least one solve has to be on record first.
  ASSERT_FALSE(src.quickAtSolve.empty());
  for (bool quick : src.quickAtSolve) EXPECT_FALSE(quick);
  s.negInterference = false;
  src.quickAtSolve.clear();
  search.Iterate(s);
  for (bool quick : src.quickAtSolve) EXPECT_TRUE(quick);
  // The quick mode is global: it was on during the solves of this pass and must be off again once
  // the pass returns.
  EXPECT_FALSE(IsQuickSimulation());
}

// Passive parts on a drawn circuit.
class PassiveSearch : public ToleranceDesign {
 protected:
  PassiveSearch() {
    ctx.optimizerShown = true;
    s.netOptTo = NetOptTarget::TransferFunction;
  }
  void TearDown() override { ResetGlobals(); }
  TPassiveComponent* Marked(int type, double value, int a, int b) {
    TPassiveComponent* part = Part(type, value, a, b, false);
    part->optM = true;
    return part;
  }
  // Set load before calling this, since its node becomes the numerator's second node. The
  // denominator is taken between node 0 and node 1, where the tests place the generator.
  void Build() {
    draw.Finish();
    design.tfNum = {0, SchematicBuilder::NodeOf(load, 1)};
    design.tfDen = {0, 1};
    design.Simulate(true);
  }
  NetOptSettings s;
  TPassiveComponent* load = nullptr;
};

TEST_F(PassiveSearch, ThePassCounterStartsThePartsLater) {
  Generator(1);
  TPassiveComponent* r1 = Marked(CT_RESISTOR, 8, 1, 2);
  load = Marked(CT_CAPACITOR, 10e-6, 2, 0);
  Build();
  DesignResponseSource source(design);
  NetOptObjective obj(source);
  TRandom random(3);
  NetOptSearch search(design, obj, random);
  search.running = true;
  obj.ComputeTarget(s);
  std::vector<int> counters;
  int firstVaried = 0, secondVaried = 0;
  for (int pass = 0; pass < 8; ++pass) {
    const double a = r1->current().val, b = load->current().val;
    search.Iterate(s);
    counters.push_back(search.passCounter);
    firstVaried += r1->current().val != a;
    secondVaried += load->current().val != b;
  }
  // The counter goes up by one and wraps from 3 to 0, and a pass varies the parts from that
  // position on. The resistor at position 0 moves only when the counter is 0, in passes 4 and 8.
  // The capacitor at position 1 moves at 0 and 1, in passes 1, 4, 5 and 8.
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
  EXPECT_EQ(firstVaried, 2);   // 1 pass in 4
  EXPECT_EQ(secondVaried, 4);  // 2 passes in 4
}

TEST_F(PassiveSearch, AValueAtItsLimitIsAnAlarm) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 2, false);
  load = Marked(CT_CAPACITOR, 1e-6, 2, 0);
  // The limit equals the present value, so any step up goes past it.
  load->current().maxVal = 1e-6;
  Build();
  DesignResponseSource source(design);
  NetOptObjective obj(source);
  TRandom random(3);
  NetOptSearch search(design, obj, random);
  search.running = true;
  search.passCounter = 3;      // the next pass starts at position 0
  search.partStepUp[1] = true;  // the capacitor's probe goes up
  obj.ComputeTarget(s);
  search.Iterate(s);
  bool found = false;
  // Searching for the text lets the pass raise other alarms without failing the test.
  for (const std::string& alarm : search.alarms) found = found || alarm == "C1 reached upper limit";
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

TEST(LockedBoxes, TheOthersTakeUpTheChangeInEqualParts) {
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  std::vector<TBoxComponent*> boxes;
  for (double litres : {10.0, 20.0, 30.0}) {
    auto* box = static_cast<TBoxComponent*>(CreateComponent(CT_BOX, &design));
    design.components.Append(box);
    box->current().V.val = litres / 1000;
    box->lockSumVolume = true;
    boxes.push_back(box);
  }
  design.components.Rebuild();
  // Taken before the first box changes: this is the sum the other boxes have to restore.
  const double total = LockedBoxVolume(design);
  EXPECT_NEAR(total, 0.06, 1e-15);
  // The box grows from 10 to 12 litres, so the other two give up 1 litre each: 20 becomes 19 and
  // 30 becomes 29. Shares in proportion to size would have been 0.8 and 1.2 litres.
  boxes[0]->current().V.val = 0.012;
  RebalanceLockedBoxes(design, *boxes[0], total);
  EXPECT_NEAR(boxes[1]->current().V.val, 0.019, 1e-15);
  EXPECT_NEAR(boxes[2]->current().V.val, 0.029, 1e-15);
  EXPECT_NEAR(LockedBoxVolume(design), 0.06, 1e-15);
}

}  // namespace

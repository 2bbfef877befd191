// Kinds the optimizer has never heard of, registered by the test as a
// subsystem registers its kinds: each says in which group of a pass its
// values move, how they move and how they snap when a run stops
// (TComponentBase::optimizerStage, MoveOptimizerValues,
// SnapOptimizerValues). A kind whose HasOptimizerValues answered true
// passed the start check and was never moved: the search went by kind ids.
#include <gtest/gtest.h>

#include <cmath>

#include "../tolerance/tolerance_fixture.h"
#include "core/components/component_array.h"
#include "core/components/component_kinds.h"
#include "core/document/program_values.h"
#include "core/support/random.h"
#include "tools/optimizer/net_opt_run.h"

namespace {

constexpr int kPartType = 247;  // ids no file and no subsystem uses
constexpr int kProcessorType = 248;

// A circuit part with one value the pass walks by random factors, in the
// direction of its place among the circuit parts.
class StandInPart : public TComponentBase {
 public:
  explicit StandInPart(TGenFilter* owner) : TComponentBase(kPartType, 2, 6, owner) {}
  OptimizerStage optimizerStage() const override { return OptimizerStage::Parts; }
  void MoveOptimizerValues(OptimizerMoves& moves) override {
    moves.Walk([this] { return value; }, [this](double v) { value = v; }, moves.PartDirection(), moves.NewFactor());
  }
  double value = 10;
};

// A processor whose value moves in steps of 0.5 and snaps to whole numbers.
class StandInProcessor : public TComponentBase {
 public:
  explicit StandInProcessor(TGenFilter* owner) : TComponentBase(kProcessorType, 2, 6, owner) {}
  OptimizerStage optimizerStage() const override { return OptimizerStage::Processors; }
  void MoveOptimizerValues(OptimizerMoves& moves) override {
    moves.DeviceTrial(value, [](double v, bool up) { return up ? v + 0.5 : v - 0.5; }, [this] { ++computed; });
  }
  void SnapOptimizerValues() override { value = std::round(value); }
  double value = 1.25;
  int computed = 0;
};

class StandInOptimizerKinds : public ToleranceDesign {
 protected:
  static void SetUpTestSuite() {
    RegisterKind(kPartType, [](TGenFilter* owner) -> TComponentBase* { return new StandInPart(owner); }, {});
    RegisterKind(kProcessorType, [](TGenFilter* owner) -> TComponentBase* { return new StandInProcessor(owner); },
                 {});
  }
  StandInOptimizerKinds() { ctx.optimizerShown = true; }
  void TearDown() override {
    SetFreqStep(1);
    SetQuickSimulation(false);
  }

  // A generator, 8 ohm and 1 uF in series, and the stand-ins beside them.
  void Build() {
    Generator(1);
    Part(CT_RESISTOR, 8, 1, 2, false);
    Part(CT_CAPACITOR, 1e-6, 2, 0, false);
    draw.Finish();
    part = dynamic_cast<StandInPart*>(CreateBuiltKind(kPartType, &design));
    processor = dynamic_cast<StandInProcessor*>(CreateBuiltKind(kProcessorType, &design));
    ASSERT_NE(part, nullptr);
    ASSERT_NE(processor, nullptr);
    design.components.Append(part);
    design.components.Append(processor);
    design.components.Rebuild();
    design.Simulate(true);
  }

  NetOptSettings s;
  TRandom random{5};
  StandInPart* part = nullptr;
  StandInProcessor* processor = nullptr;
};

TEST_F(StandInOptimizerKinds, APassMovesTheirValuesAndStopSnapsThemAsTheySay) {
  Build();
  EXPECT_TRUE(part->HasOptimizerValues());
  EXPECT_TRUE(processor->HasOptimizerValues());
  EXPECT_TRUE(NetOptRun::StartRefusal(design).starts_with("Nothing to optimize: mark parts"));
  part->optM = processor->optM = true;
  EXPECT_EQ(NetOptRun::StartRefusal(design), "");
  NetOptRun run(design, random);
  ASSERT_TRUE(run.Start(s));
  // Four passes: the pass counter reaches the part's place (the third
  // circuit part) in three of them.
  for (int k = 0; k < 4; ++k) run.Pass(s);
  EXPECT_NE(part->value, 10);
  EXPECT_GT(processor->computed, 0);
  // Steps of 0.5 from 1.25.
  EXPECT_EQ(std::fmod(processor->value - 1.25, 0.5), 0);
  run.Stop(s);
  EXPECT_EQ(processor->value, std::round(processor->value));
}

// An unmarked part keeps its values, and nothing snaps them.
TEST_F(StandInOptimizerKinds, UnmarkedTheyStayAsTheyAre) {
  Build();
  NetOptRun run(design, random);
  ASSERT_TRUE(run.Start(s));
  for (int k = 0; k < 4; ++k) run.Pass(s);
  run.Stop(s);
  EXPECT_EQ(part->value, 10);
  EXPECT_EQ(processor->value, 1.25);
  EXPECT_EQ(processor->computed, 0);
}

}  // namespace

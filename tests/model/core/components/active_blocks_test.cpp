// The signal blocks: generator, op-amp, summers, delay and gain.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <sstream>

#include "core/circuit/complex_ops.h"
#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/components/active_generator.h"
#include "core/components/active_opamp.h"
#include "core/components/active_summer.h"
#include "core/settings/gen_settings.h"
#include "core/support/pool.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "part_section_io.h"
#include "core/document/number_text.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"

namespace {

// These tests mostly work on single parts without a solver: they set nodeOfPin and currentIndex by
// hand and pass PostSolve a made-up result, laid out as ground in slot 0, then the nodes, then the
// extra currents.
class ActiveBlocks : public testing::Test, protected PartsFixtureBase {};

// --- results ------------------------------------------------------------

TEST_F(ActiveBlocks, NewBlockSeesOneOhmAndNamesItsCurves) {
  auto* gen = Add<TGeneratorComponent>(CT_GENERATOR);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(gen->zMag[i], 1.0);
    ASSERT_EQ(gen->zCurvePhase->Values()[i], 0.0);
  }
  EXPECT_EQ(gen->nickName, "Generator 1");
  EXPECT_EQ(gen->zCurveMag->name, "Generator 1");
  EXPECT_EQ(gen->zCurvePhase->name, "Generator 1");
  EXPECT_EQ(gen->cCurve->name, "---");
  // Compares addresses, not numbers: the curve reads the block's own array, so whatever PostSolve
  // writes there is what the curve shows.
  EXPECT_EQ(gen->cCurve->Values(), gen->iMag);
  EXPECT_EQ(gen->zCurveMag->Values(), gen->zMag);
  for (TCurve* curve : {gen->cCurve, gen->zCurveMag, gen->zCurvePhase}) EXPECT_EQ(curve->layer, 2);
  EXPECT_EQ(gen->rot, 1);
  EXPECT_TRUE(gen->showz);
  EXPECT_TRUE(gen->combineZ);
  EXPECT_EQ(Add<TOPComponent>(CT_OPAMP)->nickName, "OP 1");
  EXPECT_EQ(Add<TGainComponent>(CT_GAIN)->nickName, "G1");
}

TEST_F(ActiveBlocks, BlocksGiveTheirArraysBackToThePool) {
  const int realBefore = ctx.pool().realArrayCount();
  // Made directly and not through Add, so the test owns the block and can delete it.
  auto* gain = CreateComponent(CT_GAIN, &design);
  const int realLent = ctx.pool().realArrayCount();
  EXPECT_EQ(realLent - realBefore, 3);
  delete gain;
  delete CreateComponent(CT_GAIN, &design);  // takes the given-back arrays
  // The count is of arrays made, not of arrays on loan, so it stays level when the second block
  // reuses what the first gave back. A block that kept its arrays would push it up by another
  // three.
  EXPECT_EQ(ctx.pool().realArrayCount(), realLent);
}

TEST_F(ActiveBlocks, GeneratorIntoEightOhmsAtEveryPoint) {
  auto* gen = Add<TGeneratorComponent>(CT_GENERATOR);
  gen->val = 2;
  EXPECT_EQ(gen->VoltageText(), "2.000V");
  // Stands in for a rebuild: pin 1 reads slot 1 of the result, the 2 V, and the current comes from
  // slot 2.
  gen->nodeOfPin[1] = 1;
  gen->currentIndex = 2;
  // The solver's current flows from the node into the source: -V/R.
  const TComplex result[] = {0.0, 2.0, -0.25};
  for (int i = 0; i < GetFreqPointCount(); ++i) gen->PostSolve(result, i);
  for (int i = 0; i < GetFreqPointCount(); ++i) {
    ASSERT_DOUBLE_EQ(gen->zMag[i], 8.0) << i;
    ASSERT_DOUBLE_EQ(gen->zCurvePhase->Values()[i], 0.0) << i;
    // The magnitude of the current drops the solver's sign: -0.25 A is stored as 0.25.
    ASSERT_DOUBLE_EQ(gen->iMag[i], 0.25) << i;
    ASSERT_EQ(gen->workArray[i], TComplex(8.0, 0.0)) << i;
  }
  EXPECT_EQ(gen->outputNode, 1);
}

TEST_F(ActiveBlocks, PostSolveReadsTheOutputPinOfEachBlock) {
  // Result: node 1 = 1 V, node 2 = 2j V, node 3 = -3 V, extra 4 = 0.5 A.
  const TComplex result[] = {0.0, 1.0, {0.0, 2.0}, -3.0, 0.5};
  struct Case {
    int type;
    int outputPin;
    TComplex z;
  } cases[] = {{CT_GENERATOR, 1, -2.0}, {CT_OPAMP, 3, 6.0}, {CT_GAIN, 2, {0.0, -4.0}}};
  // The impedance is minus the output voltage over the current of 0.5 A: -1 / 0.5 = -2 for the
  // generator, 3 / 0.5 = 6 for the op-amp and -2j / 0.5 = -4j for the gain. Different voltages on
  // the nodes make a block that reads the wrong pin fail.
  for (const Case& c : cases) {
    auto* block = Add<TActiveComponent>(c.type);
    block->nodeOfPin[c.outputPin] = c.outputPin;
    block->currentIndex = 4;
    block->PostSolve(result, 7);
    EXPECT_NEAR(std::abs(block->workArray[7] - c.z), 0.0, 1e-12) << c.type;
    EXPECT_EQ(block->outputNode, c.outputPin);
  }
  auto* gain = Add<TActiveComponent>(CT_GAIN);
  gain->nodeOfPin[2] = 2;
  gain->currentIndex = 4;
  gain->PostSolve(result, 0);
  // -4j points straight down, a quarter turn behind.
  EXPECT_NEAR(gain->zCurvePhase->Values()[0], -90.0, 1e-9);
  // The phase is made when read, with the bits PostSolve's impedance gives;
  // a later solve of the index is read anew.
  gain->PostSolve(result, 0);
  const TComplex z = cplx::Quotient(-result[2], result[4]);
  // Exact equality is meant: the phase has to come from the same quotient and the same function,
  // not from a close equivalent.
  EXPECT_EQ(gain->zCurvePhase->Values()[0], PhaseDegreesNoOffset(z));
  const TComplex other[] = {0.0, 0.0, 1.0, 0.0, 1.0};
  gain->PostSolve(other, 0);
  // This solve gives -1 / 1 = -1, half a turn away from zero, so a phase kept from the solve
  // before, -90, would show.
  EXPECT_EQ(gain->zCurvePhase->Values()[0], PhaseDegreesNoOffset(cplx::Quotient(-other[2], other[4])));
}

// An open or shorted output has no usable quotient, so fixed magnitudes of 1e9 and 1e-9 with phase
// 0 take its place and the curves stay finite. As the current is tested first, 0 V with 0 A counts
// as open.
TEST_F(ActiveBlocks, PostSolveGuardsOpenAndShortedOutputs) {
  struct Case {
    TComplex voltage, current;
    double zMag;
  } cases[] = {
      {1.0, 0.0, 1e9},          // no current: open
      {1.0, 1e-33, 1e9},        // below the guard
      {0.0, 0.1, 1e-9},         // no voltage: shorted
      {{0.0, 1e-33}, 0.1, 1e-9},
      {0.0, 0.0, 1e9},          // the current test comes first
  };
  auto* gen = Add<TGeneratorComponent>(CT_GENERATOR);
  gen->nodeOfPin[1] = 1;
  gen->currentIndex = 2;
  for (const Case& c : cases) {
    const TComplex result[] = {0.0, c.voltage, c.current};
    // The cases share slot 3, so one that wrote nothing would show the values of the case before
    // it.
    gen->PostSolve(result, 3);
    EXPECT_EQ(gen->zMag[3], c.zMag);
    EXPECT_EQ(gen->zCurvePhase->Values()[3], 0.0);
    EXPECT_TRUE(std::isfinite(gen->zMag[3]));
  }
}

// --- gain and delay -------------------------------------------------------

TEST_F(ActiveBlocks, GainLabelSwitchesToExponentOutsideTheUsualRange) {
  auto* gain = Add<TGainComponent>(CT_GAIN);
  const std::pair<double, const char*> cases[] = {
      {0.005, "G1\n5.0000e-03"}, {0.5, "G1\n0.50000"}, {100, "G1\n1.0000e+02"},
      {0.01, "G1\n0.01000"},     {-2, "G1\n-2.00000"}, {99.999, "G1\n99.99900"},
      {0, "G1\n0.0000e+00"},
  };
  // Fixed notation runs from 0.01, included, up to 100, excluded. The range goes by magnitude,
  // since -2 stays fixed, and zero falls below it and takes the exponent.
  for (auto [re, text] : cases) {
    gain->values[0].re.val = re;
    EXPECT_EQ(gain->LabelText(), text) << re;
  }
  gain->values[0].re.val = 2.5;
  EXPECT_EQ(gain->Describe(), (std::vector<std::string>{"G1", " value = 2.50000"}));
}

TEST_F(ActiveBlocks, GainIsReAndIm) {
  auto* gain = Add<TGainComponent>(CT_GAIN);
  EXPECT_EQ(gain->Gain(), TComplex(1.0, 0.0));
  EXPECT_TRUE(gain->values[0].re.opt);
  EXPECT_FALSE(gain->values[0].im.opt);
  EXPECT_EQ(gain->values[0].re.stepMode, StepMode::FivePercent);
  gain->values[0].re.val = 0.5;
  gain->values[0].im.val = 0.5;
  EXPECT_EQ(gain->Gain(), TComplex(0.5, 0.5));
  // Record 0 is the working set. The store copies it to record 1, so the 3 and 0 set next are
  // undone by the restore.
  gain->StoreValues(1);
  gain->values[0].re.val = 3;
  gain->values[0].im.val = 0;
  gain->RestoreValues(1);
  EXPECT_EQ(gain->Gain(), TComplex(0.5, 0.5));
  gain->StoreValues(7);  // no such record: nothing happens
  gain->RestoreValues(-1);
  EXPECT_EQ(gain->Gain(), TComplex(0.5, 0.5));
}

class ActiveBlocksDelay : public ActiveBlocks {
 protected:
  // The grid keeps its 1000 points because the response is computed over the whole point count,
  // not just over the four set here. With a delay of 1 ms these four stand for 0, a quarter, one
  // and twenty turns.
  void SetUp() override {
    TGenSettings& s = design.Settings();
    s.f.assign(1000, 1.0);
    s.f[0] = 0.0;
    s.f[1] = 250.0;
    s.f[2] = 1000.0;
    s.f[3] = 20000.0;
    delay = Add<TDelayComponent>(CT_DELAY);
  }
  TDelayComponent* delay = nullptr;
};

TEST_F(ActiveBlocksDelay, OneMillisecondLagsAQuarterTurnAt250Hz) {
  delay->values[0].delay = 1e-3;
  delay->ComputeDelayResponse(design.Settings());
  // The rate follows from the delay: 1 / 1e-3 s = 1000.
  EXPECT_EQ(delay->values[0].fs, 1000.0);
  // 250 Hz * 1e-3 s is 0.25 turn of lag, which is -j.
  EXPECT_LT(std::abs(delay->response[1] - TComplex(0.0, -1.0)), 1e-9);
  EXPECT_EQ(delay->response[0], TComplex(1.0, 0.0));
  // Many whole turns at 20 kHz still give the exact phase.
  const TComplex exact = std::polar(1.0, -2 * kPiExact * 20000.0 * 1e-3);
  EXPECT_LT(std::abs(delay->response[3] - exact), 1e-9);
  EXPECT_EQ(delay->LabelText(), "D1\n1.0000e-03");
  // The description gives the delay in microseconds, while the label gives it in seconds.
  EXPECT_EQ(delay->Describe(), (std::vector<std::string>{"D1", " delay = 1000.00"}));
}

TEST_F(ActiveBlocksDelay, NoDelayPassesTheSignal) {
  delay->values[0].delay = 0.0;
  delay->ComputeDelayResponse(design.Settings());
  // A delay of zero has no reciprocal, so the rate is set to 0 instead of infinity.
  EXPECT_EQ(delay->values[0].fs, 0.0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(delay->response[i], TComplex(1.0, 0.0)) << i;
}

TEST_F(ActiveBlocksDelay, GlobalRateMakesItOneSample) {
  design.Settings()._fs = 44100.0;
  delay->values[0].delay = 1e-3;
  // With this flag the block's own 1e-3 s is passed over and the delay becomes one period of the
  // global rate: 1 / 44100 = 2.2676e-05 s.
  delay->values[0].useGlobalFs = true;
  delay->ComputeDelayResponse(design.Settings());
  EXPECT_DOUBLE_EQ(delay->EffectiveDelay(), 1.0 / 44100.0);
  for (int i = 1; i < 4; ++i) {
    const double f = design.Settings().f[i];
    EXPECT_LT(std::abs(delay->response[i] - std::polar(1.0, -2 * kPiExact * f / 44100.0)), 1e-9) << f;
  }
  EXPECT_EQ(delay->LabelText(), "D1\n2.2676e-05");
  EXPECT_EQ(delay->Describe()[1], " delay = 22.68");
}

TEST_F(ActiveBlocksDelay, StepAndCountOfTheGridAreHonoured) {
  // Four points with a step of 2 leave indices 0 and 2 to be computed.
  SetFreqPointCount(4);
  SetFreqStep(2);
  delay->values[0].delay = 1e-3;
  // A pure delay has magnitude 1, so a 7 that is still there proves the slot was not written.
  delay->response[1] = 7.0;
  delay->response[4] = 7.0;
  delay->ComputeDelayResponse(design.Settings());
  EXPECT_EQ(delay->response[1], TComplex(7.0));  // skipped by the step
  EXPECT_EQ(delay->response[4], TComplex(7.0));  // beyond the count
  // Index 2 is 1000 Hz, one whole turn at 1 ms, so the value is 1 again and clearly not the
  // marker.
  EXPECT_LT(std::abs(delay->response[2] - std::polar(1.0, -2 * kPiExact)), 1e-9);
}

TEST_F(ActiveBlocksDelay, StoredRecordComesBack) {
  delay->values[0] = {2e-3, 500.0, true};
  delay->StoreValues(1);
  // Clears the working record, so the values checked below can come from record 1 alone.
  delay->values[0] = {};
  delay->RestoreValues(1);
  EXPECT_EQ(delay->values[0].delay, 2e-3);
  EXPECT_EQ(delay->values[0].fs, 500.0);
  EXPECT_TRUE(delay->values[0].useGlobalFs);
}

// --- geometry ------------------------------------------------------------

TEST_F(ActiveBlocks, OpAmpLeadsStopAtTheVerticalAxis) {
  auto* op = Add<TOPComponent>(CT_OPAMP);
  op->pt[0] = {30, 30};
  // Leads and bounds are derived from the origin, so they have to be worked out again after pt[0]
  // was set directly.
  op->UpdateGeometry();
  EXPECT_EQ(op->leads[1][0], (GridPoint{26, 28}));
  EXPECT_EQ(op->leads[1][1], (GridPoint{30, 28}));
  EXPECT_EQ(op->leads[3][0], (GridPoint{34, 30}));
  EXPECT_EQ(op->leads[3][1], (GridPoint{30, 30}));
  const int page = op->page;
  // Both ends of a lead count as part of it: (30, 28) still belongs to pin 1. A point one unit
  // outside the pin, (25, 28), does not.
  struct Probe {
    GridPoint at;
    int pin;
  } probes[] = {{{28, 28}, 1}, {{30, 28}, 1}, {{28, 32}, 2}, {{32, 30}, 3}, {{30, 30}, 3},
                {{30, 29}, -1},  // the axis between the inputs is no lead
                {{25, 28}, -1}};
  for (const Probe& p : probes) EXPECT_EQ(op->FindPinOnLead(p.at.x, p.at.y, page), p.pin) << p.at.x << "," << p.at.y;
  // Bounds are in pixels at six to the grid unit and reach three units from the origin, 162 to 198
  // here. The pins lie four units out, so the lead ends stick out of the box.
  EXPECT_EQ(op->bounds, (GridRect{27 * 6, 27 * 6, 33 * 6, 33 * 6}));
}

TEST_F(ActiveBlocks, SummerLeadsRunStraightToTheCentreInEveryRotation) {
  auto* sum = Add<TSum3Component>(CT_SUM3);
  EXPECT_EQ(sum->labelCount, 0);
  for (int turn = 0; turn < 4; ++turn) {
    for (int pin = 1; pin <= 4; ++pin) {
      const GridPoint end = sum->GetPinPos(pin);
      EXPECT_EQ(sum->leads[pin][0], end);
      EXPECT_EQ(sum->leads[pin][1], sum->pt[0]);
      // The leads meet in the centre, so a probe there could not tell the pins apart; halfway out
      // it can. Pins lie two units from the centre, which makes the division exact: (22 + 20) / 2
      // = 21.
      const GridPoint mid{(end.x + sum->pt[0].x) / 2, (end.y + sum->pt[0].y) / 2};
      EXPECT_EQ(sum->FindPinOnLead(mid.x, mid.y, sum->page), pin);
    }
    // The next pass reads the leads at once, so Rotate has to bring them up to date itself. The
    // fourth turn ends at rotation 0 again.
    sum->Rotate();
  }
  EXPECT_EQ(sum->rot, 0);
  EXPECT_EQ(Add<TSum2Component>(CT_SUM2)->lastPinIndex, 3);
}

TEST_F(ActiveBlocks, PinsLabelsAndDragLimitsOfEachBlock) {
  // Pin positions are offsets from the origin. The generator has a single pin, so its first and
  // last are the same point.
  struct Case {
    int type;
    int pins;
    GridPoint firstPin, lastPin;
    int labels, minDrag, rot;
  } cases[] = {
      {CT_GENERATOR, 1, {-4, 0}, {-4, 0}, 2, 4, 1}, {CT_OPAMP, 3, {-4, -2}, {4, 0}, 1, 4, 0},
      {CT_SUM2, 3, {2, 0}, {0, 2}, 0, 1, 0},        {CT_SUM3, 4, {2, 0}, {-2, 0}, 0, 1, 0},
      {CT_DELAY, 2, {-2, 0}, {2, 0}, 1, 1, 0},       {CT_GAIN, 2, {-3, 0}, {3, 0}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    TComponentBase* b = Add(c.type);
    EXPECT_EQ(b->lastPinIndex, c.pins) << c.type;
    EXPECT_EQ(b->pt[1], c.firstPin) << c.type;
    EXPECT_EQ(b->pt[c.pins], c.lastPin) << c.type;
    EXPECT_EQ(b->labelCount, c.labels) << c.type;
    EXPECT_EQ(b->minDrag, c.minDrag) << c.type;
    EXPECT_EQ(b->maxDrag, 40) << c.type;
    EXPECT_EQ(b->rot, c.rot) << c.type;
  }
  EXPECT_EQ(Add(CT_GENERATOR)->pt[10], (GridPoint{1, -2}));
  EXPECT_EQ(Add(CT_DELAY)->pt[9], (GridPoint{-4, -1}));
  EXPECT_EQ(Add(CT_GAIN)->pt[9], (GridPoint{-4, -2}));
}

TEST_F(ActiveBlocks, OnlyDelayGainAndSummersTurn) {
  for (int type : {CT_GENERATOR, CT_OPAMP, CT_DELAY, CT_GAIN, CT_SUM2}) {
    TComponentBase* b = Add(type);
    const int before = b->rot;
    b->Rotate();
    // A generator starts at rotation 1 and an op-amp at 0, and both stay there; the others step by
    // one, modulo 4.
    const bool turns = type != CT_GENERATOR && type != CT_OPAMP;
    EXPECT_EQ(b->rot, turns ? (before + 1) % 4 : before) << type;
  }
}

// --- mouse ----------------------------------------------------------------

// The model hands the mouse point on; where each window goes is the UI
// registry's business.
TEST_F(ActiveBlocks, ClicksOpenEditorsAtTheMousePoint) {
  // The origin at 20 grid units is pixel 120; two units of six pixels either way give 108 to 132,
  // and the op-amp's three units give 102 to 138.
  auto* gen = Add(CT_GENERATOR);   // origin (20, 20): bounds 108..132 pixels
  auto* gain = Add(CT_GAIN);
  auto* op = Add(CT_OPAMP);        // bounds 102..138
  EXPECT_TRUE(gen->Click(125, 110));
  EXPECT_TRUE(gen->Edit(125, 110));
  EXPECT_TRUE(gain->Click(121, 131));
  EXPECT_TRUE(gain->Edit(121, 131));
  EXPECT_TRUE(op->Click(137, 103));
  // An open dialog is closed before the next one opens, so the calls come in pairs and their order
  // matters.
  const std::vector<std::string> expected = {
      "closeDialog", "open click type 40 at 125,110", "closeDialog", "open edit type 40 at 125,110",
      "closeDialog", "open click type 63 at 121,131", "closeDialog", "open edit type 63 at 121,131",
      "closeDialog", "open click type 41 at 137,103"};
  EXPECT_EQ(ctx.hooks, expected);

  ctx.hooks.clear();
  // One pixel beyond the right edge at 132.
  EXPECT_FALSE(gen->Click(133, 120));  // outside the bounds
  design.page = 3;                     // another page
  EXPECT_FALSE(gain->Edit(120, 120));
  // A refused click must leave an open dialog alone too, so not even closeDialog may appear.
  EXPECT_TRUE(ctx.hooks.empty());
}

// --- file sections --------------------------------------------------------

TEST_F(ActiveBlocks, SectionsHaveTheirLinesAndReadBackByteForByte) {
  auto* gen = Add<TGeneratorComponent>(CT_GENERATOR);
  gen->val = 2.5;
  gen->showi = true;
  const std::string genSection = SectionOf(*gen);
  EXPECT_NE(genSection.find("  page=0\n  {\n   nickName=\nGenerator 1\n   <##++--ENDOFSTRING--++##> \n"
                            "   showz=1\n   showi=1\n   combineR=1\n   combineZ=1\n   zCurveMag="),
            std::string::npos);
  EXPECT_NE(genSection.find("\n   {\n    val=2.500000000e+00\n   }\n  }\n }\n"), std::string::npos);
  // The generator is saved without a number; its name carries it.
  EXPECT_EQ(genSection.find("num="), std::string::npos);

  auto* op = Add<TOPComponent>(CT_OPAMP);
  EXPECT_NE(SectionOf(*op).find("   cCurve=", 0), std::string::npos);
  EXPECT_TRUE(SectionOf(*op).ends_with("   {\n   }\n  }\n }\n"));

  auto* gain = Add<TGainComponent>(CT_GAIN);
  gain->values[0].im.val = -0.25;
  EXPECT_NE(SectionOf(*gain).find("   {\n    Re.val=1.000000000e+00\n"), std::string::npos);
  EXPECT_NE(SectionOf(*gain).find("    Im.val=-2.500000000e-01\n"), std::string::npos);

  auto* delay = Add<TDelayComponent>(CT_DELAY);
  // The delay's values stand directly in the part's block, without the extra level that generator,
  // op-amp and gain have.
  EXPECT_TRUE(SectionOf(*delay).ends_with("  {\n   delay=1.000000000e-04\n   fs=1.000000000e+04\n"
                                          "   useGlobalFs=0\n   showDelay=1\n  }\n }\n"));
  auto* sum = Add<TSum2Component>(CT_SUM2);
  EXPECT_TRUE(SectionOf(*sum).ends_with("  optM=0\n  {\n  }\n }\n"));

  for (TComponentBase* original : {static_cast<TComponentBase*>(gen), static_cast<TComponentBase*>(op),
                                   static_cast<TComponentBase*>(gain), static_cast<TComponentBase*>(delay),
                                   static_cast<TComponentBase*>(sum), Add(CT_SUM3)}) {
    // Moves the part off its default place, so that matching text below also shows that the
    // position was read.
    original->pt[0] = {41, 17};
    const std::string first = SectionOf(*original);
    std::unique_ptr<TComponentBase> copy(CreateComponent(original->typeId, &design));
    // The copy starts from defaults. Values such as 2.5 V or the gain's -0.25 can appear in its
    // own section only by way of this text.
    LoadSection(*copy, first);
    EXPECT_EQ(SectionOf(*copy), first) << original->typeId;
  }
}

TEST_F(ActiveBlocks, ReadValuesReachTheBlocks) {
  auto* gen = Add<TGeneratorComponent>(CT_GENERATOR);
  LoadSection(*gen,
              " Component 40\n {\n  release=6 34 0 20080813\n  pt[0]=5 6\n  {\n   nickName=\nSource\n"
              "   <##++--ENDOFSTRING--++##> \n   showz=0\n   zCurveMag=255 9 3\n   cCurve=1 2 2\n   {\n"
              "    val=3.5\n   }\n  }\n }\n");
  EXPECT_EQ(gen->val, 3.5);
  EXPECT_EQ(gen->nickName, "Source");
  // The curves take their names from the block, so reading a new name has to rename them as well.
  EXPECT_EQ(gen->zCurveMag->name, "Source");
  EXPECT_FALSE(gen->showz);
  EXPECT_EQ(gen->zCurveMag->pen, (TPen{255, PS_SOLID, 3}));  // an unknown style draws solid
  EXPECT_EQ(gen->cCurve->pen, (TPen{1, PS_DOT, 2}));

  auto* delay = Add<TDelayComponent>(CT_DELAY);
  LoadSection(*delay, " Component 62\n {\n  num=4\n  {\n   delay=2e-3\n   fs=7\n   useGlobalFs=1\n"
                      "   showDelay=0\n  }\n }\n");
  EXPECT_EQ(delay->num, 4);
  EXPECT_EQ(delay->values[0].delay, 2e-3);
  // The file's rate is taken as it stands and not derived from the delay, which would give 1 /
  // 2e-3 = 500.
  EXPECT_EQ(delay->values[0].fs, 7.0);
  EXPECT_TRUE(delay->values[0].useGlobalFs);
  EXPECT_FALSE(delay->showDelay);

  auto* gain = Add<TGainComponent>(CT_GAIN);
  LoadSection(*gain, " Component 63\n {\n  release=6 34 0 20080813\n  num=3\n  {\n   nickName=\nLoud\n"
                     "   <##++--ENDOFSTRING--++##> \n   {\n    Re.val=4\n    Im.val=-1\n   }\n  }\n }\n");
  EXPECT_EQ(gain->Gain(), TComplex(4.0, -1.0));
  // G3 comes from num=3; the name Loud in the file has no effect.
  EXPECT_EQ(gain->nickName, "G3");  // the gain always takes its designator
  EXPECT_EQ(gain->zCurvePhase->name, "G3");
}

TEST_F(ActiveBlocks, AnEmptyNameReadsAsNoneAsItIsSaved) {
  // The save writes no name for an empty one, which reads back as the
  // block's own name: an empty name in a file reads the same, so a save
  // and open keep what the first open showed.
  auto* gen = Add<TGeneratorComponent>(CT_GENERATOR);
  const std::string own = gen->nickName;
  ASSERT_FALSE(own.empty());
  LoadSection(*gen, " Component 40\n {\n  release=6 34 0 20080813\n  pt[0]=5 6\n  {\n   nickName=\n"
                    "   <##++--ENDOFSTRING--++##> \n   {\n    val=3.5\n   }\n  }\n }\n");
  EXPECT_EQ(gen->nickName, own);
  std::unique_ptr<TComponentBase> copy(CreateComponent(CT_GENERATOR, &design));
  // By now the block carries its own name again, so the save writes it and the copy has to read it
  // back.
  LoadSection(*copy, SectionOf(*gen));
  EXPECT_EQ(SectionOf(*copy), SectionOf(*gen));
}

TEST_F(ActiveBlocks, Release5GainHasNoActivePart) {
  auto* gain = Add<TGainComponent>(CT_GAIN);
  const std::string rest = RestAfterLoad(
      *gain, " Component 63\n {\n  release=5 10 0 20050101\n  num=2\n  {\n   showz=1\n"
             "   nickName=\nOld\n   <##++--ENDOFSTRING--++##> \n    Re.val=6\n }\n Component 3\n");
  // The showz=1 and the name in this old section are passed over, while Re.val further down is
  // still read.
  EXPECT_FALSE(gain->showz);
  EXPECT_EQ(gain->nickName, "G2");
  EXPECT_EQ(gain->values[0].re.val, 6.0);
  // The reader must stop behind the closing line. Reading one line more would swallow the header
  // of the next component.
  EXPECT_EQ(rest, " Component 3\n");

  // Release 6 reads the same lines as an active part.
  auto* newer = Add<TGainComponent>(CT_GAIN);
  LoadSection(*newer, " Component 63\n {\n  release=6 34 0 20080813\n  {\n   showz=1\n   {\n   }\n  }\n }\n");
  EXPECT_TRUE(newer->showz);
}

// As every active part, up to the section's closing line: a stray line
// after its own block is its reader's to name.
TEST_F(ActiveBlocks, GeneratorReadsItsSectionToItsEnd) {
  auto* gen = Add<TGeneratorComponent>(CT_GENERATOR);
  // RestAfterLoad gives what the reader left in the stream, here just the line added after the
  // section.
  const std::string rest = RestAfterLoad(*gen, SectionOf(*gen) + " Component 3\n");
  EXPECT_EQ(rest, " Component 3\n");
}

TEST_F(ActiveBlocks, DamagedActivePartStopsAtTheSectionEnd) {
  for (int type : {CT_GENERATOR, CT_OPAMP, CT_GAIN}) {
    auto* block = Add<TActiveComponent>(type);
    const std::string rest = RestAfterLoad(
        *block, " Component " + FmtInt(type).str() + "\n {\n  release=6 34 0 20080813\n  {\n   showi=1\n }\n"
                " Component 21\n");
    // A value read before the damage is kept, although the blocks were not closed one by one.
    EXPECT_TRUE(block->showi) << type;
    EXPECT_EQ(rest, " Component 21\n") << type;
  }
  // A file that ends inside a section ends the reading quietly.
  for (int type : {CT_GENERATOR, CT_OPAMP, CT_GAIN, CT_DELAY, CT_SUM3}) {
    std::unique_ptr<TComponentBase> block(CreateComponent(type, &design));
    // The text breaks off inside the name, before its end mark, so a reader that waited for that
    // mark would not come back. The test asks no more than that the call returns.
    LoadSection(*block, " Component 1\n {\n  release=6 34 0 20080813\n  {\n   nickName=\nx");
  }
}

TEST_F(ActiveBlocks, DesignWithEveryBlockRoundTrips) {
  // The second generator shows that reading fills the generator list as well as the full list: two
  // of the seven parts.
  for (int type : {CT_GENERATOR, CT_OPAMP, CT_SUM2, CT_SUM3, CT_DELAY, CT_GAIN, CT_GENERATOR}) Add(type);
  std::ostringstream first;
  design.Save(first);
  std::istringstream in(first.str());
  auto designs = ReadProjectStream(in, ctx, "/p/");
  ASSERT_EQ(designs.size(), 1u);
  EXPECT_EQ(designs[0]->components.count(CL_ALL), 7);
  EXPECT_EQ(designs[0]->components.count(CL_GENERATORS), 2);
  std::ostringstream second;
  designs[0]->Save(second);
  // Comparing the two saves byte for byte covers the order of the parts and the number format
  // along with the values.
  EXPECT_EQ(second.str(), first.str());
}

}  // namespace

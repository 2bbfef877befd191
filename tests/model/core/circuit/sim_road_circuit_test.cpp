// The simulation road on drawn circuits: transfer function and its titles,
// the node-restricted solve and the singular cut-off, against textbook
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/components/active_generator.h"
#include "core/circuit/admittance_matrices.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/passive_component.h"
#include "core/document/program_values.h"
#include "audio_grid.h"
#include "recording_context.h"
#include "schematic_builder.h"
#include "core/support/angles.h"

namespace {

class SimRoadCircuit : public testing::Test {
 protected:
  SimRoadCircuit() {
    design.editMode = false;
    UseGrid(true);
  }
  void UseGrid(bool logarithmic) { UseAudioGrid(design, 1000, logarithmic); }
  TPassiveComponent* Passive(int type, double value, int net1, int net2) {
    auto* part = draw.Add<TPassiveComponent>(type);
    part->current().val = value;
    draw.Join(part, {net1, net2});
    return part;
  }
  TGeneratorComponent* Generator(int net) {
    auto* gen = draw.Add<TGeneratorComponent>(CT_GENERATOR);
    draw.Join(gen, {net});
    return gen;
  }
  // The second-order low-pass of the cross-check suite: gen -> L -> out,
  // C and R from out to ground (nets 1 and 2).
  void DrawLowPass() {
    gen = Generator(1);
    Passive(CT_INDUCTOR, 1.8006e-3, 1, 2);
    Passive(CT_CAPACITOR, 14.067e-6, 2, 0);
    load = Passive(CT_RESISTOR, 8, 2, 0);
    draw.Finish();
    in = SchematicBuilder::NodeOf(gen, 1);
    out = SchematicBuilder::NodeOf(load, 1);
    design.tfNum = {0, out};
    design.tfDen = {0, in};
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  SchematicBuilder draw{design};
  TGeneratorComponent* gen = nullptr;
  TPassiveComponent* load = nullptr;
  int in = 0;
  int out = 0;
};

TEST_F(SimRoadCircuit, LowPassMatchesItsEquations) {
  UseGrid(false);  // 20 Hz steps: 1000 Hz is point 49
  DrawLowPass();
  ASSERT_EQ(design.nodes->GetMaxNode(), 2);
  const SimulationStatus status = design.Simulate();
  ASSERT_TRUE(status.Solved());
  EXPECT_EQ(status.connectionFaults, 0);

  const double w = 2 * kPiExact * design.Settings().f[49];
  ASSERT_DOUBLE_EQ(design.Settings().f[49], 1000);
  // The inductor's 1e-6 ohm stands for a series resistance of 0.
  const TComplex zl(1e-6, w * 1.8006e-3);
  const TComplex zrc = 1.0 / (1.0 / 8.0 + TComplex(0, w * 14.067e-6));
  const TComplex h = zrc / (zl + zrc);
  // The total impedance starts from 1e-9 S.
  const TComplex z = 1.0 / (1e-9 + 1.0 / (zl + zrc));
  EXPECT_NEAR(design.tfMag[49], 20 * std::log10(std::abs(h)), 1e-9);
  EXPECT_NEAR(design.tfMag[49], -3.0101, 1e-4);
  EXPECT_NEAR(design.tfPhase[49], std::arg(h) * 180 / kPiExact, 1e-7);
  EXPECT_NEAR(design.zMag[49], std::abs(z), 1e-9);
  EXPECT_NEAR(design.zMag[49], 9.2375, 1e-4);
  EXPECT_NEAR(design.zPhase[49], std::arg(z) * 180 / kPiExact, 1e-7);
  EXPECT_NEAR(design.zPhase[49], 54.734, 1e-3);
  EXPECT_NEAR(design.splMag[49], -240.0, 1e-9);
  EXPECT_EQ(design.tfCurveMag.name, "V2/V1, mag");
  EXPECT_EQ(design.tfCurvePhase.name, "V2/V1, phase");
}

TEST_F(SimRoadCircuit, TransferFunctionOfNodePairs) {
  // Three nets: a divider 1 -> 2 -> 3 -> ground of 1 ohm each.
  gen = Generator(1);
  Passive(CT_RESISTOR, 1, 1, 2);
  Passive(CT_RESISTOR, 1, 2, 3);
  Passive(CT_RESISTOR, 1, 3, 0);
  draw.Finish();
  ASSERT_EQ(design.nodes->GetMaxNode(), 3);

  struct Case {
    std::array<int, 2> num, den;
    double db;
    const char* mag;
    const char* phase;
  };
  // Connector nodes are numbered by their first connector: net k is node k.
  const Case cases[] = {
      {{0, 3}, {1, 2}, 0.0, "V3/[V2-V1], mag", "V3/[V2-V1], phase"},
      {{1, 2}, {0, 1}, 20 * std::log10(1.0 / 3), "[V2-V1]/V1, mag", "[V2-V1]/V1, phase"},
      {{0, 3}, {0, 1}, 20 * std::log10(1.0 / 3), "V3/V1, mag", "V3/V1, phase"},
      // A denominator of equal nodes leaves H = 1.
      {{0, 3}, {2, 2}, 0.0, "V3/[V2-V2], mag", "V3/[V2-V2], phase"},
  };
  for (const Case& c : cases) {
    design.tfNum = c.num;
    design.tfDen = c.den;
    design.Simulate();
    EXPECT_NEAR(design.tfMag[500], c.db, 1e-9) << c.mag;
    EXPECT_EQ(design.tfCurveMag.name, c.mag);
    EXPECT_EQ(design.tfCurvePhase.name, c.phase);
  }
  // V3 / (V2 - V1) = (1/3) / (-1/3): -1, so 0 dB at 180 degrees.
  design.tfNum = {0, 3};
  design.tfDen = {1, 2};
  design.Simulate();
  EXPECT_NEAR(std::fabs(design.tfPhase[500]), 180, 1e-9);
  design.tfDen = {2, 2};
  design.Simulate();
  EXPECT_EQ(design.tfPhase[500], 0);

  // Beyond the highest node: invalid (change of the node rules).
  for (auto [num, den] : {std::pair{std::array{0, 4}, std::array{0, 1}},
                          std::pair{std::array{-1, 3}, std::array{0, 1}}}) {
    design.tfNum = num;
    design.tfDen = den;
    design.Simulate();
    EXPECT_EQ(design.tfMag[500], 0);
    EXPECT_EQ(design.tfPhase[500], 0);
    EXPECT_EQ(design.tfCurveMag.name, "+++");
  }
}

TEST_F(SimRoadCircuit, ProbesReadNodeVoltages) {
  DrawLowPass();
  auto& probes = design.Settings().voltageSettings;
  probes[0].n1 = out;
  probes[0].show = true;
  probes[1].n1 = out;
  probes[1].n2 = in;
  probes[1].show = true;
  probes[2].n1 = -3;  // invalid: untouched
  probes[2].show = true;
  probes[2].data.assign(1000, 5);
  probes[3].n2 = 3;  // beyond the highest node
  probes[3].show = true;
  probes[3].data.assign(1000, 5);
  probes[4].n1 = out;  // valid, not shown: untouched
  probes[4].data.assign(1000, 5);
  design.Simulate();

  const double vOut = std::pow(10, design.tfMag[700] / 20);
  const double phase = design.tfPhase[700] * kPiExact / 180;
  const TComplex hOut = std::polar(vOut, phase);
  EXPECT_NEAR(probes[0].data[700], vOut, 1e-12);
  EXPECT_NEAR(probes[1].data[700], std::abs(1.0 - hOut), 1e-12);
  EXPECT_TRUE(probes[0].valid && probes[1].valid && probes[4].valid);
  EXPECT_FALSE(probes[2].valid || probes[3].valid);
  for (int k : {2, 3, 4}) EXPECT_EQ(probes[k].data[700], 5) << k;
}

TEST_F(SimRoadCircuit, NodeRestrictedSolveReadsBackItsSubCircuit) {
  auto* genA = Generator(1);
  auto* loadA = Passive(CT_RESISTOR, 8, 1, 0);
  auto* genB = Generator(2);
  auto* loadB = Passive(CT_RESISTOR, 4, 2, 0);
  // Nets 3 and 4 hang off no generator.
  auto* floating = Passive(CT_RESISTOR, 2, 3, 4);
  draw.Finish();
  design.Simulate();
  EXPECT_NEAR(genA->zMag[10], 8, 1e-9);
  EXPECT_NEAR(genB->zMag[10], 4, 1e-9);

  std::fill_n(genA->zMag, 1000, 7.0);
  std::fill_n(genB->zMag, 1000, 7.0);
  design.SolveNetwork(SchematicBuilder::NodeOf(loadB, 1));
  EXPECT_EQ(genA->zMag[10], 7);
  EXPECT_NEAR(genB->zMag[10], 4, 1e-9);

  std::fill_n(genB->zMag, 1000, 7.0);
  const SimulationStatus status = design.SolveNetwork(SchematicBuilder::NodeOf(floating, 1));
  EXPECT_FALSE(status.singular);
  EXPECT_EQ(genA->zMag[10], 7);
  EXPECT_EQ(genB->zMag[10], 7);
  (void)loadA;
}

TEST_F(SimRoadCircuit, SingularFromAGridIndexOn) {
  DrawLowPass();
  design.Simulate();
  const double freshTf = design.tfMag[100];
  design.tfMag.fill(7);
  design.zMag.fill(7);
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (c->typeId == CT_INDUCTOR) static_cast<TPassiveComponent*>(c)->values[0].val = 2e-3;
  }
  design.ComputeComponents();
  load->admittance[300] = std::numeric_limits<double>::quiet_NaN();
  // The spoiled table is read as it stands, not worked out from the grid.
  load->admittanceLaw = TAdmittanceLaw();
  admittanceLawChanges.fetch_add(1);

  SimulationStatus status = design.SolveNetwork(0);
  EXPECT_TRUE(status.singular);
  EXPECT_EQ(status.firstSingularIndex, 300);
  EXPECT_TRUE(design.singular);
  for (int i = 0; i < 300; ++i) ASSERT_NE(design.tfMag[i], 7) << i;
  EXPECT_NE(design.tfMag[100], freshTf);  // the new inductor value
  for (int i = 300; i < 1000; ++i) ASSERT_EQ(design.tfMag[i], 7) << i;

  status = design.ComputeTotals();
  EXPECT_TRUE(status.singular);
  ASSERT_EQ(ctx.script().countCaption("Node analysis"), 1);
  EXPECT_EQ(ctx.script().shown.back().text,
            "Singular matrix, make sure that circuit schematic is OK");
  EXPECT_EQ(design.zMag[0], 7);  // no totals
  design.ComputeTotals(true);
  EXPECT_EQ(ctx.script().countCaption("Node analysis"), 1);

  // The next full run starts clean.
  status = design.Simulate();
  EXPECT_TRUE(status.Solved());
  EXPECT_FALSE(design.singular);
  EXPECT_EQ(status.firstSingularIndex, -1);
}

// An op-amp told to hold its inputs equal while a generator drives one and
// the other is grounded has no solution; the diagonal jitter alone would
// give 1e34 V. Both the dense and the sparse road call it singular, and the
// user hears it once per run, not per grid point.
TEST_F(SimRoadCircuit, ContradictoryOpAmpIsSingular) {
  for (const bool dense : {false, true}) {
    SCOPED_TRACE(dense ? "dense" : "sparse");
    RecordingContext local;
    TGenFilter d{local, false};
    d.editMode = false;
    d.Settings().BuildFrequencyGrid();
    SchematicBuilder b{d};
    auto* g = b.Add<TGeneratorComponent>(CT_GENERATOR);
    b.Join(g, {1});
    auto* op = b.Add(CT_OPAMP);
    b.Join(op, {1, 0, 2});  // + on the generator, - on ground, output into 1 ohm
    auto* r = b.Add<TPassiveComponent>(CT_RESISTOR);
    r->current().val = 1;
    b.Join(r, {2, 0});
    b.Finish();
    d.matrices->SetDenseOnly(dense);
    const SimulationStatus status = d.Simulate();
    EXPECT_TRUE(status.singular);
    EXPECT_EQ(status.firstSingularIndex, 0);
    for (int k = 0; k < d.matrices->resultSize(); ++k) {
      ASSERT_LT(std::abs(d.matrices->result()[k]), 1e20) << k;
    }
    ASSERT_EQ(local.script().shown.size(), 1u);
    EXPECT_EQ(local.script().shown[0].text, "Singular matrix, make sure that circuit schematic is OK");
    EXPECT_EQ(local.script().shown[0].caption, "Node analysis");
  }
}

// Generator circuits past the tenth are not solved: said once per netlist,
// whatever the number of runs, and again after the next rebuild.
TEST_F(SimRoadCircuit, GeneratorCircuitsPastTheTenthAreSaidOnce) {
  for (int k = 0; k < 11; ++k) {
    Generator(k + 1);
    Passive(CT_RESISTOR, 8, k + 1, 0);
  }
  draw.Finish();
  EXPECT_EQ(design.Simulate().droppedSubCircuits, 1);
  design.Simulate();
  design.ComputeTotals();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text,
            "The design has 11 separate generator circuits; only the first 10 are simulated. Join the "
            "others to them or remove their generators.");
  EXPECT_EQ(ctx.script().shown[0].caption, "Node analysis");
  design.RebuildNetwork();
  design.Simulate(/*quiet=*/true);
  EXPECT_EQ(ctx.script().shown.size(), 1u);
  design.Simulate();
  EXPECT_EQ(ctx.script().shown.size(), 2u);
}

TEST_F(SimRoadCircuit, LadderOf250UnknownsMatchesItsChainMatrices) {
  // 248 sections: 249 nodes and the generator's current.
  constexpr int kSections = 248;
  auto& range = *design.Settings().activeRange;
  range.nPoint = 50;
  design.Settings().BuildFrequencyGrid();
  const LadderValues v;
  DrawLadder(design, kSections, v);
  ASSERT_EQ(design.nodes->GetMaxNode(), kSections + 1);
  ASSERT_EQ(design.matrices->count(), 1);
  ASSERT_EQ(design.matrices->matrix(0).nUnknowns(), 250);
  const SimulationStatus status = design.Simulate();
  ASSERT_TRUE(status.Solved());
  EXPECT_EQ(status.connectionFaults, 0);

  for (int i : {0, 17, 49}) {
    // The product of the sections' chain matrices [1 + Z Y, Z; Y, 1] (a
    // series Z, then a shunt Y), closed by the load.
    const TComplex sv = design.Settings().s[i];
    const TComplex z = v.ri + sv * v.l;
    const TComplex y = sv * v.c / (1.0 + sv * v.c * v.esr);
    TComplex a = 1, b = 0, c = 0, d = 1;
    for (int k = 0; k < kSections; ++k) {
      const TComplex a2 = a * (1.0 + z * y) + b * y, b2 = a * z + b;
      const TComplex c2 = c * (1.0 + z * y) + d * y, d2 = c * z + d;
      a = a2, b = b2, c = c2, d = d2;
    }
    const TComplex h = 1.0 / (a + b / v.load);
    const TComplex zin = (a + b / v.load) / (c + d / v.load);
    const TComplex total = 1.0 / (1e-9 + 1.0 / zin);
    EXPECT_NEAR(design.tfMag[i], 20 * std::log10(std::abs(h)), 1e-7) << i;
    EXPECT_NEAR(design.tfPhase[i], std::arg(h) * 180 / kPiExact, 1e-6) << i;
    EXPECT_NEAR(design.zMag[i], std::abs(total), 1e-8 * std::abs(total)) << i;
  }
}

TEST_F(SimRoadCircuit, RepeatedRunsAreBitIdentical) {
  DrawLowPass();
  design.Simulate();
  const auto tf = design.tfMag;
  const auto z = design.zPhase;
  design.Simulate();
  EXPECT_EQ(design.tfMag, tf);
  EXPECT_EQ(design.zPhase, z);
}

// A passive part keeps its arrays while its values and the grid stay as
// they were: after every change below a run gives the bits of a run that
// computes every part anew, and the change shows in the results.
TEST_F(SimRoadCircuit, KeptArraysFollowEveryChange) {
  gen = Generator(1);
  TPassiveComponent* coil = Passive(CT_INDUCTOR, 1.8e-3, 1, 2);
  TPassiveComponent* cap = Passive(CT_CAPACITOR, 14e-6, 2, 0);
  load = Passive(CT_RESISTOR, 8, 2, 0);
  TPassiveComponent* sw = Passive(CT_SWITCH, 0, 2, 3);
  Passive(CT_RESISTOR, 2, 3, 0);
  draw.Finish();
  design.tfNum = {0, SchematicBuilder::NodeOf(load, 1)};
  design.tfDen = {0, SchematicBuilder::NodeOf(gen, 1)};
  auto& range = *design.Settings().activeRange;
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"coil value", [&] { coil->current().val = 2.2e-3; }},
      {"coil resistance", [&] { coil->current().ri = 0.4; }},
      {"capacitor esr", [&] { cap->current().esr = 0.3; }},
      {"capacitor loss", [&] { cap->current().loss = 2; }},
      {"resistor value", [&] { load->current().val = 4; }},
      {"switch closed", [&] { sw->current().swmode = 1; }},
      {"tolerance run", [&] {
         cap->current().tol.enable = true;
         design.toleranceRun = true;
       }},
      {"tolerance corner", [&] { cap->current().tol.useUp = true; }},
      {"grid", [&] {
         range.fHighW = 10000;
         design.Settings().BuildFrequencyGrid();
       }},
  };
  design.Simulate(true);
  for (const auto& c : cases) {
    const auto tfBefore = design.tfMag;
    const auto zBefore = design.zMag;
    c.change();
    design.Simulate(true);
    const auto tf = design.tfMag;
    const auto tfPhase = design.tfPhase;
    const auto z = design.zMag;
    EXPECT_TRUE(tf != tfBefore || z != zBefore) << c.name;
    design.ForgetComputedValues();
    design.Simulate(true);
    EXPECT_EQ(design.tfMag, tf) << c.name;
    EXPECT_EQ(design.tfPhase, tfPhase) << c.name;
    EXPECT_EQ(design.zMag, z) << c.name;
  }
}

// Parts whose read-back does nothing are left out of the solve; turning the
// stress sums on between runs brings them back.
TEST_F(SimRoadCircuit, StressSumsFollowThePowerSettings) {
  DrawLowPass();
  design.Simulate(true);
  EXPECT_EQ(load->powerSum, 0.0);
  design.Settings().powerSettings.enable = true;
  design.Simulate(true);
  EXPECT_GT(load->powerSum, 1e-6);
}

}  // namespace

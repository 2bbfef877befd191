// The optimizer run's start and stop (frequency step, snapping of the
// processor models) and the crossover marks of its plot.
#include "tools/optimizer/net_opt_run.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "../../core/plot/plot_test_support.h"
#include "../tolerance/tolerance_fixture.h"
#include "core/document/program_values.h"
#include "core/support/random.h"
#include "dsp/dcx2496.h"
#include "dsp/dcx2496_grid.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/xta.h"
#include "dsp/xta_grid.h"
#include "tools/optimizer/plot_xy_opt.h"

namespace {

class NetOptRunTest : public ToleranceDesign {
 protected:
  NetOptRunTest() { ctx.optimizerShown = true; }
  void TearDown() override {
    SetFreqStep(1);
    SetQuickSimulation(false);
  }
  NetOptSettings s;
  TRandom random{1};
};

TEST_F(NetOptRunTest, StartIsRefusedInEditModeAndSetsTheFrequencyStep) {
  Generator(1);
  Part(CT_RESISTOR, 8, 1, 2);
  Part(CT_CAPACITOR, 1e-6, 2, 0);
  design.Simulate();
  NetOptRun run(design, random);
  design.editMode = true;
  EXPECT_FALSE(run.Start(s));
  EXPECT_FALSE(run.running());
  design.editMode = false;
  s.fast = true;
  ASSERT_TRUE(run.Start(s));
  EXPECT_TRUE(run.running());
  EXPECT_EQ(GetFreqStep(), 5);
  EXPECT_TRUE(run.Tick(s));
  run.Stop(s);
  EXPECT_FALSE(run.running());
  EXPECT_EQ(GetFreqStep(), 1);
  EXPECT_FALSE(run.Tick(s));

  // A switch to edit mode stops the run at the next tick.
  ASSERT_TRUE(run.Start(s));
  design.editMode = true;
  EXPECT_FALSE(run.Tick(s));
  EXPECT_FALSE(run.running());
  EXPECT_EQ(GetFreqStep(), 1);
}

// Why Start runs nothing: the schematic in Edit mode first; then a design
// without a part a pass could change, which no mark would help; then
// nothing marked.
TEST_F(NetOptRunTest, StartSaysWhyItRunsNothing) {
  const std::string editMode = "The schematic is in Edit mode: switch it to Simulate to start the optimizer.";
  const std::string nothingToMark = "Nothing to optimize: the design has no part the optimizer can change";
  const std::string unmarked = "Nothing to optimize: mark parts in the list (>>>)";
  const struct Case {
    const char* name;
    std::vector<int> kinds;
    bool markFirstChangeable;
    bool editMode;
    std::string says;  // its start; empty: Start runs
  } cases[] = {
      {"empty, Edit mode", {}, false, true, editMode},
      {"resistor marked, Edit mode", {CT_RESISTOR}, true, true, editMode},
      {"empty", {}, false, false, nothingToMark},
      {"generator and ground", {CT_GENERATOR, CT_GND}, false, false, nothingToMark},
      {"resistor", {CT_GENERATOR, CT_RESISTOR}, false, false, unmarked},
      {"T/S driver", {CT_TSDRIVER}, false, false, unmarked},
      {"gain block", {CT_GAIN}, false, false, unmarked},
      {"delay", {CT_DELAY}, false, false, unmarked},
      {"G(s) block", {CT_GS}, false, false, unmarked},
      {"DCX2496", {CT_DCX2496}, false, false, unmarked},
      {"DriveRack equalizer", {CT_DRIVERACK_EQ}, false, false, unmarked},
      {"XTA", {CT_XTA_XO}, false, false, unmarked},
      {"box", {CT_BOX}, false, false, unmarked},
      {"wire, switch, imported impedance, Naim BiQuad, op-amp",
       {CT_WIRE, CT_SWITCH, CT_COMPLEXZ, CT_NAIM_BIQUAD, CT_OPAMP}, false, false, nothingToMark},
      {"resistor marked", {CT_GENERATOR, CT_RESISTOR}, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGenFilter d(ctx, false);
    d.editMode = c.editMode;
    for (int kind : c.kinds) {
      TComponentBase* part = CreateComponent(kind, &d);
      if (c.markFirstChangeable && part->HasOptimizerValues()) part->optM = true;
      d.components.Append(part);
    }
    d.components.Rebuild();
    const std::string said = NetOptRun::StartRefusal(d);
    if (c.says.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_TRUE(said.starts_with(c.says)) << said;
    }
  }
}

// After Stop every processor's frequencies, Qs and gains lie on its grid,
// the output gain too (a DCX2496 gain of -3.633752861 dB was shown as
// -3.6 while the simulation used the value the device cannot be set to);
// the delays stay.
TEST_F(NetOptRunTest, StopSnapsEveryProcessorValueButTheDelay) {
  Generator(1);
  auto* dcx = draw.Add<TBehringerDCX2496Component>(CT_DCX2496);
  draw.Join(dcx, {1, 2});
  auto* xta = draw.Add<TXTAXOComponent>(CT_XTA_XO);
  draw.Join(xta, {2, 3});
  Part(CT_RESISTOR, 8, 3, 0);
  dcx->optM = xta->optM = true;
  dcx->lpFilter.data[0].xoType = 1;
  dcx->lpFilter.data[0].freq_ = 1234.567;
  dcx->bands[0].data[0] = {.eqType = 1, .freq_ = 777.7, .gain_ = 1.234, .Q_ = 1.111, .on_ = true};
  dcx->data[0].gain_ = -3.633752861;
  dcx->data[0].delay_ = 1.23e-4;
  xta->lpFilter.data[0].freq_ = 1234.567;
  xta->bands[0].data[0] = {.eqType = 1, .freq_ = 777.7, .gain_ = 1.234, .Q_ = 1.111, .on_ = true};
  xta->data[0].gain_ = 0.123;
  xta->data[0].delay_ = 1.23e-4;
  design.RebuildNetwork();
  design.Simulate();
  NetOptRun run(design, random);
  ASSERT_TRUE(run.Start(s));
  run.Stop(s);
  EXPECT_EQ(dcx->lpFilter.data[0].freq_, DCX2496SnapFreq(1234.567));
  EXPECT_NE(dcx->lpFilter.data[0].freq_, 1234.567);
  EXPECT_EQ(dcx->bands[0].data[0].freq_, DCX2496SnapFreq(777.7));
  EXPECT_EQ(dcx->bands[0].data[0].gain_, DCX2496SnapGain(1.234));
  EXPECT_EQ(dcx->bands[0].data[0].Q_, DCX2496SnapQ(1.111));
  EXPECT_EQ(dcx->data[0].gain_, DCX2496SnapGain(-3.633752861));
  EXPECT_DOUBLE_EQ(dcx->data[0].gain_, -3.6);
  EXPECT_EQ(dcx->data[0].delay_, 1.23e-4);
  EXPECT_EQ(xta->lpFilter.data[0].freq_, XTASnapFreq(1234.567));
  EXPECT_NE(xta->lpFilter.data[0].freq_, 1234.567);
  EXPECT_EQ(xta->bands[0].data[0].freq_, XTASnapFreq(777.7));
  EXPECT_EQ(xta->bands[0].data[0].gain_, XTASnapGain(1.234));
  EXPECT_EQ(xta->bands[0].data[0].Q_, XTASnapQ(1.111));
  EXPECT_EQ(xta->data[0].gain_, XTASnapGain(0.123));
  EXPECT_EQ(xta->data[0].delay_, 1.23e-4);
  // The response the design shows is that of the snapped values.
  const std::array<TComplex, ProcessorResponse::kPoints> shown = dcx->totalResp.H;
  dcx->Compute(dcx->GridS());
  EXPECT_EQ(dcx->totalResp.H, shown);
}

// A pass moves every marked device value of a band that is on, one device
// step at a time; a band that is off never moves. After Stop every moved
// value lies on its device's grid (snapping again changes nothing); the
// delays stay where the search left them.
TEST_F(NetOptRunTest, ProcessorValuesMoveInDeviceStepsAndSnapAtStop) {
  Generator(1);
  auto* dcx = draw.Add<TBehringerDCX2496Component>(CT_DCX2496);
  draw.Join(dcx, {1, 2});
  auto* rack = draw.Add<TDriveRackXOComponent>(CT_DRIVERACK_XO);
  draw.Join(rack, {2, 3});
  auto* xta = draw.Add<TXTAXOComponent>(CT_XTA_XO);
  draw.Join(xta, {3, 4});
  Part(CT_RESISTOR, 8, 4, 0);
  dcx->optM = rack->optM = xta->optM = true;
  dcx->optDelay = true;
  dcx->data[0].delay_ = 1e-4;
  dcx->bands[0].data[0].on_ = true;
  for (auto* band : {&dcx->bands[0], &dcx->bands[1]}) band->optFreq = band->optGain = band->optQ = true;
  rack->lpFilter.data[0].xoType = 2;
  rack->lpFilter.data[0].freq.opt = true;
  xta->optGain = true;
  xta->data[0].gain_ = 1.0;
  design.RebuildNetwork();
  design.Simulate();
  const auto offBand = dcx->bands[1].data[0];
  const double dcxFreq = dcx->bands[0].data[0].freq_, rackFreq = rack->lpFilter.data[0].freq.val;
  s.netOptTo = NetOptTarget::TransferFunction;
  NetOptRun run(design, random);
  ASSERT_TRUE(run.Start(s));
  for (int k = 0; k < 3; ++k) run.Pass(s);
  EXPECT_NE(dcx->bands[0].data[0].freq_, dcxFreq);
  EXPECT_NE(rack->lpFilter.data[0].freq.val, rackFreq);
  EXPECT_NE(xta->data[0].gain_, 1.0);
  EXPECT_NE(dcx->data[0].delay_, 1e-4);
  EXPECT_EQ(dcx->bands[1].data[0], offBand);

  const double delay = dcx->data[0].delay_;
  run.Stop(s);
  const auto dcxBand = dcx->bands[0].data[0];
  const auto rackLp = rack->lpFilter.data[0].freq.val;
  const double xtaGain = xta->data[0].gain_;
  dcx->SnapToGrid();
  rack->SnapToGrid();
  xta->SnapToGrid();
  EXPECT_EQ(dcx->bands[0].data[0], dcxBand);
  EXPECT_EQ(rack->lpFilter.data[0].freq.val, rackLp);
  EXPECT_EQ(xta->data[0].gain_, xtaGain);
  EXPECT_EQ(xta->data[0].gain_, XTASnapGain(xtaGain));
  EXPECT_EQ(dcx->data[0].delay_, delay);
}

// A plot of 961 x 691 logical units drawn 1:1; the crossover point at
// 1000 Hz +-10 % with its level window 80..86 dB.
struct MarkCase {
  const char* name;
  NetOptTarget mode;
  bool inUse;
  bool gapInUse;
  int purpleSegments;
};

class PlotXYOptMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(PlotXYOptMarks, AreDrawnOnlyInDriverOutputMode) {
  const MarkCase& c = GetParam();
  XYPlotFixture f;
  PlotXYOpt plot;
  plot.x = f.freq.data();
  plot.xMin = 10;
  plot.xMax = 20000;
  plot.groups[0] = &f.left;
  plot.showLegend = false;
  NetOptSettings s;
  s.netOptTo = c.mode;
  s.xoPoint[0] = {.f_ = 1000, .fTol = 0.1, .inUse = c.inUse, .gapInUse = c.gapInUse, .levelHigh = 86, .levelLow = 80};
  plot.settings = &s;
  RecordingDevice device(XYPlotFixture::kW, XYPlotFixture::kH);
  plot.DrawToImage(device, -1, -1, 0, 0);

  std::vector<std::vector<int>> purple;
  for (const auto& call : device.canvas.calls)
    if (call.op == "lineTo" && call.pen.color == COLOR_PURPLE) purple.push_back(call.args);
  ASSERT_EQ(static_cast<int>(purple.size()), c.purpleSegments) << c.name;
  if (purple.empty()) return;
  for (const auto& call : device.canvas.calls) {
    if (call.op == "lineTo" && call.pen.color == COLOR_PURPLE) {
      EXPECT_EQ(call.pen.width, 1);
      EXPECT_EQ(call.pen.style, PS_SOLID);
    }
  }
  const int x1 = static_cast<int>(std::lround(plot.CurveX(900)));
  const int x2 = static_cast<int>(std::lround(plot.CurveX(1100)));
  const int y1 = static_cast<int>(std::lround(plot.CurveY(0, 86)));
  const int y2 = static_cast<int>(std::lround(plot.CurveY(0, 80)));
  if (c.gapInUse) {
    // The closed box.
    EXPECT_EQ(purple[0], (std::vector<int>{x1, y1, x2, y1}));
    EXPECT_EQ(purple[1], (std::vector<int>{x2, y1, x2, y2}));
    EXPECT_EQ(purple[2], (std::vector<int>{x2, y2, x1, y2}));
    EXPECT_EQ(purple[3], (std::vector<int>{x1, y2, x1, y1}));
  } else {
    // Bars of 10 pixels each way at both ends, and the line between.
    EXPECT_EQ(purple[0], (std::vector<int>{x1, y1 - 10, x1, y1 + 10}));
    EXPECT_EQ(purple[1], (std::vector<int>{x2, y1 - 10, x2, y1 + 10}));
    EXPECT_EQ(purple[2], (std::vector<int>{x1, y1, x2, y1}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    NetOpt, PlotXYOptMarks,
    testing::Values(MarkCase{"bars", NetOptTarget::DriverOutput, true, false, 3},
                    MarkCase{"box", NetOptTarget::DriverOutput, true, true, 4},
                    MarkCase{"unused", NetOptTarget::DriverOutput, false, true, 0},
                    MarkCase{"transfer", NetOptTarget::TransferFunction, true, false, 0},
                    MarkCase{"impedance", NetOptTarget::Impedance, true, true, 0}),
    [](const testing::TestParamInfo<MarkCase>& param) { return std::string(param.param.name); });

}  // namespace

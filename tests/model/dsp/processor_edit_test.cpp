// The processor dialogs' editing rules, headless: frequency displays, the
// snaps of each field's code, the Q table keys, coefficient text and the
// plots' window and axes.
#include "core/document/program_values.h"
#include "core/plot/curve.h"
#include "core/settings/gen_settings.h"
#include "dsp/naim_biquad.h"
#include "dsp/processor_edit.h"
#include "core/document/number_text.h"
#include "processor_test_support.h"

namespace {

// Exercises the editing helpers with no dialog open. Blocks get raw field values, applyEditCode
// rewrites the fields whose bits are set, and the assertions cover both the changed fields and
// their neighbours. The display, Q step and coefficient helpers return their result instead, and
// the plot helpers work from the design's settings and the grid.
class proc_edit : public ProcessorFixture {};

std::string Shown(FreqDisplay d, double f) { return PrintfText(d.format, f * d.scale); }

TEST_F(proc_edit, FrequencyDisplaysFollowTheValue) {
  struct Case {
    double f;
    const char* text;
    const char* unit;
  };
  // The values straddle the switch points, which lie just below the round numbers: 999.89 still
  // prints as 1000 Hz, while 999.9 is already 1.00 kHz.
  for (const Case& c : {Case{50, "50.0", "Hz"}, Case{99.9, "100", "Hz"}, Case{999.89, "1000", "Hz"},
                        Case{999.9, "1.00", "kHz"}, Case{2519.8421, "2.52", "kHz"}, Case{9999.9, "10.0", "kHz"},
                        Case{20158.7368, "20.2", "kHz"}}) {
    EXPECT_EQ(Shown(xtaFreqDisplay(c.f), c.f), c.text) << c.f;
    EXPECT_STREQ(xtaFreqDisplay(c.f).unit, c.unit) << c.f;
  }
  EXPECT_EQ(Shown(driveRackFreqDisplay(99.89), 99.89), "99.9");
  EXPECT_EQ(Shown(driveRackFreqDisplay(99.9), 99.9), "100");
  EXPECT_STREQ(driveRackFreqDisplay(5).unit, "Hz");
}

TEST_F(proc_edit, QTableKeysWalkTheTable) {
  auto* eq = AddBlock<TDriveRackEQComponent>(CT_DRIVERACK_EQ);
  const auto a = eq->peq[0].qTable;
  EXPECT_DOUBLE_EQ(qTableStep(a, 0.94, true, 1), 1.22);
  EXPECT_DOUBLE_EQ(qTableStep(a, 0.94, false, 1), 0.73);
  // Five steps in one go; the next two calls run into the ends of the table, where 16 and 0.2 stay
  // put.
  EXPECT_DOUBLE_EQ(qTableStep(a, 0.94, true, 5), 3.41);
  EXPECT_DOUBLE_EQ(qTableStep(a, 16.0, true, 1), 16.0);
  EXPECT_DOUBLE_EQ(qTableStep(a, 0.2, false, 5), 0.2);
  // A value between entries moves from the nearest one.
  EXPECT_DOUBLE_EQ(qTableStep(a, 1.0, true, 1), 1.22);
  // The Q table depends on the model, so it is fetched again only after ApplyModel has run.
  eq->data[0].driveRackModel = 5;
  eq->ApplyModel();
  const auto b = eq->peq[0].qTable;
  EXPECT_DOUBLE_EQ(qTableStep(b, 0.294, true, 1), 0.305);
  EXPECT_DOUBLE_EQ(qTableStep(b, 0.305, false, 1), 0.294);
}

TEST_F(proc_edit, EditCodesSnapOnlyTheirFields) {
  auto* xo = AddBlock<TDriveRackXOComponent>(CT_DRIVERACK_XO);
  xo->hpFilter.data[0].freq.val = 1000;
  xo->lpFilter.data[0].freq.val = 1000;
  xo->data[0].gain_ = 3.3;
  xo->data[0].delay_ = 0.001234;
  // 1000 moves to 1007.93684, which is 800 times the cube root of two. The low pass holds the same
  // 1000 and must keep it.
  applyEditCode(*xo, kEditHpFreq);
  EXPECT_NEAR(xo->hpFilter.data[0].freq.val, 1007.9368399160, 1e-9);
  EXPECT_EQ(xo->lpFilter.data[0].freq.val, 1000);
  EXPECT_EQ(xo->data[0].gain_, 3.3);
  applyEditCode(*xo, kEditHpFreq);  // idempotent
  EXPECT_NEAR(xo->hpFilter.data[0].freq.val, 1007.9368399160, 1e-9);
  // The extra bit 128 must not bring in the delay; the gain goes from 3.3 to the nearer half dB,
  // 3.5.
  applyEditCode(*xo, kEditGain | 128);
  EXPECT_EQ(xo->data[0].gain_, 3.5);
  EXPECT_EQ(xo->data[0].delay_, 0.001234);

  auto* eq = AddBlock<TDriveRackEQComponent>(CT_DRIVERACK_EQ);
  eq->peq[1].data[0].Q.val = 5;
  eq->peq[1].data[0].gain.val = 3.2;
  eq->peq[0].data[0].Q.val = 5;
  // The number before the codes picks the band: band 0 holds the same Q of 5 and has to keep it.
  applyEditCode(*eq, 1, kEditBandQ | kEditBandGain);
  EXPECT_DOUBLE_EQ(eq->peq[1].data[0].Q.val, 5.41);
  EXPECT_DOUBLE_EQ(eq->peq[1].data[0].gain.val, 3.0);
  EXPECT_EQ(eq->peq[0].data[0].Q.val, 5);

  auto* dcx = AddBlock<TBehringerDCX2496Component>(CT_DCX2496);
  dcx->hpFilter.data[0].freq_ = 2765;
  dcx->bands[2].data[0].Q_ = 0.7;
  dcx->bands[2].data[0].gain_ = -3.04;
  dcx->bands[2].data[0].freq_ = 1005;
  dcx->data[0].gain_ = 3.06;
  applyEditCode(*dcx, 2, kEditHpFreq | kEditBandQ | kEditBandGain | kEditBandFreq | kEditGain);
  EXPECT_EQ(dcx->hpFilter.data[0].freq_, 2790);
  EXPECT_DOUBLE_EQ(dcx->bands[2].data[0].Q_, 0.71);
  EXPECT_DOUBLE_EQ(dcx->bands[2].data[0].gain_, -3.0);
  EXPECT_EQ(dcx->bands[2].data[0].freq_, 1000);
  EXPECT_DOUBLE_EQ(dcx->data[0].gain_, 3.1);

  auto* xta = AddBlock<TXTAXOComponent>(CT_XTA_XO);
  xta->hpFilter.data[0].freq_ = 2500;
  xta->lpFilter.data[0].freq_ = 20000;
  xta->bands[0].data[0].Q_ = 0.2;
  // The Q of 0.2 is raised to 0.4. The low pass has no code here and keeps 20000 until kEditLpFreq
  // is given below.
  applyEditCode(*xta, 0, kEditHpFreq | kEditBandQ);
  EXPECT_NEAR(xta->hpFilter.data[0].freq_, 2519.8421, 1e-4);
  EXPECT_EQ(xta->lpFilter.data[0].freq_, 20000);
  EXPECT_DOUBLE_EQ(xta->bands[0].data[0].Q_, 0.4);
  applyEditCode(*xta, 0, kEditLpFreq);
  EXPECT_NEAR(xta->lpFilter.data[0].freq_, 20158.7368, 1e-4);
}

TEST_F(proc_edit, CoefficientLines) {
  auto* naim = AddBlock<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
  naim->Compute(design.Settings().s.data());
  EXPECT_EQ(naimCoefficientLines(*naim),
            (std::vector<std::string>{"g  = 0.06650057", "b1 = 1.0000000000", "a1 = -0.8669988679"}));
  EXPECT_EQ(biquadCoefficientLines(0.0005, 2, 1, -1.5, 0.5, 2),
            (std::vector<std::string>{"g  = 5.00000e-04", "b1 = 2.0000000000", "b2 = 1.0000000000",
                                      "a1 = -1.5000000000", "a2 = 0.5000000000"}));
}

TEST_F(proc_edit, PlotWindowAndAxes) {
  Grid({10, 20, 50, 100, 1000, 10000, 30000});
  TGenSettings& st = design.Settings();
  st.activeRange->fLow = 40;
  st.activeRange->fHigh = 20000;
  PlotWindow w = dialogPlotWindow(st);
  // Each end is the last grid point not above its limit: 20 Hz, index 1, for 40 and 10000 Hz,
  // index 5, for 20000.
  EXPECT_EQ(w.from, 1);
  EXPECT_EQ(w.to, 5);
  st.activeRange->fHigh = 5;  // below every point: the last point, never past it
  w = dialogPlotWindow(st);
  EXPECT_EQ(w.to, GetFreqPointCount() - 1);

  const double levels[] = {-50, 3, 7, -2, 12, 40, 99};
  TCurve mag(levels, "Mag");
  TCurves magnitude, phase;
  magnitude.Add(&mag);
  st.splSettings.headRoom = 2;
  st.splSettings.range = 30;
  // Only points 1 to 4 count, so the peak is 12 and the 40 and 99 beyond them have no effect. The
  // top is 12 + 2 of head room = 14, the bottom 14 - 30 = -16. The phase axis spans a full turn
  // even without a curve.
  fitDialogPlot(magnitude, phase, st, {1, 4});
  EXPECT_EQ(magnitude.yMax, 14);
  EXPECT_EQ(magnitude.yMin, -16);
  EXPECT_EQ(phase.yMin, -180);
  EXPECT_EQ(phase.yMax, 180);
}

}  // namespace

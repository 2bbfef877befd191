// The DCX2496 and XTA output channels: response rules, records and file.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "dsp/dcx2496.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/xta.h"
#include "processor_test_support.h"
#include "recording_canvas.h"
#include "scripted_prompter.h"

namespace {

class Dcx2496XtaChannel : public ProcessorFixture {
 protected:
  TBehringerDCX2496Component* Dcx() { return AddBlock<TBehringerDCX2496Component>(CT_DCX2496); }
  TXTAXOComponent* Xta() { return AddBlock<TXTAXOComponent>(CT_XTA_XO); }
  // A template, so that one helper computes either device's block on the grid set before.
  template <class Block>
  void Run(Block& b) {
    b.Compute(design.Settings().s.data());
  }
};

TEST_F(Dcx2496XtaChannel, FactoryMakesTheRealBlocks) {
  TBehringerDCX2496Component* dcx = Dcx();
  TXTAXOComponent* xta = Xta();
  ASSERT_NE(dcx, nullptr);
  ASSERT_NE(xta, nullptr);
  EXPECT_EQ(dcx->bands.size(), 9u);
  EXPECT_EQ(xta->bands.size(), 8u);
  EXPECT_EQ(dcx->nickName.rfind("DCX2496 ", 0), 0u);
  EXPECT_EQ(xta->nickName.rfind("XTA ", 0), 0u);
  // The array handed out is the storage of the total response itself, not a copy.
  EXPECT_EQ(dcx->ResponseArray(), dcx->totalResp.H.data());
  EXPECT_TRUE(dcx->lpFilter.isLowPass);
  EXPECT_FALSE(dcx->hpFilter.isLowPass);
}

// Bypass gives 1 up to half the device rate and 1e-6 above; invert negates
// the total only.
TEST_F(Dcx2496XtaChannel, BypassInvertAndCutOff) {
  // The points sit 1 Hz on either side of 24000 and 48000 Hz, half the rate of the XTA and of the
  // DCX2496. That is why the DCX2496 passes the first five points and the XTA only three.
  Grid({20, 1000, 23999, 24001, 47999, 48001});
  TBehringerDCX2496Component* dcx = Dcx();
  TXTAXOComponent* xta = Xta();
  auto set = [](auto& d) {
    d.bypass = true;
    d.invert = true;
    // A gain that bypass has to ignore: the magnitudes checked below stay at 1, not at the 2 that
    // 6 dB would give.
    d.gain_ = 6;
  };
  set(dcx->data[0]);
  set(xta->data[0]);
  Run(*dcx);
  Run(*xta);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(dcx->totalResp.H[i], TComplex(i < 5 ? -1.0 : -1e-6)) << i;
    EXPECT_EQ(xta->totalResp.H[i], TComplex(i < 3 ? -1.0 : -1e-6)) << i;
    EXPECT_EQ(xta->xoResp.H[i], TComplex(i < 3 ? 1.0 : 1e-6)) << i;
  }
  // With the filters, a band and the 6 dB output gain all at work, the level above the cut-off is
  // still -120 dB and not -114. The fixed value replaces the result there instead of being
  // multiplied by it.
  xta->data[0].bypass = false;
  xta->lpFilter.data[0].xoType = 7;
  xta->bands[0].data[0].on_ = true;
  xta->bands[0].data[0].gain_ = 6;
  Run(*xta);
  for (int i = 3; i < 6; ++i) {
    EXPECT_NEAR(xta->totalResp.mag[i], -120, 1e-4);
    EXPECT_NEAR(xta->xoResp.mag[i], -120, 1e-4);
    EXPECT_NEAR(xta->eqResp.mag[i], -120, 1e-4);
  }
}

TEST_F(Dcx2496XtaChannel, GainAndDelay) {
  Grid({250, 1000});
  TXTAXOComponent* xta = Xta();
  xta->data[0].gain_ = 1;
  xta->data[0].delay_ = 0.001;
  Run(*xta);
  // 1 dB is a factor of 10^(1/20) = 10^0.05. The delay of 1 ms is a quarter of the 4 ms period at
  // 250 Hz, hence -90 degrees.
  EXPECT_NEAR(std::abs(xta->totalResp.H[0]), std::pow(10, 0.05), 1e-12);
  EXPECT_NEAR(xta->totalResp.phase[0], -90, 1e-6);
}

TEST_F(Dcx2496XtaChannel, BandsOffOrFlatLeaveTheResponse) {
  Grid({20, 200, 1000, 5000, 20000});
  TBehringerDCX2496Component* dcx = Dcx();
  for (auto& band : dcx->bands) {
    // The gain is set but on_ stays false, so the bands are skipped and the result is exactly 1.
    band.data[0].gain_ = 12;
    band.data[0].eqType = 0;
  }
  Run(*dcx);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dcx->totalResp.H[i], TComplex(1.0));
  for (unsigned char type : {0, 1, 2}) {
    auto& band = dcx->bands[0].data[0];
    // Back to the defaults, which drops the 12 dB set above. A flat band that is on goes through
    // the filter arithmetic, so its result is 1 only to within rounding.
    band = {};
    band.on_ = true;
    band.eqType = type;
    Run(*dcx);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(std::abs(dcx->totalResp.H[i] - 1.0), 0, 1e-12) << int(type);
  }
}

// The XTA's α divides by 2Q, the DCX2496's by √2·Q: the same band is
// narrower on the XTA. An XTA shelf sits at the set frequency.
TEST_F(Dcx2496XtaChannel, XtaBandsAreNarrowerAndShelvesUnscaled) {
  // 707 and 1414 Hz lie half an octave below and above the centre, on the flanks where the width
  // of a band shows.
  Grid({707, 1000, 1414});
  TBehringerDCX2496Component* dcx = Dcx();
  TXTAXOComponent* xta = Xta();
  auto set = [](auto& band) {
    band.on_ = true;
    band.gain_ = 10;
    band.Q_ = 2;
  };
  set(dcx->bands[0].data[0]);
  set(xta->bands[0].data[0]);
  Run(*dcx);
  Run(*xta);
  EXPECT_NEAR(xta->totalResp.mag[1], 10, 0.01);
  EXPECT_NEAR(dcx->totalResp.mag[1], 10, 0.01);
  EXPECT_LT(xta->totalResp.mag[0], dcx->totalResp.mag[0] - 0.5);
  EXPECT_LT(xta->totalResp.mag[2], dcx->totalResp.mag[2] - 0.5);
  xta->bands[0].data[0].eqType = 0;
  xta->bands[0].data[0].eqSlope = 1;
  Run(*xta);
  EXPECT_NEAR(xta->totalResp.mag[1], 5, 0.05);  // half the shelf at its corner
}

TEST_F(Dcx2496XtaChannel, StoreAndRestoreMoveValuesButNotMarks) {
  TBehringerDCX2496Component* dcx = Dcx();
  // Slot 1 takes the defaults now; the edits that follow are what RestoreValues has to undo.
  dcx->StoreValues(1);
  dcx->data[0] = {true, true, 3, 0.002};
  dcx->lpFilter.data[0] = {5, 3000};
  dcx->hpFilter.data[0] = {2, 80};
  dcx->bands[8].data[0] = {2, 1, 5000, -4, 3.2, true};
  // The marks are set after the store, so a restore that carried marks along would clear them
  // again.
  dcx->bands[8].optQ = true;
  dcx->optGain = true;
  dcx->RestoreValues(1);
  EXPECT_EQ(dcx->data[0], TBehringerDCX2496Component::TCData{});
  EXPECT_EQ(dcx->lpFilter.data[0], TBehringerDCX2496XO::TCData{});
  EXPECT_EQ(dcx->hpFilter.data[0], TBehringerDCX2496XO::TCData{});
  EXPECT_EQ(dcx->bands[8].data[0], TBehringerDCX2496EQ::TCData{});
  EXPECT_TRUE(dcx->bands[8].optQ);
  EXPECT_TRUE(dcx->optGain);
}

// The output gain snaps as the bands' gains do (change 421); the delay
// stays.
TEST_F(Dcx2496XtaChannel, SnapToGridMovesTheGainFiltersAndBands) {
  TBehringerDCX2496Component* dcx = Dcx();
  // The gain has 0.1 dB steps: 1.234 goes to 1.2 and the band's 3.06 to 3.1. Frequencies and Q go
  // to values of the device's own scale, 2765 to 2790 Hz and 0.7 to 0.71.
  dcx->data[0].gain_ = 1.234;
  dcx->data[0].delay_ = 1.234e-4;
  dcx->lpFilter.data[0].freq_ = 2765;
  // This band is switched off and is snapped all the same.
  dcx->bands[3].data[0] = {1, 0, 1005, 3.06, 0.7, false};
  dcx->SnapToGrid();
  EXPECT_NEAR(dcx->data[0].gain_, 1.2, 1e-12);
  // An exact comparison, since the delay must not be touched at all, not even by rounding.
  EXPECT_EQ(dcx->data[0].delay_, 1.234e-4);
  EXPECT_EQ(dcx->lpFilter.data[0].freq_, 2790);
  EXPECT_EQ(dcx->bands[3].data[0].freq_, 1000);
  EXPECT_EQ(dcx->bands[3].data[0].Q_, 0.71);
  EXPECT_NEAR(dcx->bands[3].data[0].gain_, 3.1, 1e-12);
}

TEST_F(Dcx2496XtaChannel, DescriptionAndSymbolTexts) {
  TBehringerDCX2496Component* dcx = Dcx();
  // The fields are bypass, invert, gain in dB and delay in seconds; 0.00125 is printed as 1.25 ms.
  dcx->data[0] = {true, false, -2.5, 0.00125};
  dcx->hpFilter.data[0] = {8, 80};
  dcx->lpFilter.data[0] = {3, 2500};
  dcx->bands[1].data[0] = {1, 0, 1000, 3, 1.4, true};
  dcx->bands[2].data[0] = {2, 1, 8000, -2, 1, true};
  // The high-pass comes before the low-pass, bands that are off have no lines, and a shelf shows
  // its slope in place of a Q.
  const std::vector<std::string> want = {dcx->nickName, " Bypassed", " gain  = -2.5dB", " delay = 1.25ms",
                                         " HP L-R 24", "  fc = 80Hz", " LP Bes 12", "  fc=2500Hz",
                                         " Parametric EQ", "  fo = 1000Hz, gain = 3.0dB, Q = 1.40",
                                         " Hi sh EQ 12dB/oct", "  fo = 8000Hz, gain = -2.0dB"};
  EXPECT_EQ(dcx->Describe(), want);
  TXTAXOComponent* xta = Xta();
  xta->data[0].bypass = true;
  xta->lpFilter.data[0] = {3, 2500};
  xta->bands[0].data[0] = {0, 0, 120, 4, 1, true};
  // The XTA text has no line for bypass, although it is set here. The high-pass left at its
  // default gives no line, and 2500 Hz is written in kHz while 120 Hz is not.
  const std::vector<std::string> xtaWant = {xta->nickName, " gain  = 0.0dB", " delay = 0.00ms",
                                            " LP 18dB Bessel", "  fc = 2.50kHz", " Lo sh EQ 6dB/oct",
                                            "  fo = 120Hz, gain = 4.0dB"};
  EXPECT_EQ(xta->Describe(), xtaWant);
  std::vector<std::string> texts;
  // The symbol has the same settings in shorter form and without the name, which is drawn apart
  // from them.
  for (const SymbolLine& l : xta->SymbolLines()) texts.push_back(l.text);
  const std::vector<std::string> symbol = {"Gain=0.0dB", "Delay=0.00ms", "LP 18dB Bessel", " fc=2.50kHz",
                                           "Lo sh EQ 6dB/oct", " fo=120Hz, Gain=4.0dB"};
  EXPECT_EQ(texts, symbol);
}

TEST_F(Dcx2496XtaChannel, SectionReadsBackWithoutLoss) {
  TBehringerDCX2496Component* dcx = Dcx();
  dcx->data[0] = {true, true, -3.3, 0.0021};
  dcx->optDelay = true;
  // A frequency off the device's steps, so a load that snapped its values would be noticed.
  dcx->lpFilter.data[0] = {10, 1234.5};
  dcx->lpFilter.optFreq = true;
  dcx->hpFilter.data[0] = {7, 61.25};
  // Each band gets its own values, so swapped bands or fields would show. For k = 8 the type is 8
  // % 3 = 2, the slope 0, the frequency 900.3, the gain 3.5, the Q 8.3 and the band is on, which
  // is the EQ9 text expected below.
  for (int k = 0; k < 9; ++k) dcx->bands[k].data[0] = {static_cast<unsigned char>(k % 3), static_cast<unsigned char>(k % 2),
                                                       100.0 * (k + 1) + 0.3, k - 4.5, 0.3 + k, k % 2 == 0};
  dcx->bands[5].optGain = true;
  const std::string section = SectionOf(*dcx);
  EXPECT_NE(section.find("    invert=1\n    bypass=1\n    LPFilter\n    {\n     freq_=1.234500000e+03\n"
                         "     optFreq=1\n     xoType=10\n    }\n    HPFilter\n"),
            std::string::npos);
  EXPECT_NE(section.find("    EQ9\n    {\n     freq_=9.003000000e+02\n     Q_=8.300000000e+00\n"
                         "     gain_=3.500000000e+00\n     optFreq=0\n     optQ=0\n     optGain=0\n"
                         "     eqType=2\n     eqSlope=0\n     on_=1\n    }\n   }\n  }\n }\n"),
            std::string::npos);
  TBehringerDCX2496Component* back = Dcx();
  LoadSection(*back, section);
  EXPECT_EQ(back->data[0], dcx->data[0]);
  EXPECT_EQ(back->lpFilter.data[0], dcx->lpFilter.data[0]);
  EXPECT_EQ(back->hpFilter.data[0], dcx->hpFilter.data[0]);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(back->bands[k].data[0], dcx->bands[k].data[0]) << k;
  EXPECT_TRUE(back->bands[5].optGain);
  EXPECT_TRUE(back->optDelay);
  back->nickName = dcx->nickName;
  EXPECT_EQ(SectionOf(*back), section);
  // Reading back values the block itself wrote must not raise a message.
  EXPECT_TRUE(ctx.script().shown.empty());
}

// Enumerations outside their tables are clamped with one warning; numbers
// outside their fields' ranges keep their defaults (named by the file's
// reader, ValueDescriptionTable); values inside are kept as read (no snapping).
TEST_F(Dcx2496XtaChannel, OutOfRangeEnumsAreClampedWithOneWarning) {
  TXTAXOComponent* xta = Xta();
  // Both kinds of bad value are mixed here: xoType, eqType and eqSlope lie past their tables,
  // freq_ and Q_ outside their ranges. The gain of 7.77 is valid though not on a 0.1 dB step.
  const std::string own = "    gain_=7.77\n    LPFilter\n    {\n     xoType=9\n     freq_=12.5\n    }\n"
                          "    EQ2\n    {\n     eqType=300\n     eqSlope=7\n     Q_=500\n    }\n";
  TXTAXOComponent* back = Xta();
  LoadSection(*back, WithOwnLines(*xta, own));
  EXPECT_EQ(back->data[0].gain_, 7.77);
  EXPECT_EQ(back->lpFilter.data[0].xoType, 7);
  EXPECT_EQ(back->lpFilter.data[0].freq_, 1000);  // 12.5 Hz is below 20 Hz
  EXPECT_EQ(back->bands[1].data[0].eqType, 2);  // named as held: 300, once its low byte 44
  EXPECT_EQ(back->bands[1].data[0].eqSlope, 1);
  EXPECT_EQ(back->bands[1].data[0].Q_, 1);  // 500 is above 128
  // The three clamped choices share one message, so the user is not asked to confirm each of them.
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  const std::string& text = ctx.script().shown[0].text;
  EXPECT_NE(text.find(back->nickName), std::string::npos);
  EXPECT_NE(text.find("xoType=9 (7 is used)"), std::string::npos) << text;
  EXPECT_NE(text.find("EQ2 eqType=300 (2 is used)"), std::string::npos) << text;
  // A token that is no number is named with its band too, where the
  // file's reader takes the notes.
  std::vector<std::string> refused;
  {
    // While the scope lives, the notes go into refused instead of a message. The braces end it
    // before the list is checked.
    const RefusedValuesScope scope(refused);
    LoadSection(*Xta(), WithOwnLines(*xta, "    EQ3\n    {\n     eqType=junk\n    }\n"));
  }
  // A token that cannot be read keeps the default type 1, whereas a number past the table, like
  // the 300 above, goes to the last entry, 2.
  EXPECT_EQ(refused, std::vector<std::string>{"EQ3 eqType=junk (1 is used)"});
}

// A file that ends inside a filter block keeps what was read and stops.
TEST_F(Dcx2496XtaChannel, FileEndingInsideABlockKeepsTheValuesRead) {
  TBehringerDCX2496Component* dcx = Dcx();
  std::string text = SectionOf(*dcx);
  // The text stops after on_=1 without a newline or closing braces; that last line must still
  // count.
  text = text.substr(0, text.find("    EQ1")) + "    EQ1\n    {\n     freq_=321\n     on_=1";
  TBehringerDCX2496Component* back = Dcx();
  LoadSection(*back, text);
  EXPECT_EQ(back->bands[0].data[0].freq_, 321);
  EXPECT_TRUE(back->bands[0].data[0].on_);
  // A section end inside a block ends the section: later lines are not its.
  text = SectionOf(*dcx);
  // The first freq_ line belongs to the low-pass block, so the cut falls inside it. The closing
  // brace that follows is indented as the end of the whole section, and the gain after it must not
  // be read, so it stays 0.
  const std::string cut = text.substr(0, text.find("     freq_")) + " }\n    gain_=5\n";
  TBehringerDCX2496Component* other = Dcx();
  LoadSection(*other, cut);
  EXPECT_EQ(other->data[0].gain_, 0);
}

// The symbol: the silver frame, the mini plot of the magnitude inside it,
// the name and the settings lines.
TEST_F(Dcx2496XtaChannel, DrawsFramePlotAndTexts) {
  Grid({20, 100, 1000, 10000, 20000});
  design.editMode = false;
  TXTAXOComponent* b = Xta();
  b->pt[0] = {20, 20};
  // Follows the change to pt, so the frame and plot positions checked below are worked out from
  // the new point.
  b->UpdateGeometry();
  b->lpFilter.data[0].xoType = 7;
  Run(*b);
  RecordingCanvas canvas;
  b->Draw(canvas, false);
  // Gathered while walking through the calls in drawing order. inView is true only between
  // beginView and endView, so the curve counts only when it is drawn inside the plot.
  bool frame = false, inView = false, mag = false;
  for (const auto& call : canvas.calls) {
    if (call.op == "rect" && call.args == std::vector<int>{72, 84, 168, 156}) frame = call.pen.color == 0xC0C0C0;
    if (call.op == "beginView") {
      inView = true;
      // The plot area is the frame drawn in by one pixel on each side, 73 to 167 within 72 to 168,
      // so the curve does not paint over the frame.
      EXPECT_EQ(call.args, (std::vector<int>{73, 85, 167, 155, 1440, 1200}));
    }
    if (call.op == "endView") inView = false;
    if (call.op == "polyline" && inView) mag |= call.pen.color == 0xFF0000 && call.pen.width == 2;
  }
  EXPECT_TRUE(frame);
  EXPECT_TRUE(mag);
  std::vector<std::string> texts;
  for (const auto& call : canvas.calls)
    if (call.op == "text") texts.push_back(call.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), b->nickName), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "LP 24dB Link/Riley"), texts.end());
}

// The same rules on the three devices' crossover blocks (the DriveRack XO,
// the DCX2496 and the XTA channel): a 1 ms delay gives -90.000 degrees at
// 250 Hz; every record shows -120 dB above the device's cut-off; quick
// simulation leaves the magnitude and phase arrays alone; frequency step 5
// evaluates the filters at indices 0, 5, 10 only.
TEST_F(Dcx2496XtaChannel, DelayCutOffQuickSimulationAndFreqStepOnEveryDevice) {
  Grid({250, 500, 1000, 2000, 4000, 8000, 16000, 23999, 24001, 40000, 47999, 48001});
  // Takes the block, one of its filters, a crossover type for it, the records to look at and the
  // device's cut-off. The steps build on each other, as the later ones use the filter set up after
  // the delay check.
  auto check = [&](auto& b, auto& filter, int type, std::vector<ProcessorResponse*> records, double cutoff) {
    SCOPED_TRACE(b.nickName);
    b.data[0].gain_ = 0;
    b.data[0].delay_ = 0.001;
    Run(b);
    EXPECT_NEAR(b.totalResp.phase[0], -90.0, 5e-4);
    // Set only after the phase check, because a crossover would add its own phase to the -90
    // degrees of the delay.
    filter.data[0].xoType = static_cast<unsigned char>(type);
    Run(b);
    const std::vector<double> f = design.Settings().f;
    for (ProcessorResponse* r : records) {
      for (int i = 0; i < 12; ++i) {
        if (f[static_cast<std::size_t>(i)] > cutoff) {
          EXPECT_NEAR(r->mag[static_cast<std::size_t>(i)], -120, 1e-4) << i;
        }
      }
    }
    for (ProcessorResponse* r : records) {
      // 777 is a marker no result here would give, so finding it after the run shows that the
      // array was not written.
      r->mag.fill(777);
      r->phase.fill(777);
    }
    SetQuickSimulation(true);
    Run(b);
    // The switch is not part of the block, so it is turned back at once; otherwise the later runs
    // would be quick ones too. The same holds for the frequency step below.
    SetQuickSimulation(false);
    for (ProcessorResponse* r : records) {
      EXPECT_EQ(r->mag[0], 777);
      EXPECT_EQ(r->phase[3], 777);
    }
    // Fills the response with a marker as well. After a run at step 5 it must be gone at 0, 5 and
    // 10 and still stand at the points between.
    filter.response.fill(TComplex(7.0));
    SetFreqStep(5);
    Run(b);
    SetFreqStep(1);
    for (int i = 0; i < 11; ++i)
      EXPECT_EQ(filter.response[static_cast<std::size_t>(i)] == TComplex(7.0), i % 5 != 0) << i;
  };
  auto* dr = AddBlock<TDriveRackXOComponent>(CT_DRIVERACK_XO);
  // The cut-off passed is half the device's rate: 24000 Hz for the DriveRack and the XTA, 48000 Hz
  // for the DCX2496. The DriveRack crossover block is checked on its total and crossover records,
  // the other two also on the EQ record.
  check(*dr, dr->lpFilter, 10, {&dr->totalResp, &dr->xoResp}, 24000);
  TBehringerDCX2496Component* dcx = Dcx();
  check(*dcx, dcx->lpFilter, 8, {&dcx->totalResp, &dcx->xoResp, &dcx->eqResp}, 48000);
  TXTAXOComponent* xta = Xta();
  check(*xta, xta->lpFilter, 7, {&xta->totalResp, &xta->xoResp, &xta->eqResp}, 24000);
}

}  // namespace

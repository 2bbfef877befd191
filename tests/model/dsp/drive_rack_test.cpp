// The DriveRack filter models and its crossover and equalizer blocks.
#include <cmath>
#include <string>

#include "core/document/number_text.h"
#include "dsp/drive_rack_blocks.h"
#include "processor_test_support.h"
#include "scripted_prompter.h"

namespace {

struct Snap {
  double in, out;
};

// The model has to be set before SetRanges, because the limits, the step and the Q table are
// derived from it.
TDriveRack RackOfModel(int model) {
  TDriveRack r;
  r.data[0].model = static_cast<unsigned char>(model);
  r.SetRanges();
  return r;
}

// Each call builds a new rack, so a result depends on the model and the input alone and not on an
// earlier snap.
double SnappedFreq(int model, double f) {
  TDriveRack r = RackOfModel(model);
  r.data[0].freq.val = f;
  r.SnapFreq();
  return r.data[0].freq.val;
}

TEST(DriveRackModel, RangesFollowTheModel) {
  // Models 4 and 6 stand for the two grids: a step of 2^(1/12) from 20 Hz up, and the finer
  // 2^(1/24) from 19.7 Hz up. The finer one also has the longer Q table, 40 entries against 18.
  const TDriveRack a = RackOfModel(4), b = RackOfModel(6);
  EXPECT_EQ(a.data[0].freq.minVal, 20);
  EXPECT_EQ(a.data[0].freq.maxVal, 20000);
  EXPECT_EQ(a.data[0].freq.step, 1.0594630943593);
  EXPECT_EQ(a.data[0].Q.minVal, 0.2);
  EXPECT_EQ(a.qTable.size(), 18u);
  EXPECT_EQ(a.qTable[13], 5.41);
  EXPECT_EQ(b.data[0].freq.minVal, 19.7);
  EXPECT_EQ(b.data[0].freq.maxVal, 20159);
  EXPECT_EQ(b.data[0].freq.step, 1.02930223664349);
  EXPECT_EQ(b.data[0].Q.minVal, 0.105);
  EXPECT_EQ(b.qTable.size(), 40u);
  EXPECT_EQ(b.qTable[9], 0.305);
  // The gain limits and the scales for optimizing do not depend on the grid, so both racks must
  // agree on them.
  for (const TDriveRack* r : {&a, &b}) {
    EXPECT_EQ(r->data[0].gain.minVal, -12);
    EXPECT_EQ(r->data[0].gain.step, 0.5);
    EXPECT_EQ(r->data[0].Q.optScale, 2);
    EXPECT_EQ(r->data[0].gain.optScale, 2);
  }
}

TEST(DriveRackModel, FrequencySnapOnBothGrids) {
  // The coarse grid is not one geometric series. Both 100 and 2000 are settings, yet their ratio
  // 20 is about 51.86 steps of 2^(1/12), no whole number. 1000 goes to 1007.9368, which is
  // 800·2^(4/12).
  for (Snap c : {Snap{1000, 1007.9368}, {1234, 1198.6457}, {2000, 2000.0}, {101, 100.0}, {99, 100.7937},
                 {25, 25.1984}, {16.5, 20}})
    EXPECT_NEAR(SnappedFreq(0, c.in), c.out, 5e-5) << c.in;
  for (Snap c : {Snap{1000, 1000.0}, {20159, 20158.7368}, {19.6, 19.7}})
    EXPECT_NEAR(SnappedFreq(5, c.in), c.out, 5e-5) << c.in;
  // Below the range the result is the limit itself, so it can be compared exactly.
  EXPECT_EQ(SnappedFreq(6, 19.6), 19.7);
}

// Neighbouring start points give interleaved walks; a snapped value stays.
TEST(DriveRackModel, FrequencySnapIsIdempotent) {
  for (int model : {0, 5})
    for (double f = 15; f < 21000; f *= 1.0173) {
      const double once = SnappedFreq(model, f);
      EXPECT_EQ(SnappedFreq(model, once), once) << model << " " << f;
    }
}

// Values where neighbouring walks meet: snapped once, then again, and
// read back from the saved text, they stay.
TEST(DriveRackModel, FrequencySnapSeams) {
  struct Seam {
    int model;
    double in, out;
  };
  // On a seam a small change of the input picks another walk: 3174.8 goes down to 3149.8026, while
  // the full 3174.8021 that 3150 gives must stay. A snapped value therefore cannot be rounded to
  // fewer digits and snapped again.
  for (Seam c : {Seam{0, 99, 100.7937}, {0, 3150, 3174.8021}, {0, 3174.8, 3149.8026}, {0, 2000, 2000},
                 {5, 1999.99, 2000.1253}, {5, 2000.2, 1999.9999999999}, {5, 2000, 2000}}) {
    const double once = SnappedFreq(c.model, c.in);
    EXPECT_NEAR(once, c.out, 5e-5) << c.model << " " << c.in;
    EXPECT_EQ(SnappedFreq(c.model, once), once) << c.model << " " << c.in;
  }
  EXPECT_EQ(SnappedFreq(0, 2000), 2000.0);  // not 2000.000000000213
}

// A snapped value written as "%1.9e" and read back snaps to the same bits,
// so reopening a file never changes it.
TEST(DriveRackModel, SavedSnapResultsReadBackUnchanged) {
  for (int model : {0, 5}) {
    const double lo = model == 0 ? 20 : 19.7, hi = model == 0 ? 20000 : 20159;
    constexpr int kInputs = 100000;
    int changed = 0;
    for (int k = 0; k < kInputs; ++k) {
      // Inputs are spaced evenly in log frequency and hit both limits: k = 0 gives lo and the last
      // k gives hi.
      const double f = lo * std::pow(hi / lo, k / (kInputs - 1.0));
      const double once = SnappedFreq(model, f);
      const std::string text = FmtE9(once).str();
      const double reread = SnappedFreq(model, std::stod(text));
      // Three things must hold: a second snap gives the same bits, the value parsed from the text
      // is itself a fixed point, and writing it again gives the same text.
      if (SnappedFreq(model, once) != once || reread != std::stod(text) || FmtE9(reread).str() != text) {
        // Every miss is counted, but just the first five are reported, so a broken grid does not
        // flood the log with up to 100000 messages.
        if (++changed <= 5) ADD_FAILURE() << "model " << model << ": " << f << " -> " << once << " -> " << reread;
      }
    }
    EXPECT_EQ(changed, 0) << model;
  }
}

TEST(DriveRackModel, QGainAndSteps) {
  TDriveRack r = RackOfModel(0);
  r.data[0].Q.val = 5.0;
  r.SnapQ();
  EXPECT_EQ(r.data[0].Q.val, 5.41);
  // Gains snap to half decibels. -0.74 is 0.24 from -0.5 and 0.26 from -1, so it goes to -0.5;
  // 0.75 lies midway and goes up to 1.0; 13 stops at the limit 12.
  for (Snap c : {Snap{-0.74, -0.5}, {0.75, 1.0}, {13, 12}}) {
    r.data[0].gain.val = c.in;
    r.SnapGain();
    EXPECT_EQ(r.data[0].gain.val, c.out) << c.in;
  }
  r.data[0].freq.val = 20000;
  // A step up from the upper limit stays there. The step down gives 20000 / 1.25 = 16000, which is
  // left as computed.
  r.StepFreq(true, 0.1);
  EXPECT_EQ(r.data[0].freq.val, 20000);
  r.StepFreq(false, 0.25);
  EXPECT_EQ(r.data[0].freq.val, 16000);
  r.data[0].Q.val = 1;
  r.StepQ(true, 0.5);
  EXPECT_EQ(r.data[0].Q.val, 2);
  r.data[0].gain.val = 11;
  r.StepGain(true, 1);
  EXPECT_EQ(r.data[0].gain.val, 12);
}

// Slot 1 brings back the frequency and the filter type, but not the optimizer flag or the model.
// Since the model may have changed between storing and restoring, the limits must match the
// current one: 19.7 Hz for model 6, though the values were stored under model 0.
TEST(DriveRackModel, StoreRestoreCopiesValuesNotLimits) {
  TDriveRack r = RackOfModel(0);
  r.data[0].freq.val = 500;
  r.data[0].xoType = 4;
  r.StoreValues(1);
  r.data[0].freq.val = 900;
  r.data[0].xoType = 0;
  r.data[0].freq.opt = true;
  r.data[0].model = 6;
  r.RestoreValues(1);
  EXPECT_EQ(r.data[0].freq.val, 500);
  EXPECT_EQ(r.data[0].xoType, 4);
  EXPECT_TRUE(r.data[0].freq.opt);
  EXPECT_EQ(r.data[0].freq.minVal, 19.7);  // the model stayed and was applied
  // Storing under 0 and restoring from 2, a slot this test has not stored, leaves the 500 Hz in
  // place.
  r.StoreValues(0);
  r.RestoreValues(2);
  EXPECT_EQ(r.data[0].freq.val, 500);
}

// Adds crossover and equalizer blocks to the fixture's design. Tests that read a response call
// Grid first; Run then hands the block the design's frequency points, and the results land in the
// block's own response arrays.
class DriveRackBlocks : public ProcessorFixture {
 protected:
  TDriveRackXOComponent* Xo() { return AddBlock<TDriveRackXOComponent>(CT_DRIVERACK_XO); }
  TDriveRackEQComponent* Eq() { return AddBlock<TDriveRackEQComponent>(CT_DRIVERACK_EQ); }
  template <class Block>
  void Run(Block& b) {
    b.Compute(design.Settings().s.data());
  }
};

TEST_F(DriveRackBlocks, NewBlocksAndTheirDefaults) {
  // The last point lies just above 24 kHz, where the block's response is expected to fall to 1e-6,
  // or -120 dB.
  Grid({20, 1000, 20000, 24001});
  TDriveRackXOComponent* xo = Xo();
  ASSERT_NE(xo, nullptr);
  EXPECT_EQ(xo->nickName.rfind("Drive Rack XO ", 0), 0u);
  // On the model's grid from the start, as after loading: 1000 Hz snapped.
  EXPECT_NEAR(xo->lpFilter.data[0].freq.val, 1007.9368, 5e-5);
  EXPECT_NEAR(xo->hpFilter.data[0].freq.val, 1007.9368, 5e-5);
  Run(*xo);
  // A new crossover carries a gain of 1 dB: 10^(1/20) = 1.1220184543. Its filters do not shape the
  // response yet, so the three lower points are equal.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::abs(xo->totalResp.H[i]), 1.1220184543, 1e-9);
  EXPECT_EQ(xo->totalResp.H[3], TComplex(1e-6));
  const double snapped = xo->lpFilter.data[0].freq.val;
  // Applying the model again must not move a frequency that is already on the grid, so the
  // comparison is exact.
  xo->ApplyModel();
  EXPECT_EQ(xo->lpFilter.data[0].freq.val, snapped);
  TDriveRackEQComponent* eq = Eq();
  ASSERT_NE(eq, nullptr);
  EXPECT_EQ(eq->nickName.rfind("DriveRack EQ ", 0), 0u);
  EXPECT_EQ(eq->peq.size(), 9u);
  EXPECT_EQ(eq->geq.size(), 31u);
  EXPECT_EQ(eq->geq[0].name, "GEQ01");
  EXPECT_EQ(eq->geq[30].name, "GEQ31");
  EXPECT_NEAR(eq->peq[2].data[0].freq.val, 1007.9368, 5e-5);
  EXPECT_EQ(eq->peq[2].data[0].Q.val, 0.94);
  EXPECT_EQ(eq->data[0].eqPrePost, 1);
}

TEST_F(DriveRackBlocks, GainSnapBypassAndInvert) {
  Grid({100, 23000, 25000});
  TDriveRackXOComponent* xo = Xo();
  for (Snap c : {Snap{20.3, 20}, {-0.74, -0.5}, {-0.2, 0}}) {
    xo->data[0].gain_ = c.in;
    xo->SnapGain();
    EXPECT_EQ(xo->data[0].gain_, c.out) << c.in;
  }
  // 25 dB upwards goes past the limit, so the gain stops at 20 dB.
  xo->StepGain(true, 25);
  EXPECT_EQ(xo->data[0].gain_, 20);
  // Bypass takes out the 20 dB of gain and the low-pass of type 10, but the inversion stays: the
  // response is exactly -1. The drop to 1e-6 at 25 kHz also survives bypass, and xoResp holds it
  // without the sign.
  xo->data[0].bypass = true;
  xo->data[0].invert = true;
  xo->lpFilter.data[0].xoType = 10;
  Run(*xo);
  EXPECT_EQ(xo->totalResp.H[0], TComplex(-1));
  EXPECT_EQ(xo->totalResp.H[1], TComplex(-1));
  EXPECT_EQ(xo->totalResp.H[2], TComplex(-1e-6));
  EXPECT_EQ(xo->xoResp.H[2], TComplex(1e-6));
}

// Only bands with gain enter the response; the graphic bands never do.
TEST_F(DriveRackBlocks, EqualizerResponseFromParametricBandsOnly) {
  Grid({100, 1000, 10000});
  TDriveRackEQComponent* eq = Eq();
  // All graphic bands are raised by 6 dB, yet the response below must be exactly 1. The ninth
  // parametric band is a low shelf but still has no gain, so it is left out as well.
  for (auto& b : eq->geq) b.data[0].gain.val = 6;
  eq->peq[8].data[0].eqType = 0;
  Run(*eq);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(eq->totalResp.H[i], TComplex(1.0));
  eq->peq[8].data[0].gain.val = 6;  // beyond the four described, still heard
  eq->peq[8].data[0].eqSlope = 4;
  eq->peq[8].data[0].freq.val = 1000;
  Run(*eq);
  // A low shelf of 6 dB at 1000 Hz: the full gain well below the corner, half of it in decibels at
  // the corner and none well above.
  EXPECT_NEAR(eq->totalResp.mag[0], 6, 0.05);
  EXPECT_NEAR(eq->totalResp.mag[1], 3, 0.05);
  EXPECT_NEAR(eq->totalResp.mag[2], 0, 0.05);
  EXPECT_EQ(eq->Describe().size(), 3u);
}

TEST_F(DriveRackBlocks, ModelApplicationSetsShelvesAndGraphicBands) {
  TDriveRackEQComponent* eq = Eq();
  // Model 5 reads its mode from eqMode260. Mode 3 gives 28 graphic bands from 31.5 Hz up and turns
  // the first and fourth parametric bands into a low shelf (0) and a high shelf (2); those between
  // stay parametric (1).
  eq->data[0].driveRackModel = 5;
  eq->data[0].eqMode260 = 3;
  eq->ApplyModel();
  EXPECT_EQ(eq->geqCount, 28);
  EXPECT_EQ(eq->geq[0].data[0].freq.val, 31.5);
  EXPECT_EQ(eq->peq[0].data[0].eqType, 0);
  EXPECT_EQ(eq->peq[3].data[0].eqType, 2);
  EXPECT_EQ(eq->peq[1].data[0].eqType, 1);
  EXPECT_NEAR(eq->peq[1].data[0].freq.val, 1000.0627, 5e-5);  // 630·r^16 on the finer grid
  // The default 0.94 of the coarse Q table moves to the nearest entry of the finer one.
  EXPECT_EQ(eq->peq[1].data[0].Q.val, 0.939);
  eq->data[0].driveRackModel = 6;
  // Model 6 goes by the same mode field. With mode 0 the first band must turn back from a shelf to
  // a parametric band, so ApplyModel has to write the kinds in both directions.
  eq->data[0].eqMode260 = 0;
  eq->ApplyModel();
  EXPECT_EQ(eq->geqCount, 15);
  EXPECT_EQ(eq->geq[14].data[0].freq.val, 16000);
  EXPECT_EQ(eq->peq[0].data[0].eqType, 1);
  eq->data[0].driveRackModel = 0;
  // eqMode260 is still 0 here, so the returning shelves show that model 0 goes by eqMode480.
  eq->data[0].eqMode480 = 2;
  eq->ApplyModel();
  EXPECT_EQ(eq->geqCount, 31);
  EXPECT_EQ(eq->peq[0].data[0].eqType, 0);
  EXPECT_EQ(eq->peq[3].data[0].eqType, 2);
}

TEST_F(DriveRackBlocks, DescriptionAndSymbolTexts) {
  TDriveRackXOComponent* xo = Xo();
  // The delay is kept in seconds and shown in milliseconds. ApplyModel is not called after these
  // changes, so the frequencies appear as set, 80 and 2000 Hz, and not as snapped.
  xo->data[0].delay_ = 0.0005;
  xo->hpFilter.data[0].xoType = 11;
  xo->hpFilter.data[0].freq.val = 80;
  xo->lpFilter.data[0].xoType = 3;
  xo->lpFilter.data[0].freq.val = 2000;
  const std::vector<std::string> want = {xo->nickName, " gain  = 1.0dB", " delay = 0.50ms", " HP L-R 36",
                                         "  fc = 80Hz", " LP BS 18", "  fc = 2000Hz"};
  EXPECT_EQ(xo->Describe(), want);
  TDriveRackEQComponent* eq = Eq();
  eq->data[0].bypass = true;
  eq->peq[0].data[0] .eqType = 0;
  eq->peq[0].data[0].eqSlope = 1;
  eq->peq[0].data[0].gain.val = -3;
  eq->peq[1].data[0].gain.val = 2.5;
  std::vector<std::string> texts;
  // Bands without gain give no lines, so just the first two of the nine appear. The shelf shows a
  // slope where the parametric band shows a Q, and 1007.9368 Hz is rounded to 1008.
  for (const SymbolLine& l : eq->SymbolLines()) texts.push_back(l.text);
  const std::vector<std::string> symbol = {"Bypassed", "Gain=0.0dB", "Delay=0.00ms", "Lo sh EQ 4.5dB/oct",
                                           " fo=1008Hz, Gain=-3.0dB", "Parametric EQ",
                                           " fo=1008Hz, Gain=2.5dB, Q=0.94"};
  EXPECT_EQ(texts, symbol);
}

TEST_F(DriveRackBlocks, SectionsReadBackWithBypassAndResnap) {
  TDriveRackEQComponent* eq = Eq();
  eq->data[0] = {};
  eq->data[0].bypass = true;
  eq->data[0].driveRackModel = 3;
  eq->data[0].eqMode240Hi = 1;
  eq->data[0].gain_ = -4.5;
  eq->peq[2].data[0].gain.val = 6.5;
  eq->peq[2].data[0].gain.opt = true;
  eq->geq[7].data[0].gain.val = -3;
  // Putting the block on its model's grid before saving is what makes the comparison possible:
  // loading snaps again, and values off the grid would come back changed.
  eq->ApplyModel();
  const std::string section = SectionOf(*eq);
  EXPECT_NE(section.find("    invert=0\n    bypass=1\n    PEQ1\n"), std::string::npos);
  EXPECT_NE(section.find("    GEQ31\n    {\n     freq.val=2.000000000e+04\n"), std::string::npos);
  TDriveRackEQComponent* back = Eq();
  LoadSection(*back, section);
  // New blocks get their own nicknames, so the names are made equal before the texts are compared.
  back->nickName = eq->nickName;
  EXPECT_EQ(SectionOf(*back), section);
  EXPECT_TRUE(back->data[0].bypass);
  EXPECT_EQ(back->peq[3].data[0].eqType, 2);
  TDriveRackXOComponent* xo = Xo();
  // The same round trip on the finer grid: 1234 Hz is snapped by ApplyModel before the section is
  // written.
  xo->data[0].driveRackModel = 6;
  xo->lpFilter.data[0].xoType = 12;
  xo->lpFilter.data[0].freq.val = 1234;
  xo->data[0].invert = true;
  xo->ApplyModel();
  const std::string xoSection = SectionOf(*xo);
  TDriveRackXOComponent* xoBack = Xo();
  LoadSection(*xoBack, xoSection);
  xoBack->nickName = xo->nickName;
  EXPECT_EQ(SectionOf(*xoBack), xoSection);
  // Neither load may show a message, since all stored values were valid.
  EXPECT_TRUE(ctx.script().shown.empty());
}

TEST_F(DriveRackBlocks, LoadingSnapsAndClampsWithOneWarning) {
  TDriveRackXOComponent* xo = Xo();
  // The model and the filter type are above their ranges and are held at the highest values, 6 and
  // 12. The gain of 3.3 dB goes to the nearest half decibel, 3.5.
  const std::string own = "    gain_=3.3\n    driveRackModel=9\n    LPFilter\n    {\n     xoType=77\n"
                          "     freq.val=1234\n    }\n";
  TDriveRackXOComponent* back = Xo();
  LoadSection(*back, WithOwnLines(*xo, own));
  EXPECT_EQ(back->data[0].driveRackModel, 6);
  EXPECT_EQ(back->lpFilter.data[0].xoType, 12);
  EXPECT_EQ(back->data[0].gain_, 3.5);
  // The frequency has to land on the grid of model 6, the one put in place of 9, so snapping must
  // come after the model is settled.
  EXPECT_EQ(back->lpFilter.data[0].freq.val, SnappedFreq(6, 1234));
  // However many values are corrected, loading shows a single message that lists them.
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_NE(ctx.script().shown[0].text.find("driveRackModel=9 (6 is used)"), std::string::npos);
  // No model line keeps model 0.
  TDriveRackEQComponent* eq = Eq();
  TDriveRackEQComponent* eqBack = Eq();
  // Slope 9 is held at 4, and Q 3 goes to 2.63, an entry of the table for model 0.
  LoadSection(*eqBack, WithOwnLines(*eq, "    PEQ2\n    {\n     eqSlope=9\n     Q.val=3\n"));
  EXPECT_EQ(eqBack->data[0].driveRackModel, 0);
  EXPECT_EQ(eqBack->peq[1].data[0].eqSlope, 4);
  EXPECT_EQ(eqBack->peq[1].data[0].Q.val, 2.63);
  // The graphic bands have a fixed Q of 10; it must survive loading and the snapping of the
  // parametric bands.
  for (const auto& g : eqBack->geq) EXPECT_EQ(g.data[0].Q.val, 10.0);
}

// The equalizer's own band kind and band order are the same for every model:
// another value in the file is named, not taken as the one used.
TEST_F(DriveRackBlocks, EqualizerKindAndOrderOtherThanTheModelsAreNamed) {
  TDriveRackEQComponent* eq = Eq();
  TDriveRackEQComponent* back = Eq();
  // Messages from creating the blocks are dropped, so the count below covers the load alone.
  ctx.script().shown.clear();
  LoadSection(*back, WithOwnLines(*eq, "    eqType=2\n    eqPrePost=0\n"));
  EXPECT_EQ(back->data[0].eqType, 0);
  EXPECT_EQ(back->data[0].eqPrePost, 1);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_NE(ctx.script().shown[0].text.find("eqType=2 (0 is used)"), std::string::npos) << ctx.script().shown[0].text;
  EXPECT_NE(ctx.script().shown[0].text.find("eqPrePost=0 (1 is used)"), std::string::npos);
}

// The component's gain snap gives a negative zero for -0.2 dB; a step
// up from 19.5 dB stops at 20. A new crossover's filters sit at 1000 Hz
// until it is saved and reopened, then at 1007.9368 Hz.
TEST_F(DriveRackBlocks, GainFiguresAndReopenedNewBlock) {
  TDriveRackXOComponent* xo = Xo();
  xo->data[0].gain_ = -0.2;
  xo->SnapGain();
  EXPECT_EQ(xo->data[0].gain_, 0.0);
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check.
  EXPECT_TRUE(std::signbit(xo->data[0].gain_));
  xo->data[0].gain_ = 19.5;
  xo->StepGain(true, 1);
  EXPECT_EQ(xo->data[0].gain_, 20);
  // A new block reopened keeps its frequencies: it starts on the grid.
  TDriveRackXOComponent* fresh = Xo();
  EXPECT_NEAR(fresh->hpFilter.data[0].freq.val, 1007.9368, 5e-5);
  TDriveRackXOComponent* back = Xo();
  LoadSection(*back, SectionOf(*fresh));
  // (Equal within the file's nine digits; the file text itself is equal.)
  EXPECT_NEAR(back->lpFilter.data[0].freq.val, fresh->lpFilter.data[0].freq.val, 1e-6);
  // Nine decimals of 1.0079e+03 resolve 1e-6 Hz, so the value read back is off by at most half of
  // that.
  EXPECT_NEAR(back->hpFilter.data[0].freq.val, fresh->hpFilter.data[0].freq.val, 1e-6);
}

}  // namespace

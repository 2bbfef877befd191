// What the processor blocks show: their description lines and their
// symbols (frame, mini-plot inset, text lines) on a recording canvas, g = 6.
#include <string>
#include <vector>

#include "core/components/label_draw.h"
#include "dsp/block_symbol.h"
#include "dsp/dcx2496.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/naim_biquad.h"
#include "dsp/xta.h"
#include "processor_test_support.h"
#include "recording_canvas.h"

namespace {

class ProcessorDraw : public ProcessorFixture {
 protected:
  TBehringerDCX2496Component* Dcx() { return AddBlock<TBehringerDCX2496Component>(CT_DCX2496); }
  TXTAXOComponent* Xta() { return AddBlock<TXTAXOComponent>(CT_XTA_XO); }

  // The calls of drawing the block placed at (20, 20).
  static std::vector<RecordingCanvas::Call> Drawn(TComponentBase& b, bool editMode) {
    b.pt[0] = {20, 20};
    b.UpdateGeometry();
    RecordingCanvas canvas;
    b.Draw(canvas, editMode);
    return canvas.calls;
  }
  // The calls of one kind, leaving out those of the mini plot inside its
  // view (beginView is kept).
  static std::vector<RecordingCanvas::Call> Only(const std::vector<RecordingCanvas::Call>& calls,
                                                 const std::string& op) {
    std::vector<RecordingCanvas::Call> out;
    bool inView = false;
    for (const RecordingCanvas::Call& c : calls) {
      if (c.op == op && (!inView || op == "beginView")) out.push_back(c);
      if (c.op == "beginView") inView = true;
      if (c.op == "endView") inView = false;
    }
    return out;
  }
};

// The same channel on both devices: their frequency formats differ, and
// the XTA has no "Bypassed" line.
TEST_F(ProcessorDraw, OneChannelDescribedByBothDevices) {
  TBehringerDCX2496Component* dcx = Dcx();
  dcx->data[0] = {false, false, -3, 0.0005};
  dcx->hpFilter.data[0] = {8, 80};    // L-R 24
  dcx->lpFilter.data[0] = {5, 2030};  // But 18
  dcx->bands[0].data[0] = {1, 0, 1000, 3, 1.4, true};
  dcx->bands[1].data[0] = {0, 1, 100, -2.5, 1, true};
  const std::vector<std::string> want = {dcx->nickName, " gain  = -3.0dB", " delay = 0.50ms", " HP L-R 24",
                                         "  fc = 80Hz", " LP But 18", "  fc=2030Hz", " Parametric EQ",
                                         "  fo = 1000Hz, gain = 3.0dB, Q = 1.40", " Lo sh EQ 12dB/oct",
                                         "  fo = 100Hz, gain = -2.5dB"};
  EXPECT_EQ(dcx->Describe(), want);
  EXPECT_EQ(dcx->nickName, "DCX2496 1");
  TXTAXOComponent* xta = Xta();
  xta->data[0] = {true, false, -3, 0.0005};
  xta->hpFilter.data[0] = {7, 80};    // 24dB Link/Riley
  xta->lpFilter.data[0] = {4, 2030};  // 18dB Butterworth
  xta->bands[0].data[0] = {1, 0, 1000, 3, 1.4, true};
  xta->bands[1].data[0] = {0, 1, 100, -2.5, 1, true};
  const std::vector<std::string> xtaWant = {xta->nickName, " gain  = -3.0dB", " delay = 0.50ms",
                                            " HP 24dB Link/Riley", "  fc = 80.0Hz", " LP 18dB Butterworth",
                                            "  fc = 2.03kHz", " Parametric EQ",
                                            "  fo = 1.00kHz, gain = 3.0dB, Q = 1.40", " Lo sh EQ 12dB/oct",
                                            "  fo = 100Hz, gain = -2.5dB"};
  EXPECT_EQ(xta->Describe(), xtaWant);
}

// The DriveRack crossover as written: model 0, HP "BW 24" at 100 Hz, LP
// "L-R 24" at 2000 Hz, the new block's 1 dB.
TEST_F(ProcessorDraw, DriveRackCrossoverDescription) {
  auto* xo = AddBlock<TDriveRackXOComponent>(CT_DRIVERACK_XO);
  xo->hpFilter.data[0].xoType = 8;
  xo->hpFilter.data[0].freq.val = 100;
  xo->lpFilter.data[0].xoType = 10;
  xo->lpFilter.data[0].freq.val = 2000;
  xo->ApplyModel();
  const std::vector<std::string> want = {"Drive Rack XO 1", " gain  = 1.0dB", " delay = 0.00ms", " HP BW 24",
                                         "  fc = 100Hz",    " LP L-R 24",       "  fc = 2000Hz"};
  EXPECT_EQ(xo->Describe(), want);
}

TEST_F(ProcessorDraw, NaimDefaultDescription) {
  Grid({1000});
  auto* b = AddBlock<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
  b->Compute(design.Settings().s.data());
  const std::vector<std::string> want = {b->nickName,           " gain = 0.00dB",       " fo = 1000.00Hz",
                                         " g  = 0.0665005661", " b1 = 1.0000000000", " a1 = -0.8669988679"};
  EXPECT_EQ(b->Describe(), want);
}

// The DCX2496 symbol: frame (-48, -36)..(48, 36) about the origin, silver
// in simulate mode and black in edit mode; the 94 x 70 inset at
// (left + 1, top + 1) only in simulate mode; label-1 lines 14 px apart, the
// gain line bold only for an optimizer target with optGain; off the current
// page nothing past the base drawing.
TEST_F(ProcessorDraw, Dcx2496FrameInsetAndLines) {
  Grid({20, 100, 1000, 10000, 20000});
  TBehringerDCX2496Component* b = Dcx();
  b->lpFilter.data[0].xoType = 8;
  b->Compute(design.Settings().s.data());
  const std::vector<int> frame = {120 - 48, 120 - 36, 120 + 48, 120 + 36};
  auto simulate = Drawn(*b, false);
  auto rects = Only(simulate, "rect");
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].args, frame);
  EXPECT_EQ(rects[0].pen.color, 0xC0C0C0);
  auto views = Only(simulate, "beginView");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].args[0], frame[0] + 1);
  EXPECT_EQ(views[0].args[1], frame[1] + 1);
  EXPECT_EQ(views[0].args[2] - views[0].args[0], 94);
  EXPECT_EQ(views[0].args[3] - views[0].args[1], 70);
  auto edit = Drawn(*b, true);
  EXPECT_EQ(Only(edit, "rect")[0].pen.color, COLOR_BLACK);
  EXPECT_TRUE(Only(edit, "beginView").empty());
  // The label-1 lines after the name: 14 px apart; none bold.
  auto texts = Only(simulate, "text");
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, b->nickName);
  for (std::size_t k = 2; k < texts.size(); ++k) EXPECT_EQ(texts[k].args[1] - texts[k - 1].args[1], 14) << k;
  for (const auto& t : texts) EXPECT_FALSE(t.font.bold) << t.text;
  auto boldLines = [&] {
    std::vector<std::string> out;
    for (const auto& t : Only(Drawn(*b, false), "text"))
      if (t.font.bold) out.push_back(t.text);
    return out;
  };
  ctx.optimizerShown = true;
  b->optM = true;
  EXPECT_TRUE(boldLines().empty());  // a target, but the gain is not marked
  b->optGain = true;
  const std::vector<std::string> gainOnly = {"Gain=0.0dB"};
  EXPECT_EQ(boldLines(), gainOnly);
  b->optM = false;
  EXPECT_TRUE(boldLines().empty());  // marked, but not a target
  // Another page: only the base drawing.
  b->page = design.page + 1;
  auto offPage = Drawn(*b, false);
  EXPECT_TRUE(Only(offPage, "rect").empty());
  EXPECT_TRUE(Only(offPage, "beginView").empty());
  EXPECT_TRUE(Only(offPage, "text").empty());
}

// The Naim symbol: frame 72 x 60, inset 70 x 58, values right-aligned at
// +70 and units at +75 from the text column.
TEST_F(ProcessorDraw, NaimFrameInsetAndColumns) {
  Grid({20, 100, 1000, 10000, 20000});
  auto* b = AddBlock<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
  b->Compute(design.Settings().s.data());
  auto calls = Drawn(*b, false);
  auto rects = Only(calls, "rect");
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].args[2] - rects[0].args[0], 72);
  EXPECT_EQ(rects[0].args[3] - rects[0].args[1], 60);
  auto views = Only(calls, "beginView");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].args[0], rects[0].args[0] + 1);
  EXPECT_EQ(views[0].args[2] - views[0].args[0], 70);
  EXPECT_EQ(views[0].args[3] - views[0].args[1], 58);
  auto texts = Only(calls, "text");
  ASSERT_GE(texts.size(), 4u);
  const int column = texts[1].args[0];  // "gain"
  EXPECT_EQ(texts[1].text, "gain");
  // The values end at +70, or further right where one would touch its name
  // (the coefficient lines, in these test metrics); the units follow.
  const int valueRight = texts[2].args[0];
  EXPECT_GE(valueRight, column + 70);
  EXPECT_EQ(texts[2].h, RecordingCanvas::AlignRight);
  for (const auto& t : texts) {
    if (t.h == RecordingCanvas::AlignRight) {
      EXPECT_EQ(t.args[0], valueRight) << t.text;
    }
  }
  EXPECT_EQ(texts[3].text, "dB");
  EXPECT_EQ(texts[3].args[0], valueRight + 5);
}

// A value too wide for its column moves the column right, so that no name
// and value touch (" b1" and "-1.572360" read as "b1-1.572360" on screen),
// and the label rectangle takes the lines whole; short values keep the
// column at +70.
TEST_F(ProcessorDraw, AWideValueMovesTheColumnInsteadOfTouchingItsName) {
  auto* b = AddBlock<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
  b->pt[0] = {20, 20};
  b->UpdateGeometry();
  RecordingCanvas canvas;
  const std::vector<GsDrawLine> lines = {{" g", "1.115472", ""}, {" b1", "-1.5723600000000", "dB"}};
  DrawBlockValueLines(canvas, *b, lines);
  const auto texts = Only(canvas.calls, "text");
  ASSERT_EQ(texts.size(), 6u);  // the name, then name and value of each line, and the unit
  const int column = texts[1].args[0];
  const int valueRight = texts[4].args[0];
  EXPECT_EQ(texts[4].text, "-1.5723600000000");
  EXPECT_GT(valueRight, column + 70);
  EXPECT_EQ(texts[2].args[0], valueRight);  // one column for every value
  const auto width = [&](const std::string& text) {
    canvas.setFont(ComponentLabelFont());
    return canvas.textExtent(text).x;
  };
  EXPECT_GE(valueRight - width(texts[4].text), column + width(texts[3].text) + width(" "));
  EXPECT_EQ(texts[5].args[0], valueRight + 5);  // the unit after it
  EXPECT_GE(b->labelRect.right, texts[5].args[0] + width("dB"));
}

}  // namespace

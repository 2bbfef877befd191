// The texts each component kind writes on the schematic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/components/active_generator.h"
#include "core/components/connector.h"
#include "core/settings/gen_settings.h"
#include "core/components/note.h"
#include "core/components/passive_component.h"
#include "core/settings/range_settings.h"
#include "core/components/trafo.h"
#include "part_section_io.h"
#include "recording_canvas.h"

namespace {

// Fixture for the label texts: a test adds parts to the shared design, draws one through TextsOf
// and then reads positions, fonts and alignment from the recording canvas.
class component_draw_labels : public testing::Test, protected PartsFixtureBase {
 protected:
  // Texts a part writes, drawn in simulate mode once the network is built.
  std::vector<std::string> TextsOf(TComponentBase* c) {
    // The rebuild gives the pins their nodes. Before it they all sit on node 0, and an op amp
    // would write its ground warning as well.
    design.RebuildNetwork();
    // Clearing first leaves only the latest drawing on the canvas, so a test can go on querying it
    // after TextsOf returns.
    canvas.Clear();
    c->Draw(canvas, false);
    return canvas.Texts();
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& t) {
    for (const auto& s : texts)
      if (s == t) return true;
    return false;
  }
  RecordingCanvas canvas;
};

TEST_F(component_draw_labels, PassiveValueBlocks) {
  // One row per block: the values to set and the whole text expected. A zero ri, esr or loss adds
  // no line, while ri = 0.25 adds "ri=0.250Ohm".
  struct Case {
    int type;
    double val, ri, esr, loss;
    const char* text;
  };
  const Case cases[] = {
      {CT_RESISTOR, 1, 0, 0, 0, "R1\n1.00Ohm"},
      {CT_RESISTOR, 10, 0, 0, 0, "R1\n10.0Ohm"},
      {CT_INDUCTOR, 0.5, 0, 0, 0, "L1\n500mH"},
      {CT_INDUCTOR, 1e-3, 0.25, 0, 0, "L1\n1.00mH\nri=0.250Ohm"},
      {CT_CAPACITOR, 1e-6, 0, 0, 0, "C1\n1.00uF"},
      {CT_CAPACITOR, 1e-6, 0, 0.1, 1, "C1\n1.00uF\nESR=0.100Ohm\nloss=1.0%"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // Each row gets a design of its own, so numbering starts afresh and R1, L1 and C1 stay the
    // right names however many rows come before.
    PartsFixtureBase fresh;
    auto* part = fresh.Add<TPassiveComponent>(k.type);
    // This must stay a reference, because the values have to reach the part that is drawn.
    auto& d = part->current();
    d.val = k.val;
    d.ri = k.ri;
    d.esr = k.esr;
    d.loss = k.loss;
    fresh.design.RebuildNetwork();
    RecordingCanvas c;
    part->Draw(c, false);
    // Name, value and parasitics share a single text box, with newlines between them.
    const auto blocks = c.Find("textBox");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->text, k.text);
    EXPECT_EQ(blocks[0]->args[5], 1);  // word break
    EXPECT_FALSE(blocks[0]->font.bold);
    EXPECT_EQ(blocks[0]->font, CanvasFont::Cell(FontFamily::Sans, 14));
  }
}

TEST_F(component_draw_labels, PassiveLayoutFollowsTheLabelSide) {
  auto* r = Add<TPassiveComponent>(CT_RESISTOR);
  r->pt[0] = {20, 20};
  TextsOf(r);
  // Label (-3, -1): a minus-y label's block ends at the label point.
  // Cell 14, characters 7 wide: "R1\n1.00Ohm" is 7 * 7 = 49 wide, two lines.
  const auto level = canvas.Find("textBox");
  ASSERT_EQ(level.size(), 1u);
  // The label point is (17, 19) in the grid, or (102, 114) at 6 units a cell. The box rises 28
  // from there, and its width is the text's 49 plus 10. The fifth argument is the right-align
  // flag.
  EXPECT_EQ(level[0]->args, (std::vector<int>{102, 114 - 28, 102 + 49 + 10, 114, 0, 1}));
  EXPECT_EQ(r->labelRect, (GridRect{102, 86, 161, 114}));
  // The nickname is a separate text call, not part of the value box.
  const auto name = canvas.Find("text");
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0]->text, r->nickName);
  EXPECT_EQ(name[0]->v, Canvas::AlignBottom);

  // Upright, with the label moved to the plus-y side: centred on the point
  // and right-aligned.
  r->rot = 1;
  r->pt[9] = {-3, 1};
  TextsOf(r);
  const auto upright = canvas.Find("textBox");
  ASSERT_EQ(upright.size(), 1u);
  // Read only after the turn and the move, since both change where the label lands.
  const GridPoint at = r->GetLabelPos(0);
  // 59 is again 49 + 10, and 14 is half the height of two lines, so the block straddles the point.
  EXPECT_EQ(upright[0]->args,
            (std::vector<int>{at.x * 6, at.y * 6 - 14, at.x * 6 + 59, at.y * 6 + 14, 1, 1}));
}

// Neither kind writes even its nickname.
TEST_F(component_draw_labels, SwitchAndWireWriteNothing) {
  EXPECT_TRUE(TextsOf(Add(CT_SWITCH)).empty());
  EXPECT_TRUE(TextsOf(Add(CT_WIRE)).empty());
}

TEST_F(component_draw_labels, Blocks) {
  auto* gen = Add<TGeneratorComponent>(CT_GENERATOR);
  gen->val = 2;
  // The voltage text is checked for this vIn, so the test sets it instead of leaning on a default.
  design.Settings().activeRange->vIn = 1;
  auto texts = TextsOf(gen);
  EXPECT_EQ(texts, (std::vector<std::string>{"Generator 1", "2.000V"}));
  const auto at = canvas.Find("text");
  // The second text, the voltage, belongs to label 1; its grid position times 6 gives the canvas
  // position.
  const GridPoint t1 = gen->GetLabelPos(1);
  EXPECT_EQ(at[1]->args, (std::vector<int>{t1.x * 6, t1.y * 6}));

  auto* gain = Add<TGainComponent>(CT_GAIN);
  // Five significant digits are kept throughout; the small and the large gain switch to an
  // exponent, 0.5 does not.
  const std::pair<double, const char*> gains[] = {
      {0.005, "G1\n5.0000e-03"}, {0.5, "G1\n0.50000"}, {100, "G1\n1.0000e+02"}};
  for (const auto& [re, text] : gains) {
    gain->values[0].re.val = re;
    EXPECT_EQ(TextsOf(gain), std::vector<std::string>{text});
  }

  auto* delay = Add<TDelayComponent>(CT_DELAY);
  EXPECT_EQ(TextsOf(delay), std::vector<std::string>{"D1\n1.0000e-04"});
  delay->values[0].useGlobalFs = true;
  // With the global rate in use the block shows one sample period: 1 / 44100 = 2.2676e-05.
  design.Settings()._fs = 44100;
  EXPECT_EQ(TextsOf(delay), std::vector<std::string>{"D1\n2.2676e-05"});
  // The flag drops the whole block, name included, not just the number.
  delay->showDelay = false;
  EXPECT_TRUE(TextsOf(delay).empty());
}

TEST_F(component_draw_labels, GainBlockTurnsWithTheBlock) {
  auto* gain = Add<TGainComponent>(CT_GAIN);
  gain->pt[0] = {30, 30};
  TextsOf(gain);
  // T0 (-4, -2) lies on the minus-y side: the block sits above the point.
  auto blocks = canvas.Find("textBox");
  ASSERT_EQ(blocks.size(), 1u);
  // (30, 30) plus (-4, -2) is (26, 28), or (156, 168) on the canvas. The width is exactly seven
  // characters of 7, without the extra 10 of a passive part's block.
  EXPECT_EQ(blocks[0]->args, (std::vector<int>{156, 168 - 28, 156 + 49, 168, 0, 1}));
  gain->rot = 1;
  TextsOf(gain);
  blocks = canvas.Find("textBox");
  // After the turn the block is centred vertically on the label point but stays left-aligned.
  const GridPoint p = gain->GetLabelPos(0);
  EXPECT_EQ(blocks[0]->args,
            (std::vector<int>{p.x * 6, p.y * 6 - 14, p.x * 6 + 49, p.y * 6 + 14, 0, 1}));
}

TEST_F(component_draw_labels, OpAmpOnGroundIsMarked) {
  auto* op = Add(CT_OPAMP);
  // Unbuilt pins all sit on node 0.
  canvas.Clear();
  // Drawn directly, because TextsOf would rebuild the network and take the pins off node 0.
  op->Draw(canvas, false);
  const auto note = canvas.FindText("Cannot connect directly to GND");
  ASSERT_EQ(note.size(), 1u);
  EXPECT_EQ(note[0]->font.color, COLOR_RED);
  const GridPoint p = op->GetPinPos(1);
  // The frame is measured from pin 1: it starts 8 units to the right and runs from 15 above to 2
  // below. The warning has 30 characters of 7 units, so the frame must be at least 210 wide.
  const auto frames = canvas.Find("roundRect");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->args[0], p.x * 6 + 8);
  EXPECT_EQ(frames[0]->args[1], p.y * 6 - 15);
  EXPECT_EQ(frames[0]->args[3], p.y * 6 + 2);
  // The frame holds its text.
  EXPECT_GE(frames[0]->args[2], p.x * 6 + 8 + 30 * 7);
  EXPECT_EQ(frames[0]->pen.color, COLOR_RED);

  // Connected through the netlist, each pin on a node of its own.
  EXPECT_TRUE(canvas.FindText("Cannot connect directly to GND").size() == 1);
  // The rebuild inside TextsOf separates the nodes, so the warning goes and only the nickname is
  // left.
  const auto texts = TextsOf(op);
  EXPECT_EQ(texts, std::vector<std::string>{op->nickName});
}

TEST_F(component_draw_labels, SmallParts) {
  auto* two = Add<TTrafoComponent>(CT_TRAFO);
  // The order matters here: the ratio is written before the name, and the indices into texts below
  // rely on it.
  EXPECT_EQ(TextsOf(two), (std::vector<std::string>{"1.0000:2.0000", "Trafo 1"}));
  const auto texts = canvas.Find("text");
  EXPECT_EQ(texts[0]->h, Canvas::AlignLeft);
  EXPECT_EQ(texts[0]->v, Canvas::AlignTop);
  EXPECT_EQ(texts[1]->v, Canvas::AlignBottom);
  EXPECT_NE(two->labelRect, GridRect{});

  auto* three = Add<TTrafo3Component>(CT_TRAFO3);
  EXPECT_EQ(TextsOf(three)[0], "1.0000:1.0000");

  auto* connector = Add(CT_CONNECTOR);
  connector->num = 3;
  EXPECT_EQ(TextsOf(connector), std::vector<std::string>{"Connector 3"});
  EXPECT_EQ(canvas.Find("text")[0]->v, Canvas::AlignBottom);

  auto* gnd = Add(CT_GND);
  EXPECT_TRUE(TextsOf(gnd).empty());
  // The symbol shows that the part was drawn, so the empty text list is not the result of a
  // skipped drawing.
  EXPECT_EQ(canvas.Find("symbol").size(), 1u);
}

TEST_F(component_draw_labels, NoteFrameAndText) {
  auto* note = Add<TUserNoteComponent>(CT_USERNOTE);
  note->pt[0] = {10, 10};
  note->text = {"hello world"};
  TextsOf(note);
  auto frames = canvas.Find("rect");
  ASSERT_EQ(frames.size(), 1u);
  // The corner (10, 10) becomes (60, 60), and the frame is 120 units, or 20 cells, each way. The
  // text box below lies 2 units inside it on every side.
  EXPECT_EQ(frames[0]->args, (std::vector<int>{60, 60, 180, 180}));
  EXPECT_EQ(frames[0]->pen.color, COLOR_SILVER);
  const auto body = canvas.Find("textBox");
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(body[0]->args, (std::vector<int>{62, 62, 178, 178, 0, 1}));
  EXPECT_TRUE(canvas.Find("ellipse").empty());

  canvas.Clear();
  // TextsOf draws in simulate mode only, so the edit-mode look needs a direct call. The frame
  // turns black and a handle circle appears around its lower right corner, (180, 180).
  note->Draw(canvas, true);
  EXPECT_EQ(canvas.Find("rect")[0]->pen.color, COLOR_BLACK);
  EXPECT_EQ(canvas.Find("roundRect").size(), 1u);
  EXPECT_EQ(canvas.Find("ellipse")[0]->args, (std::vector<int>{175, 175, 186, 186}));
}

}  // namespace

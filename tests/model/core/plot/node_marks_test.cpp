// The marks the netlist draws on the schematic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>

#include "core/settings/gen_settings.h"
#include "core/circuit/netlist.h"
#include "core/components/component_group.h"
#include "core/components/label_draw.h"
#include "core/components/passive_component.h"
#include "core/components/note.h"
#include "../components/part_section_io.h"
#include "recording_canvas.h"
#include "core/document/number_text.h"

namespace {

class node_marks : public testing::Test, protected PartsFixtureBase {
 protected:
  TComponentBase* Place(int type, int x, int y, int rot = 0) {
    TComponentBase* c = Add(type);
    c->pt[0] = {x, y};
    c->rot = rot;
    return c;
  }
  // Node marks only, after a rebuild.
  RecordingCanvas& Marks(bool showNodeNum = false) {
    design.Settings().showNodeNum = showNodeNum;
    design.RebuildNetwork();
    canvas.Clear();
    design.nodes->Draw(canvas, 6, false);
    return canvas;
  }
  int RedCrosses() {
    int strokes = 0;
    for (const auto* c : canvas.Find("lineTo")) strokes += c->pen == TPen{COLOR_RED, PS_SOLID, 1};
    return strokes / 2;
  }
  int Count(const char* text) { return static_cast<int>(canvas.FindText(text).size()); }
  // The box a left-top aligned text call covers, in its own font.
  static CanvasRect TextBox(const RecordingCanvas::Call& text) {
    const int h = text.font.PixelSize();
    const int w = static_cast<int>(text.text.size()) * std::max(1, h / 2);
    return {text.args[0], text.args[1], text.args[0] + w, text.args[1] + h};
  }
  static bool Overlap(const CanvasRect& a, const CanvasRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  }
  // The whole schematic with node numbers; the node numbers' calls.
  std::vector<const RecordingCanvas::Call*> DrawnNumbers() {
    design.Settings().showNodeNum = true;
    design.RebuildNetwork();
    canvas.Clear();
    design.DrawSchematic(canvas, true);
    std::vector<const RecordingCanvas::Call*> numbers;
    for (const auto* c : canvas.Find("text")) {
      if (!c->text.empty() && std::isdigit(static_cast<unsigned char>(c->text[0]))) numbers.push_back(c);
    }
    return numbers;
  }
  RecordingCanvas canvas;
};

TEST_F(node_marks, LonePinsAreCrossedJunctionsDotted) {
  Place(CT_RESISTOR, 20, 20);
  Marks();
  EXPECT_EQ(RedCrosses(), 2);
  const auto strokes = canvas.Find("lineTo");
  EXPECT_EQ(strokes[0]->args, (std::vector<int>{91, 115, 101, 125}));  // pin 1 at (96, 120)
  EXPECT_TRUE(canvas.Find("ellipse").empty());
  EXPECT_EQ(canvas.pen(), (TPen{COLOR_BLACK, PS_SOLID, 1}));

  // A second resistor touching pin 2 makes a junction: one cross less on
  // each, a ring and a dot at both meeting pins.
  Place(CT_RESISTOR, 28, 20);
  Marks();
  EXPECT_EQ(RedCrosses(), 2);
  const auto dots = canvas.Find("ellipse");
  ASSERT_EQ(dots.size(), 4u);
  EXPECT_EQ(dots[0]->args, (std::vector<int>{141, 117, 148, 124}));
  EXPECT_EQ(dots[1]->args, (std::vector<int>{143, 119, 146, 122}));
  EXPECT_EQ(dots[1]->brushColor, COLOR_GRAY);
  EXPECT_TRUE(dots[1]->brushSolid);
}

TEST_F(node_marks, FreeWireGetsNoCross) {
  Place(CT_WIRE, 20, 20);
  Marks();
  EXPECT_EQ(RedCrosses(), 0);
}

TEST_F(node_marks, DrivenOutputsOnGroundOrTogetherAreFaults) {
  // Summer output (pin 1 at (2, 0)) on a ground symbol.
  Place(CT_SUM2, 22, 20);
  Place(CT_GND, 24, 24, 1);
  Marks();
  EXPECT_EQ(Count("Cannot connect directly to GND"), 1);
  const auto note = canvas.FindText("Cannot connect directly to GND")[0];
  EXPECT_EQ(note->font.color, COLOR_RED);
  EXPECT_EQ(canvas.Find("roundRect").size(), 1u);
}

TEST_F(node_marks, PassivePartOnABlockOutputIsNoFault) {
  // The block's output is an ideal source: a load on it solves.
  Place(CT_SUM2, 22, 20);
  Place(CT_RESISTOR, 28, 20);
  Place(CT_DELAY, 40, 40);
  Place(CT_CAPACITOR, 46, 40);
  Marks();
  EXPECT_TRUE(canvas.Find("roundRect").empty());
  EXPECT_TRUE(canvas.Texts().empty());
}

TEST_F(node_marks, OutputsTogetherAreMarkedAtEach) {
  Place(CT_GAIN, 20, 20);
  Place(CT_GAIN, 26, 20, 2);
  Marks();
  EXPECT_EQ(Count("Cannot connect outputs together"), 2);
}

TEST_F(node_marks, OpAmpMarksItsOwnGroundedInput) {
  TComponentBase* op = Place(CT_OPAMP, 30, 30);
  const GridPoint in = op->GetPinPos(1);
  Place(CT_GND, in.x, in.y + 4, 1);
  Marks();
  EXPECT_EQ(Count("Cannot connect directly to GND"), 0);
  op->Draw(canvas, false);
  EXPECT_EQ(Count("Cannot connect directly to GND"), 1);
}

TEST_F(node_marks, NodeNumbersAtTheFirstPin) {
  TComponentBase* r = Place(CT_RESISTOR, 20, 20);
  Marks(true);
  const auto numbers = canvas.Find("text");
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[0]->text, FmtInt(r->nodeOfPin[1]).str());
  // Clear of everything: above left of the pin at (96, 120), in the label font.
  EXPECT_EQ(numbers[0]->font, ComponentLabelFont());
  EXPECT_EQ(TextBox(*numbers[0]), (CanvasRect{88, 105, 95, 119}));
  EXPECT_EQ(numbers[0]->h, Canvas::AlignLeft);
  EXPECT_EQ(numbers[0]->v, Canvas::AlignTop);
}

TEST_F(node_marks, NodeNumbersKeepClearOfValueLabels) {
  // A resistor's value block runs over its second pin, where the number
  // of that node went; long values, turned parts and numbers of two
  // digits all keep the numbers off every label.
  struct Case {
    int rot;
    double ohm;
  };
  const Case cases[] = {{0, 1.0}, {0, 10e3}, {1, 10e3}, {2, 1.0}, {3, 0.22}};
  for (int k = 0; k < 5; ++k) {
    for (int y : {20, 50}) Place(CT_RESISTOR, 20 + 30 * k, y, cases[k].rot)->SetValue(cases[k].ohm);
  }
  const auto numbers = DrawnNumbers();
  const auto labels = canvas.Find("textBox");
  ASSERT_EQ(numbers.size(), 20u);
  ASSERT_EQ(labels.size(), 10u);
  EXPECT_EQ(labels[2]->text, "R3\n10.0kOhm");
  for (const auto* number : numbers) {
    for (const auto* label : labels) {
      const CanvasRect box{label->args[0], label->args[1], label->args[2], label->args[3]};
      EXPECT_FALSE(Overlap(TextBox(*number), box)) << number->text << " over " << label->text;
    }
  }
}

TEST_F(node_marks, NodeNumbersInAGroupStayAtTheirPins) {
  // Two resistors in a row, grouped: the group's title and description
  // box spans its members, yet each number stays by its pin and off the
  // members' value labels ("10.0kC6hm" in a pasted template).
  auto* a = new TPassiveComponent(CT_RESISTOR, &design);
  auto* b = new TPassiveComponent(CT_RESISTOR, &design);
  a->pt[0] = {20, 20};
  b->pt[0] = {28, 20};
  a->SetValue(10e3);
  b->SetValue(10e3);
  TComponentGroup* group = TComponentGroup::Create(&design);
  group->AddList().Append(a);
  group->CurrentList()->Append(b);
  group->pt[0] = {24, 24};
  group->UpdateExtent();
  design.components.Append(group);
  design.components.Rebuild();
  a->UpdateGeometry();
  b->UpdateGeometry();
  const auto numbers = DrawnNumbers();
  const auto labels = canvas.Find("textBox");
  ASSERT_EQ(numbers.size(), 3u);
  ASSERT_EQ(labels.size(), 2u);
  for (const auto* number : numbers) {
    const CanvasRect box = TextBox(*number);
    const int pinX = box.left < 120 ? 96 : box.left < 168 ? 144 : 192;
    EXPECT_LE(std::abs(box.left + box.width() / 2 - pinX), 12) << number->text << canvas.Log();
    EXPECT_LE(std::abs(box.top + box.height() / 2 - 120), 12) << number->text;
    for (const auto* label : labels) {
      const CanvasRect text{label->args[0], label->args[1], label->args[2], label->args[3]};
      EXPECT_FALSE(Overlap(box, text)) << number->text << " over " << label->text;
    }
  }
}

TEST_F(node_marks, NodeNumbersStayOnTheSheetAtItsEdges) {
  // A wire dragged into the top left corner, and one along the top edge.
  Place(CT_WIRE, 4, 0);
  Place(CT_WIRE, 30, 0);
  const auto numbers = DrawnNumbers();
  ASSERT_EQ(numbers.size(), 2u);
  for (const auto* number : numbers) {
    const CanvasRect box = TextBox(*number);
    EXPECT_GE(box.left, 0) << canvas.Log();
    EXPECT_GE(box.top, 0) << canvas.Log();
  }
}

TEST_F(node_marks, OtherPagesDrawNothing) {
  Place(CT_RESISTOR, 20, 20)->page = 1;
  Place(CT_GAIN, 40, 20)->page = 1;
  Place(CT_GAIN, 46, 20, 2)->page = 1;
  Marks(true);
  EXPECT_TRUE(canvas.Find("ellipse").empty());
  EXPECT_TRUE(canvas.Find("roundRect").empty());
  EXPECT_TRUE(canvas.Find("lineTo").empty());
  EXPECT_TRUE(canvas.Texts().empty());
}

TEST_F(node_marks, NotesOnlyDesignDrawsNoMarks) {
  Place(CT_USERNOTE, 10, 10);
  design.RebuildNetwork();
  design.editMode = false;
  design.DrawSchematic(canvas, true);
  EXPECT_TRUE(canvas.Find("lineTo").empty());
  EXPECT_TRUE(canvas.Find("ellipse").empty());
}

}  // namespace

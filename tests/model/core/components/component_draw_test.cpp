// The drawing all component kinds share, on the recording canvas.
#include <gtest/gtest.h>

#include <vector>

#include "core/circuit/netlist.h"
#include "core/components/passive_component.h"
#include "part_section_io.h"
#include "recording_canvas.h"

namespace {

// Fixture whose tests build a part, draw it on a canvas of their own and compare the recorded
// calls. Canvas positions are grid positions times 6.
class component_draw : public testing::Test, protected PartsFixtureBase {
 protected:
  // A resistor standing upright at (20, 20) with its own two nodes.
  TPassiveComponent* UprightResistor() {
    // Turned upright, the part has its pins at (20, 16) and (20, 24), which are (120, 96) and
    // (120, 144) on the canvas. Position and rotation are set before the rebuild, so that the
    // nodes match the final pin places.
    auto* r = Add<TPassiveComponent>(CT_RESISTOR);
    r->pt[0] = {20, 20};
    r->rot = 1;
    design.RebuildNetwork();
    return r;
  }
  static std::vector<int> Args(const RecordingCanvas::Call* c) { return c->args; }
  // Counts the calls of one kind whose pen matches in colour, style and width together.
  static int CountWithPen(const RecordingCanvas& canvas, const std::string& op, TPen pen) {
    int n = 0;
    for (const auto* c : canvas.Find(op)) n += c->pen == pen;
    return n;
  }
};

TEST_F(component_draw, SimulateModeDrawsLeadsAndSymbolOnly) {
  auto* r = UprightResistor();
  // Pins on one node would bring in the short-circuit marks and spoil the counts below.
  ASSERT_NE(r->nodeOfPin[1], r->nodeOfPin[2]);
  RecordingCanvas canvas;
  r->Draw(canvas, false);

  const auto moves = canvas.Find("moveTo");
  const auto lines = canvas.Find("lineTo");
  ASSERT_EQ(moves.size(), 2u);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Args(moves[0]), (std::vector<int>{120, 96}));
  // A lineTo call records its start and end points. Each lead takes two calls, the first lead's
  // opening one having no length, so two leads make four.
  EXPECT_EQ(Args(lines[0]), (std::vector<int>{120, 96, 120, 96}));
  EXPECT_EQ(Args(lines[1]), (std::vector<int>{120, 96, 120, 120}));
  EXPECT_EQ(Args(moves[1]), (std::vector<int>{120, 144}));
  EXPECT_EQ(lines[0]->pen, (TPen{COLOR_BLACK, PS_SOLID, 1}));

  const auto symbols = canvas.Find("symbol");
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0]->text, "resistorv");
  EXPECT_EQ(Args(symbols[0]), (std::vector<int>{120, 120}));

  EXPECT_TRUE(canvas.Find("ellipse").empty());
  EXPECT_TRUE(canvas.Find("rect").empty());
  // Drawing must hand the canvas back with the plain black pen.
  EXPECT_EQ(canvas.pen(), (TPen{COLOR_BLACK, PS_SOLID, 1}));
}

TEST_F(component_draw, EditModeDrawsHandlesAndLabelCircles) {
  auto* r = UprightResistor();
  r->selected[2] = true;
  RecordingCanvas canvas;
  r->Draw(canvas, true);

  // Selection turns every lead red.
  EXPECT_EQ(canvas.Find("lineTo")[0]->pen.color, COLOR_RED);
  const auto ellipses = canvas.Find("ellipse");
  // Pin circles come first, then label circles; the indices below depend on that order.
  ASSERT_EQ(ellipses.size(), 2u + r->labelCount);
  // A pin circle reaches from 5 below to 6 above the pin's coordinates: 120 gives 115 and 126.
  // Label circles use 4 and 5.
  EXPECT_EQ(Args(ellipses[0]), (std::vector<int>{115, 91, 126, 102}));
  EXPECT_EQ(ellipses[0]->pen, (TPen{COLOR_GRAY, PS_SOLID, 1}));
  EXPECT_EQ(Args(ellipses[1]), (std::vector<int>{115, 139, 126, 150}));
  // Only the selected pin gets the thick red circle; the other one stays thin and gray, though the
  // leads of both are red.
  EXPECT_EQ(ellipses[1]->pen, (TPen{COLOR_RED, PS_SOLID, 3}));
  for (int k = 0; k < r->labelCount; ++k) {
    const GridPoint p = r->GetLabelPos(k);
    EXPECT_EQ(Args(ellipses[2 + k]),
              (std::vector<int>{p.x * 6 - 4, p.y * 6 - 4, p.x * 6 + 5, p.y * 6 + 5}));
    EXPECT_EQ(ellipses[2 + k]->pen, (TPen{COLOR_PURPLE, PS_SOLID, 1}));
  }
  const auto rects = canvas.Find("rect");
  ASSERT_EQ(rects.size(), 1u);
  // The centre handle reaches one cell, 6 units, to each side of (120, 120).
  EXPECT_EQ(Args(rects[0]), (std::vector<int>{114, 114, 126, 126}));
}

TEST_F(component_draw, ShortedPartIsMarkedAtBothPins) {
  auto* r = UprightResistor();
  // The short is set by hand after the rebuild, as another rebuild would assign the nodes anew.
  r->nodeOfPin[2] = r->nodeOfPin[1];
  RecordingCanvas canvas;
  r->Draw(canvas, false);

  EXPECT_EQ(CountWithPen(canvas, "ellipse", {COLOR_RED, PS_SOLID, 4}), 2);
  // Each pin gets a ring and a cross of two strokes, so two pins make four red lines.
  EXPECT_EQ(CountWithPen(canvas, "lineTo", {COLOR_RED, PS_SOLID, 2}), 4);
  const auto rings = canvas.Find("ellipse");
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(Args(rings[0]), (std::vector<int>{112, 88, 129, 105}));
  EXPECT_EQ(Args(rings[1]), (std::vector<int>{112, 136, 129, 153}));
  // The first four lineTo calls are the leads, so index 4 is the first cross stroke, running 7
  // units either way from (120, 96).
  EXPECT_EQ(canvas.Find("lineTo")[4]->args, (std::vector<int>{113, 89, 127, 103}));

  // A switch is never marked: closing one over a node is its job.
  canvas.Clear();
  auto* sw = Add<TPassiveComponent>(CT_SWITCH);
  sw->nodeOfPin[1] = sw->nodeOfPin[2] = 1;
  sw->Draw(canvas, false);
  EXPECT_TRUE(canvas.Find("ellipse").empty());
}

TEST_F(component_draw, OtherPagesAndWireStroke) {
  auto* r = UprightResistor();
  // The design stays on its own page, so the part draws nothing, not even its edit handles.
  r->page = 1;
  RecordingCanvas canvas;
  r->Draw(canvas, true);
  EXPECT_TRUE(canvas.calls.empty());

  auto* wire = Add(CT_WIRE);
  wire->pt[0] = {10, 10};
  design.RebuildNetwork();
  wire->Draw(canvas, true);
  const auto lines = canvas.Find("lineTo");
  ASSERT_EQ(lines.size(), 5u);
  // After the four lead calls a wire adds a 2-unit stroke across its centre, (60, 60), in place of
  // a symbol.
  EXPECT_EQ(lines[4]->args, (std::vector<int>{59, 60, 61, 60}));
  EXPECT_TRUE(canvas.Find("symbol").empty());
  // Wires have no label circles, only the pin circles.
  EXPECT_EQ(canvas.Find("ellipse").size(), 2u);
}

// The name is worked out at each call from kind, rotation and state, so no drawing or rebuild is
// needed. Passive parts end in h or v, the gain carries its rotation number, the generator has one
// name, and a note has none.
TEST_F(component_draw, SymbolNamesFollowRotationAndState) {
  auto* c = Add<TPassiveComponent>(CT_CAPACITOR);
  EXPECT_EQ(c->SymbolName(), "capacitorh");
  c->rot = 1;
  EXPECT_EQ(c->SymbolName(), "capacitorv");
  auto* sw = Add<TPassiveComponent>(CT_SWITCH);
  EXPECT_EQ(sw->SymbolName(), "sw_open_h");
  sw->current().swmode = 1;
  sw->rot = 1;
  EXPECT_EQ(sw->SymbolName(), "sw_short_v");
  auto* gain = Add(CT_GAIN);
  gain->rot = 3;
  EXPECT_EQ(gain->SymbolName(), "amp_rot_3");
  EXPECT_EQ(Add(CT_GENERATOR)->SymbolName(), "generator");
  EXPECT_EQ(Add(CT_USERNOTE)->SymbolName(), "");
}

TEST_F(component_draw, SchematicDrawsEveryPartThenResetsThePen) {
  UprightResistor();
  Add(CT_GND)->pt[0] = {40, 40};
  design.RebuildNetwork();
  RecordingCanvas canvas;
  design.editMode = false;
  design.DrawSchematic(canvas, true);
  // One symbol for the resistor and one for the ground.
  EXPECT_EQ(canvas.Find("symbol").size(), 2u);
  EXPECT_EQ(canvas.pen(), (TPen{COLOR_BLACK, PS_SOLID, 1}));
}

}  // namespace

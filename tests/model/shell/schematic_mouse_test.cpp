// The editor's mouse rules: grid rounding, placing, selecting, moving,
// stretching and the rubber band.
#include "schematic_fixture.h"
#include "shell/schematic_grid.h"

namespace {

using schematic_grid::MoveStep;

// The tests send pixel positions to the grid functions and to the controller's Press, Move and
// Release, then check parts, selection, frame and recorded drawing. One grid step is six pixels,
// so grid 20 is pixel 120. The controller keeps the anchor, the selection and the current tool
// from one call to the next, so the order of calls within a gesture matters.
struct GridCase {
  int pixel;
  int pressGrid;
  int clampedX;
  int clampedY;
};

TEST(schematic_grid, RoundingAndClampsTable) {
  // Pixels go to the nearest grid point and a half goes up: 8 / 6 gives 1, while 9 / 6 = 1.5 gives
  // 2. 1191 / 6 = 198.5 rounds to 199, which is within the x limit of 264 but is cut to the y
  // limit of 198.
  const GridCase cases[] = {{0, 0, 0, 0}, {2, 0, 0, 0},       {3, 1, 1, 1},      {8, 1, 1, 1},
                            {9, 2, 2, 2}, {1590, 265, 264, 198}, {1191, 199, 199, 198}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixel);
    EXPECT_EQ(schematic_grid::ToGrid(c.pixel), c.pressGrid);
    const GridPoint clamped = schematic_grid::ToClampedGrid(c.pixel, c.pixel);
    EXPECT_EQ(clamped.x, c.clampedX);
    EXPECT_EQ(clamped.y, c.clampedY);
  }
}

TEST(schematic_grid, MoveStepTable) {
  // The steps are not symmetric about zero: six pixels to the right already make a step, but to
  // the left it takes twelve, so -6 and -11 still give 0.
  const int offsets[] = {5, 6, 11, 12, -6, -11, -12, -18};
  const int steps[] = {0, 1, 1, 2, 0, 0, -1, -2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(MoveStep(offsets[i]), steps[i]) << offsets[i];
}

class schematic_mouse : public SchematicFixture {};

TEST_F(schematic_mouse, PressGridIsUnclampedReadoutAndInsertPositionAreClamped) {
  controller.Press(Button::Left, false, 1590, 1191);
  EXPECT_EQ(controller.pressGrid, (GridPoint{265, 199}));
  controller.Release(Button::Left, false, 1590, 1191);
  controller.Press(Button::Right, false, 1590, 1191);
  EXPECT_EQ(controller.insertPos, (GridPoint{264, 198}));
  controller.Move(false, 1590, 1191);
  EXPECT_EQ(controller.mouseGrid, (GridPoint{264, 198}));
  controller.Move(false, 8, 9);
  // Pixel 8 rounds to 1 and pixel 9 to 2; the readout pads the numbers with spaces.
  EXPECT_EQ(surface.status, "  1   2");
}

TEST_F(schematic_mouse, OnePressPlacesOneComponentWithThePreviewsRotation) {
  controller.StartPlacing(CT_RESISTOR);
  ASSERT_NE(controller.floating, nullptr);
  controller.Rotate();
  controller.Press(Button::Left, false, 120, 120);
  controller.Release(Button::Left, false, 120, 120);
  ASSERT_EQ(ChainLength(), 1);
  TComponentBase* r = Last();
  EXPECT_EQ(r->pt[0], (GridPoint{20, 20}));
  EXPECT_EQ(r->rot, 1);
  EXPECT_EQ(controller.placeTypeId, 0);
  EXPECT_EQ(controller.floating, nullptr);
  // The next press selects instead of placing again.
  Click(120, 120);
  EXPECT_EQ(ChainLength(), 1);
  ASSERT_EQ(controller.selection.size(), 1u);
}

TEST_F(schematic_mouse, DriversJoinTheDriverSetsWhenPlaced) {
  Place(CT_TSDRIVER, 60, 60);
  EXPECT_EQ(host.count("driverSets"), 1);
  Place(CT_RESISTOR, 120, 60);
  // The log is not cleared in between, so a count still at 1 means the resistor added no call.
  EXPECT_EQ(host.count("driverSets"), 1);
}

TEST_F(schematic_mouse, PlacedPartsOfTheFirstSteps) {
  TComponentBase* gen = Place(CT_GENERATOR, 96, 144);
  EXPECT_EQ(gen->pt[0], (GridPoint{16, 24}));
  EXPECT_EQ(gen->rot, 1);
  EXPECT_EQ(gen->GetPinPos(1), (GridPoint{16, 20}));
  TComponentBase* r = Place(CT_RESISTOR, 120, 120);
  // The resistor's pin 1 falls on the generator's pin 1 at (16, 20), so placing them at these
  // pixels makes the two pins meet.
  EXPECT_EQ(r->GetPinPos(1), (GridPoint{16, 20}));
  EXPECT_EQ(r->GetPinPos(2), (GridPoint{24, 20}));
  TComponentBase* wire = Place(CT_WIRE, 216, 120);
  EXPECT_EQ(wire->GetPinPos(1), (GridPoint{32, 20}));
  EXPECT_EQ(wire->GetPinPos(2), (GridPoint{40, 20}));
  // Stretching the wire's pin 2 from (240, 120) to (264, 120).
  Click(216, 120);
  ASSERT_EQ(controller.selection.size(), 1u);
  Drag(240, 120, 264, 120);
  // Pin points are stored relative to the origin: pixel 264 is grid 44, and 44 - 36 = 8.
  EXPECT_EQ(wire->pt[2], (GridPoint{8, 0}));
}

TEST_F(schematic_mouse, PressOnOriginSelectsAndOnAHandleStretches) {
  TComponentBase* r = Add(CT_RESISTOR, 20, 20);
  Click(120, 120);
  ASSERT_EQ(controller.selection.size(), 1u);
  EXPECT_EQ(controller.selection[0], r);
  EXPECT_TRUE(r->selected[0]);

  // Pin 2 lies four steps right of the origin, at 24 * 6 = 144. Dragging it to 156, grid 26,
  // leaves it 26 - 20 = 6 from the origin.
  controller.Press(Button::Left, false, 144, 120);  // pin 2 handle
  EXPECT_TRUE(controller.selection.empty());
  EXPECT_TRUE(r->selected[2]);
  controller.Move(true, 156, 120);
  EXPECT_TRUE(controller.handleDrag);
  controller.Release(Button::Left, false, 156, 120);
  EXPECT_EQ(r->pt[2], (GridPoint{6, 0}));
  EXPECT_FALSE(r->IsSelected());
}

TEST_F(schematic_mouse, ShiftPressAddsAndAPlainPressElsewhereClears) {
  TComponentBase* r = Add(CT_RESISTOR, 20, 20);
  TComponentBase* c = Add(CT_CAPACITOR, 20, 40);
  Click(120, 120);
  Click(120, 240, true);
  ASSERT_EQ(controller.selection.size(), 2u);
  EXPECT_EQ(controller.selection[0], r);
  EXPECT_EQ(controller.selection[1], c);
  Click(600, 600);
  EXPECT_TRUE(controller.selection.empty());
  EXPECT_FALSE(r->IsSelected());
  EXPECT_EQ(controller.selRect, GridRect{});
}

struct MoveCase {
  int offset;
  int dx;
  int anchorAdvance;
};

TEST_F(schematic_mouse, MovingATwoComponentSelectionTable) {
  // The anchor advances only by the pixels turned into whole steps, so the rest counts towards the
  // next move. An offset of 11 moves the parts one step and the anchor 6, leaving 5; -12 moves
  // them one step back and the anchor -6.
  const MoveCase cases[] = {{5, 0, 0},   {6, 1, 6},   {11, 1, 6},  {12, 2, 12},
                            {-6, 0, 0}, {-11, 0, 0}, {-12, -1, -6}, {-18, -2, -12}};
  TComponentBase* r = Add(CT_RESISTOR, 60, 60);
  TComponentBase* c = Add(CT_CAPACITOR, 68, 60);
  for (const auto& m : cases) {
    SCOPED_TRACE(m.offset);
    // The previous case moved both parts, so they are put back before the clicks at 360 and 408
    // look for them.
    r->pt[0] = {60, 60};
    c->pt[0] = {68, 60};
    Click(360, 360);
    Click(408, 360, true);
    ASSERT_EQ(controller.selection.size(), 2u);
    const int x0 = 384, y0 = 366;  // strictly inside the frame
    controller.Press(Button::Left, false, x0, y0);
    ASSERT_EQ(controller.anchor, (CanvasPoint{x0, y0}));
    controller.Move(true, x0 + m.offset, y0);
    EXPECT_EQ(r->pt[0].x, 60 + m.dx);
    EXPECT_EQ(c->pt[0].x, 68 + m.dx);
    EXPECT_EQ(controller.anchor.x, x0 + m.anchorAdvance);
    controller.Release(Button::Left, false, x0 + m.offset, y0);
  }
}

TEST_F(schematic_mouse, AMoveThatWouldLeaveTheCanvasIsBlockedButTheAnchorAdvances) {
  TComponentBase* r = Add(CT_RESISTOR, 6, 20);  // pin 1 at x = 2: the frame starts at 6 px
  Add(CT_CAPACITOR, 14, 20);
  Click(36, 120);
  Click(84, 120, true);
  ASSERT_EQ(controller.selection.size(), 2u);
  ASSERT_EQ(controller.selRect.left, 6);
  controller.Press(Button::Left, false, 60, 123);
  // An offset of -12 is one step left, which would take the frame's left edge from 6 to 0. The
  // parts stay, yet the anchor still goes from 60 to 54.
  controller.Move(true, 48, 123);
  EXPECT_EQ(r->pt[0].x, 6);
  EXPECT_EQ(controller.anchor.x, 54);
}

TEST_F(schematic_mouse, SelectionFrameAndDamagedRectangle) {
  Add(CT_RESISTOR, 20, 20);
  Add(CT_CAPACITOR, 28, 20);
  Click(120, 120);
  Click(168, 120, true);
  // The left edge is six pixels before the resistor's pin 1: 16 * 6 - 6 = 90.
  EXPECT_EQ(controller.selRect, (GridRect{90, 114, 210, 138}));
  // A move step copies the damaged rectangle back from the cache.
  controller.Press(Button::Left, false, 150, 126);
  controller.Move(true, 156, 126);  // builds the cache
  surface.Clear();
  controller.Move(true, 162, 126);
  const auto& sel = controller.selRect;
  EXPECT_EQ(sel, (GridRect{102, 114, 222, 138}));
  ASSERT_FALSE(surface.log.empty());
  // The damaged rectangle reaches 100 pixels beyond the frame at the left and top and 200 at the
  // right and bottom: 102 - 100 = 2 and 222 + 200 = 422.
  EXPECT_EQ(surface.log.back(), "copy 2,14,422,338");
}

TEST_F(schematic_mouse, DamageOfTheFirstSelectionFrame) {
  const CanvasRect damage = schematic_grid::DamageOfPixelRect({90, 114, 210, 138});
  // The left edge would be 90 - 100 = -10 and is held at 0. The grid rectangle below is first
  // turned into pixels, so its right edge is 30 * 6 + 200 = 380.
  EXPECT_EQ(damage, (CanvasRect{0, 14, 410, 338}));
  EXPECT_EQ(schematic_grid::DamageOfGridRect({20, 20, 30, 25}), (CanvasRect{20, 20, 380, 350}));
}

TEST_F(schematic_mouse, TwoMovesInsideOneGridCellDrawOnce) {
  TComponentBase* r = Add(CT_RESISTOR, 20, 20);
  Click(120, 120);
  controller.Press(Button::Left, false, 120, 120);
  controller.Move(true, 126, 120);
  surface.Clear();
  // A single part follows the rounded pointer, not MoveStep: 131 / 6 rounds to 22, although the
  // pointer is only 5 pixels past the last position. 133 also rounds to 22, so the next move has
  // nothing to draw.
  controller.Move(true, 131, 121);  // a new cell: drawn
  const int drawn = surface.presented;
  controller.Move(true, 133, 122);  // the same cell
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(surface.presented, 1);
  EXPECT_EQ(r->pt[0], (GridPoint{22, 20}));
  controller.Release(Button::Left, false, 133, 122);
}

TEST_F(schematic_mouse, RubberBandSelectsTopLevelOriginsInsideEdgesIncluded) {
  TComponentBase* a = Add(CT_RESISTOR, 20, 20);
  TComponentBase* b = Add(CT_RESISTOR, 34, 20);
  TComponentBase* outside = Add(CT_RESISTOR, 35, 20);
  TComponentBase* page2 = Add(CT_RESISTOR, 22, 22, 1);
  controller.Press(Button::Left, false, 60, 60);
  // The band ends at 204 / 6 = 34, exactly on the origin of b, which counts as inside; the part at
  // 35 is out. The part at (22, 22) lies within the band but on another page.
  controller.Move(true, 204, 150);
  EXPECT_TRUE(controller.rubberBand);
  EXPECT_FALSE(surface.screenCanvas.Find("focusRect").empty());
  controller.Release(Button::Left, false, 204, 150);
  EXPECT_FALSE(controller.rubberBand);
  ASSERT_EQ(controller.selection.size(), 2u);
  EXPECT_EQ(controller.selection[0], a);
  EXPECT_EQ(controller.selection[1], b);
  EXPECT_FALSE(outside->IsSelected());
  EXPECT_FALSE(page2->IsSelected());
}

TEST_F(schematic_mouse, RubberBandOverAHundredAndFiftyTakesTheFirstHundred) {
  std::vector<TComponentBase*> parts;
  // Fifteen columns and ten rows reach grid (150, 100), or pixel (900, 600), so the band to 1000
  // covers all 150 origins and only the limit of 100 can leave parts out.
  for (int i = 0; i < 150; ++i) parts.push_back(Add(CT_RESISTOR, 10 + (i % 15) * 10, 10 + (i / 15) * 10));
  controller.Press(Button::Left, false, 6, 6);
  controller.Move(true, 1000, 1000);
  controller.Release(Button::Left, false, 1000, 1000);
  ASSERT_EQ(controller.selection.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(controller.selection[i], parts[i]);
  EXPECT_FALSE(parts[100]->IsSelected());
}

TEST_F(schematic_mouse, OtherPagesAreOutOfReach) {
  Add(CT_RESISTOR, 20, 20, 1);
  Click(120, 120);
  EXPECT_TRUE(controller.selection.empty());
  EXPECT_EQ(controller.Caption(), "Schema, page 1");
  // Page indexes start at 0 and captions at 1, so index 1 is shown as page 2.
  controller.ChangePage(1);
  EXPECT_EQ(surface.caption, "Schema, page 2");
  Click(120, 120);
  EXPECT_EQ(controller.selection.size(), 1u);
}

TEST_F(schematic_mouse, ReleaseRebuildsTheCircuit) {
  Add(CT_RESISTOR, 20, 20);
  host.calls.clear();
  // The click hits no part, but its release still updates the modified label.
  Click(600, 600);
  EXPECT_EQ(host.count("modifiedLabel"), 1);
  EXPECT_EQ(design.components.count(CL_RLC), 1);
}

}  // namespace

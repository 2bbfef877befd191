/*
 * Sends presses, moves and releases to a drawn plot and checks the returned action and the state
 * the plot keeps. Hits are tested against the boxes as last drawn, so the fixture draws once
 * before the first event. A press can ask for an editor, start a drag, place the legend or toggle
 * relative mode; moves shift a dragged box or give a readout, and MouseUp ends the drag.
 */
#include <gtest/gtest.h>

#include <memory>

#include "plot_test_support.h"

namespace {

// Three curves in the legend at 0.1, 0.1 on a 961 x 691 target at 1:1.
struct MouseFixture : XYPlotFixture {
  // The base fixture is built first, so data already exists when its address is taken here.
  TCurve second{data.data(), "second"};
  TCurve third{data.data(), "third"};

  MouseFixture() {
    plot.showLegend = true;
    plot.showText = true;
    *plot.textBox = {0.7, 0.7, 0, 0};
    second.nPoints = third.nPoints = 1000;
    left.Add(&second);
    left.Add(&third);
    Draw();
  }
  // Client pixel of the centre of legend row v (rows of (y2 - y1) / (n + 1)).
  CanvasPoint Row(double v, double u = 0) const {
    const TRectD b = plot.legendDrawn();
    // The 0.01 margin is shared out among the rows, so three entries give (4 * 16 + 6.91) / 4 =
    // 17.7 units per row against the 16 drawn. Row(2) is then the pixel 106, 105.
    const double row = (b.y2 - b.y1) / (plot.legendCount + 1);
    return {static_cast<int>((b.x1 + 0.01 + u * row) * kW + 0.5),
            static_cast<int>((b.y1 + v * row) * kH + 0.5)};
  }
};

TEST(plot_mouse, MarkerOpensThePenEditor) {
  MouseFixture f;
  const CanvasPoint p = f.Row(2);
  const PlotMouseResult r = f.plot.MouseDown(kPlotLeft, p.x, p.y);
  EXPECT_EQ(r.action, PlotAction::EditPen);
  EXPECT_EQ(r.curve, &f.second);
  // Entries count from 1, so the second curve is 2.
  EXPECT_EQ(r.entry, 2);
  EXPECT_FALSE(f.plot.legendDragging);
}

TEST(plot_mouse, RowsWithoutAnEntryStartADrag) {
  MouseFixture f;
  // On the marker column: k = 0 (the top margin) and k = n + 1 (below the
  // last entry).
  for (double v : {0.1, 3.8}) {
    // The plot takes the nearest row: 0.1 gives 0, and 3.8 gives 4, one past the three entries. A
    // v of 3.8 still lies above the lower edge of the box, which is at 4.
    const CanvasPoint p = f.Row(v);
    const PlotMouseResult r = f.plot.MouseDown(kPlotLeft, p.x, p.y);
    EXPECT_EQ(r.action, PlotAction::None) << v;
    EXPECT_TRUE(f.plot.legendDragging) << v;
    f.plot.MouseUp();
    EXPECT_FALSE(f.plot.legendDragging);
  }
}

TEST(plot_mouse, DragMovesTheLegendByTheDraggedFraction) {
  MouseFixture f;
  const CanvasPoint p = f.Row(1.5, 3);  // inside the box, away from the markers
  const TRectD before = *f.plot.legendBox;
  EXPECT_EQ(f.plot.MouseDown(kPlotLeft, p.x, p.y).action, PlotAction::None);
  ASSERT_TRUE(f.plot.legendDragging);
  // The box moves by the distance from the press, so the point that was gripped stays under the
  // cursor.
  const PlotMouseResult r = f.plot.MouseMove(kPlotLeftButton, p.x + 96, p.y + 69);
  EXPECT_EQ(r.action, PlotAction::Redraw);
  EXPECT_NEAR(f.plot.legendBox->x1, before.x1 + 96.0 / 961, 1e-12);
  EXPECT_NEAR(f.plot.legendBox->y1, before.y1 + 69.0 / 691, 1e-12);
  // Positions outside the target are ignored while dragging.
  const TRectD moved = *f.plot.legendBox;
  f.plot.MouseMove(kPlotLeftButton, -5, 10);
  EXPECT_EQ(*f.plot.legendBox, moved);
  f.plot.MouseUp();
  // A held button alone moves nothing; the drag ended with MouseUp.
  EXPECT_EQ(f.plot.MouseMove(kPlotLeftButton, 300, 300).action, PlotAction::None);
}

TEST(plot_mouse, TextBoxDragsAndOpensTheEditor) {
  MouseFixture f;
  const int x = static_cast<int>(0.71 * 961), y = static_cast<int>(0.71 * 691);
  EXPECT_EQ(f.plot.MouseDown(kPlotRight, x, y).action, PlotAction::EditCallout);
  // The callout takes the right click, so relative mode is not toggled.
  EXPECT_FALSE(f.plot.relativeCursor);
  EXPECT_EQ(f.plot.MouseDown(kPlotLeft, x, y).action, PlotAction::None);
  EXPECT_TRUE(f.plot.textDragging);
  EXPECT_EQ(f.plot.MouseMove(kPlotLeftButton, x + 10, y).action, PlotAction::Redraw);
  EXPECT_NEAR(f.plot.textBox->x1, 0.7 + 10.0 / 961, 1e-12);
  // Until the next drawing measures the callout again, its drawn box is 0.05 wide from the moved
  // corner.
  EXPECT_NEAR(f.plot.textDrawn().x2, f.plot.textBox->x1 + 0.05, 1e-12);
  f.plot.MouseUp();
  EXPECT_FALSE(f.plot.textDragging);
}

TEST(plot_mouse, ClickOnEmptyAreaPlacesTheLegend) {
  MouseFixture f;
  // The point lies outside both boxes, so the legend's corner jumps to it without starting a drag.
  EXPECT_EQ(f.plot.MouseDown(kPlotLeft, 500, 400).action, PlotAction::Redraw);
  EXPECT_DOUBLE_EQ(f.plot.legendBox->x1, 500.0 / 961);
  EXPECT_DOUBLE_EQ(f.plot.legendBox->y1, 400.0 / 691);
  EXPECT_FALSE(f.plot.legendDragging);
  // 2000 is beyond the 961 units of the target.
  EXPECT_EQ(f.plot.MouseDown(kPlotLeft, 2000, 400).action, PlotAction::None);
}

TEST(plot_mouse, RightClickTogglesRelativeMode) {
  MouseFixture f;
  f.plot.MouseMove(0, 400, 300);  // the cursor height the reference is taken from
  EXPECT_EQ(f.plot.MouseDown(kPlotRight, 400, 300).action, PlotAction::None);
  EXPECT_TRUE(f.plot.relativeCursor);
  // The reference is a fraction of the plot height less its 8 units: 230.9 / 544.8 = 0.424.
  EXPECT_NEAR(f.plot.relativeRefY, (300.0 - 69.1) / (552.8 - 8), 1e-12);
  // The cursor is still at the reference height, so the difference reads 0.0.
  const auto r = f.plot.MouseMove(0, 400, 300);
  ASSERT_TRUE(r.readout.has_value());
  EXPECT_NE(r.readout->find(" REL:  0.0dB"), std::string::npos) << *r.readout;
  f.plot.MouseDown(kPlotRight, 400, 300);
  EXPECT_FALSE(f.plot.relativeCursor);
  EXPECT_EQ(f.plot.relativeRefY, 0);
}

TEST(plot_mouse, NothingBeforeTheFirstDrawing) {
  // BeginDraw has not been called, so there is no target yet to relate a pixel to.
  TPlotXY plot(961, 691);
  EXPECT_EQ(plot.MouseDown(kPlotLeft, 10, 10).action, PlotAction::None);
  EXPECT_EQ(plot.MouseMove(kPlotLeftButton, 10, 10).action, PlotAction::None);
}

}  // namespace

/*
 * Drives a PlotView with synthetic mouse events and checks what reaches the plot behind it, the
 * two hooks and the signals. Each test builds its own ViewFixture, which owns the curve data, the
 * plot and the view and wires both hooks to recorders. Positions go in as client pixels, while the
 * plot keeps its legend, callout and cursor as fractions of the 961 x 691 picture, so the tests
 * convert between the two. Events are handled synchronously, so results can be read right after
 * each call.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <vector>

#include "core/plot_view.h"
#include "core/plot/plot_xy.h"

namespace {

// A mouse move with the given buttons held, delivered straight to the view
// (a move without buttons would only move the system cursor).
void MoveTo(PlotView& view, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
  // A move has no button of its own, hence Qt::NoButton; the buttons held during a drag travel in
  // the separate buttons argument.
  QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(view.mapToGlobal(pos)), Qt::NoButton,
                    buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &event);
}

// A 961 x 691 view of a plot with three curves, its legend at 0.1, 0.1 and
// an empty callout at 0.7, 0.7, with recording hooks.
struct ViewFixture {
  // The order of these members matters: the curves take level.data() in their initializers, so the
  // vector must exist first, and the view comes after the plot so that it is destroyed before it.
  std::vector<double> freq = std::vector<double>(1000);
  std::vector<double> level = std::vector<double>(1000, 70.0);
  TCurve first{level.data(), "first"};
  TCurve second{level.data(), "second"};
  TCurve third{level.data(), "third"};
  TCurves left;
  TPlotXY plot{961, 691};
  PlotView view;
  std::vector<TCurve*> penCalls;
  int calloutCalls = 0;

  ViewFixture() {
    // Logarithmic sweep: i = 0 gives 10 Hz and i = 999 gives 10 * 2000 = 20000 Hz.
    for (int i = 0; i < 1000; ++i) freq[static_cast<std::size_t>(i)] = 10 * std::pow(2000.0, i / 999.0);
    for (TCurve* c : {&first, &second, &third}) {
      c->nPoints = 1000;
      left.Add(c);
    }
    left.yMin = 40;
    left.yMax = 100;
    left.unit = "dB";
    plot.groups[0] = &left;
    plot.x = freq.data();
    plot.xUnit = "Hz";
    plot.showText = true;
    *plot.textBox = {0.7, 0.7, 0, 0};
    view.resize(961, 691);
    view.setPlot(&plot);
    // Both hooks capture this, so a fixture must stay where it was built; a copy's hooks would
    // still record into the original.
    view.setPenHook([this](TCurve& c, QPoint) { penCalls.push_back(&c); });
    view.setCalloutHook([this](std::string& text, QPoint) {
      ++calloutCalls;
      text = "edited";
    });
  }
  // Client pixel on legend row v at u rows right of the marker column.
  QPoint Row(double v, double u = 0) const {
    // The drawn legend is legendCount + 1 rows high, so three curves give four rows and v = 2 is
    // the second curve's marker. Adding 0.5 before the cast rounds to the nearest pixel.
    const TRectD b = plot.legendDrawn();
    const double row = (b.y2 - b.y1) / (plot.legendCount + 1);
    return {static_cast<int>((b.x1 + 0.01 + u * row) * 961 + 0.5),
            static_cast<int>((b.y1 + v * row) * 691 + 0.5)};
  }
};

TEST(plot_view, DragMovesTheLegendByTheDraggedFraction) {
  ViewFixture f;
  ASSERT_EQ(f.view.image().size(), QSize(961, 691));
  const TRectD before = *f.plot.legendBox;
  // Three rows right of the markers, so the press starts a drag instead of calling the pen hook.
  const QPoint from = f.Row(1.5, 3);
  QTest::mousePress(&f.view, Qt::LeftButton, {}, from);
  EXPECT_TRUE(f.plot.legendDragging);
  MoveTo(f.view, from + QPoint(96, 69), Qt::LeftButton);
  QTest::mouseRelease(&f.view, Qt::LeftButton, {}, from + QPoint(96, 69));
  EXPECT_FALSE(f.plot.legendDragging);
  EXPECT_NEAR(f.plot.legendBox->x1, before.x1 + 96.0 / 961, 1e-12);
  EXPECT_NEAR(f.plot.legendBox->y1, before.y1 + 69.0 / 691, 1e-12);
  EXPECT_TRUE(f.penCalls.empty());
}

TEST(plot_view, MarkerPressCallsThePenHook) {
  ViewFixture f;
  QSignalSpy changed(&f.view, &PlotView::graphsChanged);
  QTest::mousePress(&f.view, Qt::LeftButton, {}, f.Row(2));
  QTest::mouseRelease(&f.view, Qt::LeftButton, {}, f.Row(2));
  ASSERT_EQ(f.penCalls.size(), 1u);
  EXPECT_EQ(f.penCalls[0], &f.second);
  EXPECT_FALSE(f.plot.legendDragging);
  EXPECT_EQ(changed.count(), 1);

  f.penCalls.clear();
  // Both points are inside the legend's height of four rows but belong to no curve, as the curves
  // sit at v = 1, 2 and 3.
  for (double v : {0.1, 3.8}) {  // k = 0 and k = n + 1
    QTest::mousePress(&f.view, Qt::LeftButton, {}, f.Row(v));
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, f.Row(v));
  }
  EXPECT_TRUE(f.penCalls.empty());
}

TEST(plot_view, ClickOnEmptyAreaPlacesTheLegend) {
  ViewFixture f;
  QTest::mouseClick(&f.view, Qt::LeftButton, {}, QPoint(500, 400));
  EXPECT_DOUBLE_EQ(f.plot.legendBox->x1, 500.0 / 961);
  EXPECT_DOUBLE_EQ(f.plot.legendBox->y1, 400.0 / 691);
  // The redrawn picture has the legend's frame there (x1 * 961 truncates
  // to 499 or 500).
  bool frame = false;
  // Row 410 is ten pixels below the legend's top edge, so a black pixel here belongs to the
  // vertical left side of the frame.
  for (int x = 498; x <= 501; ++x) frame |= f.view.image().pixelColor(x, 410) == QColor(Qt::black);
  EXPECT_TRUE(frame);
}

TEST(plot_view, RightClicks) {
  ViewFixture f;
  QSignalSpy readout(&f.view, &PlotView::readoutChanged);
  QSignalSpy changed(&f.view, &PlotView::graphsChanged);
  // Gives pixel (682, 490), just inside the callout whose corner is at 0.7, 0.7.
  const QPoint box(static_cast<int>(0.71 * 961), static_cast<int>(0.71 * 691));
  QTest::mouseClick(&f.view, Qt::RightButton, {}, box);
  EXPECT_EQ(f.calloutCalls, 1);
  EXPECT_EQ(*f.plot.text, "edited");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(f.plot.relativeCursor);

  MoveTo(f.view, QPoint(400, 300));
  // Away from the callout a right click toggles the relative cursor: the first turns it on and
  // adds " REL: " to the readout, the second takes both back.
  QTest::mouseClick(&f.view, Qt::RightButton, {}, QPoint(400, 300));
  EXPECT_TRUE(f.plot.relativeCursor);
  ASSERT_GE(readout.count(), 1);
  EXPECT_NE(readout.last().at(0).toString().indexOf(" REL: "), -1);
  QTest::mouseClick(&f.view, Qt::RightButton, {}, QPoint(400, 300));
  EXPECT_FALSE(f.plot.relativeCursor);
  EXPECT_EQ(readout.last().at(0).toString().indexOf(" REL: "), -1);
}

TEST(plot_view, ReadoutFollowsTheMouse) {
  ViewFixture f;
  QSignalSpy readout(&f.view, &PlotView::readoutChanged);
  MoveTo(f.view, QPoint(560, 300));
  ASSERT_GE(readout.count(), 1);
  // Turns the cursor's picture fraction into a fraction of the plotting area, which is inset by 8
  // pixels at the left and 16 in total width.
  const double u = (f.plot.cursorX * 961 - f.plot.origin.x - 8) / (f.plot.size.x - 16);
  const double v = (f.plot.cursorY * 691 - f.plot.origin.y) / (f.plot.size.y - 8);
  EXPECT_EQ(readout.last().at(0).toString().toStdString(), f.plot.ReadoutAt(u, v));
  // The curves lie flat at 70 dB, so 74.6 dB shows that the readout gives the cursor's place on
  // the axes, not a curve's value.
  EXPECT_EQ(readout.last().at(0).toString(), "1000Hz 74.6dB");
}

TEST(plot_view, DefaultHooksDoNothing) {
  ViewFixture f;
  // A second view on the same plot, left without hooks: a marker press still emits graphsChanged,
  // but the curve's pen stays as it was.
  PlotView view;
  view.resize(961, 691);
  view.setPlot(&f.plot);
  QSignalSpy changed(&view, &PlotView::graphsChanged);
  QTest::mousePress(&view, Qt::LeftButton, {}, f.Row(1));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(f.first.pen, (TPen{COLOR_BLACK, PS_SOLID, 1}));
}

}  // namespace

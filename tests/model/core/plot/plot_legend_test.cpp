/*
 * Draws an XY plot with its legend and callout and compares the recorded frames, lines and texts
 * with coordinates worked out from the text metrics. Box positions are fractions of the area while
 * drawing uses whole units, so expected values are scaled by 961 or 691 and then truncated. The
 * drawn extents follow from the contents, and drawing writes corrected corners back into the
 * stored boxes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "plot_test_support.h"

namespace {

// A plot with n named curves in its left group and the legend at 0.1, 0.1.
struct LegendFixture : XYPlotFixture {
  // Owns the added curves. The groups are given raw pointers, and unique_ptr keeps those addresses
  // fixed while the vector grows.
  std::vector<std::unique_ptr<TCurve>> extra;

  explicit LegendFixture(int n) {
    plot.showLegend = true;
    curve.name = "Curve\tA";
    // Tests look for this pen to find the lines that belong to entry 1.
    curve.pen = {COLOR_RED, PS_SOLID, 2};
    // The base fixture's curve is already entry 1, so only n - 1 curves are added.
    for (int k = 1; k < n; ++k) {
      extra.push_back(std::make_unique<TCurve>(data.data(), "Long name"));
      extra.back()->nPoints = 1000;
      (k < 90 ? left : right).Add(extra.back().get());
    }
  }
  const RecordingCanvas::Call* LegendFrame() const {
    const auto frames = canvas.Find("roundRect");
    return frames.empty() ? nullptr : frames.back();  // drawn after the callout
  }
};

TEST(plot_legend, GeometryFollowsTheContents) {
  LegendFixture f(2);
  f.Draw();
  const double W = 961, H = 691;
  const double h = 16 / H;  // "Test of text" is 16 units high at 12 pt
  // Characters are 8 units wide. "Curve" takes 40, the tab goes on to the next multiple of 30,
  // which is 60, and "A" ends at 68; the 9 characters of "Long name" are wider and set the width.
  const int widest = 72;    // "Long name"; "Curve\tA" is 60 + 8
  const TRectD box = f.plot.legendDrawn();
  // In units this is 96.1 + 92 + 86.49 = 274.59, so the frame ends at 274.
  EXPECT_DOUBLE_EQ(box.x2, 0.1 + (widest + 20) / W + 0.09);
  // The box is one row higher than its entries need: 69.1 + 3 * 16 + 6.91 = 124.01.
  EXPECT_DOUBLE_EQ(box.y2, 0.1 + 2 * h + h + 0.01);
  EXPECT_EQ(f.plot.legendCount, 2);
  ASSERT_NE(f.LegendFrame(), nullptr);
  EXPECT_EQ(f.LegendFrame()->args,
            (std::vector<int>{96, 69, static_cast<int>(box.x2 * W), static_cast<int>(box.y2 * H), 10, 10}));
  // The focus rectangle encloses the column of markers, whose half width is 0.2 * h as a fraction
  // of the area's width. Its corners come to 100, 76 and 113, 117.
  const auto focus = f.canvas.Find("focusRect");
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0]->args,
            (std::vector<int>{static_cast<int>((0.1 + 0.009 - 0.2 * h) * W), static_cast<int>(0.11 * H),
                              static_cast<int>((0.1 + 0.011 + 0.2 * h) * W + 2),
                              static_cast<int>((box.y2 - 0.01) * H)}));

  // Entry 1: marker, sample line in the curve's pen, tabbed name.
  const int X = static_cast<int>(0.11 * W);
  // 0.2 * h * W is 4.45, cut to 4. With the centre at 105, 85 the marker spans 101, 81 to 110, 90.
  const int r = static_cast<int>(0.2 * h * W);
  const int Y = static_cast<int>((0.1 + h) * H);
  const auto rects = f.canvas.Find("rect");
  ASSERT_EQ(rects.size(), 3u);  // the white clear, then two markers
  EXPECT_EQ(rects[1]->args, (std::vector<int>{X - r, Y - r, X + r + 1, Y + r + 1}));
  EXPECT_EQ(rects[1]->pen, (TPen{COLOR_BLACK, PS_SOLID, 1}));
  bool sample = false;
  for (const auto* l : f.canvas.Find("lineTo")) {
    if (l->args == std::vector<int>{static_cast<int>(0.12 * W), Y, static_cast<int>(0.17 * W), Y}) {
      sample = true;
      EXPECT_EQ(l->pen, f.curve.pen);
    }
  }
  EXPECT_TRUE(sample);
  const auto names = f.canvas.Find("tabText");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0]->text, "Curve\tA");
  // The text stands on its bottom edge, half a row below the centre of its row: 69.1 + 1.5 * 16 =
  // 93.1, so 93. The 30 is the tab distance.
  EXPECT_EQ(names[0]->args, (std::vector<int>{static_cast<int>(0.18 * W),
                                              static_cast<int>((0.1 + h + 0.5 * h) * H), 30}));
  EXPECT_EQ(names[0]->v, Canvas::AlignBottom);
  EXPECT_FALSE(names[0]->opaque);
  // The legend leaves the background opaque and the pen black.
  EXPECT_TRUE(f.canvas.backgroundOpaque());
  EXPECT_EQ(f.canvas.pen(), (TPen{COLOR_BLACK, PS_SOLID, 1}));
}

TEST(plot_legend, FifteenEntriesUseASmallerFont) {
  // These counts lie on either side of the limit. 14 entries take 15 rows of 16 units, 240 in all,
  // while 15 take 16 rows of 13, only 208, so the fuller legend is the lower one.
  for (int n : {14, 15}) {
    LegendFixture f(n);
    f.Draw();
    const auto names = f.canvas.Find("tabText");
    ASSERT_EQ(names.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(names[0]->font.size, n >= 15 ? 12 * 5 / 6 : 12) << n;
    // The row height follows the font: 13 units at 10 pt, 16 at 12 pt.
    const double h = (n >= 15 ? 13 : 16) / 691.0;
    EXPECT_DOUBLE_EQ(f.plot.legendDrawn().y2, 0.1 + n * h + h + 0.01) << n;
    EXPECT_EQ(f.canvas.font().size, 12) << n;  // restored
  }
}

TEST(plot_legend, HiddenCurveKeepsItsEntry) {
  LegendFixture f(2);
  f.curve.visible = false;
  f.Draw();
  EXPECT_EQ(f.canvas.Find("tabText").size(), 2u);
  // The white clear and both markers, so a hidden curve keeps its marker too.
  EXPECT_EQ(f.canvas.Find("rect").size(), 3u);
  int samples = 0;
  for (const auto* l : f.canvas.Find("lineTo")) samples += l->pen == f.curve.pen;
  EXPECT_EQ(samples, 1);
  // Only the visible curve is plotted.
  EXPECT_EQ(f.canvas.Find("polyline").size(), 1u);
}

TEST(plot_legend, BoxesArePulledBackOntoTheArea) {
  LegendFixture f(2);
  *f.plot.legendBox = {1.5, -0.2, 0, 0};
  f.plot.showText = true;
  *f.plot.textBox = {-1, 2, 0, 0};
  f.Draw();
  // Drawing corrects the stored box itself, not just the frame. Negative corners become 0; the
  // upper limits seen here are 0.99 for the legend's x and 0.95 for the callout's y.
  EXPECT_EQ(f.plot.legendBox->x1, 0.99);
  EXPECT_EQ(f.plot.legendBox->y1, 0);
  EXPECT_EQ(f.LegendFrame()->args[0], static_cast<int>(0.99 * 961));
  EXPECT_EQ(f.plot.textBox->x1, 0);
  EXPECT_EQ(f.plot.textBox->y1, 0.95);
}

TEST(plot_legend, EmptyCalloutIsASilverPlaceholder) {
  LegendFixture f(1);
  f.plot.showLegend = false;
  f.plot.showText = true;
  *f.plot.textBox = {0.5, 0.5, 0, 0};
  f.Draw();
  const auto frames = f.canvas.Find("roundRect");
  ASSERT_EQ(frames.size(), 1u);
  const int L = static_cast<int>(0.5 * 961), T = static_cast<int>(0.5 * 691);
  const int R = static_cast<int>(0.53 * 961), B = static_cast<int>(0.55 * 691);
  EXPECT_EQ(frames[0]->args, (std::vector<int>{L, T, R, B, 10, 10}));
  EXPECT_EQ(frames[0]->pen.color, COLOR_SILVER);
  EXPECT_EQ(f.canvas.pen().color, COLOR_BLACK);
  // The extent is taken from whole units: 509 - 480 = 29, and 29 / 961 is 0.0302, not 0.03.
  EXPECT_DOUBLE_EQ(f.plot.textDrawn().x2, 0.5 + (R - L) / 961.0);
  EXPECT_DOUBLE_EQ(f.plot.textDrawn().y2, 0.5 + (B - T) / 691.0);
}

TEST(plot_legend, CalloutFrameFitsItsText) {
  LegendFixture f(1);
  f.plot.showLegend = false;
  f.plot.showText = true;
  *f.plot.textBox = {0.5, 0.5, 0, 0};
  *f.plot.text = "First line of text\r\nSecond";
  f.Draw();
  const int L = static_cast<int>(0.5 * 961), T = static_cast<int>(0.5 * 691);
  // 18 characters of 8 units, two lines of 16.
  const int right = L + 18 * 8, bottom = T + 2 * 16;
  const auto frames = f.canvas.Find("roundRect");
  ASSERT_EQ(frames.size(), 1u);
  // The frame stands 3 units off the text, but 4 on the right: 477, 342 to 628, 380.
  EXPECT_EQ(frames[0]->args, (std::vector<int>{L - 3, T - 3, right + 4, bottom + 3, 10, 10}));
  EXPECT_EQ(frames[0]->pen.color, COLOR_BLACK);
  const auto text = f.canvas.Find("textBox");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0]->args, (std::vector<int>{L, T, right, bottom, 0, 0}));
  EXPECT_FALSE(text[0]->opaque);
  // right + 7 - L is the width of the frame, 628 - 477 = 151, added to the box's own corner.
  EXPECT_DOUBLE_EQ(f.plot.textDrawn().x2, 0.5 + (right + 7 - L) / 961.0);
  EXPECT_DOUBLE_EQ(f.plot.textDrawn().y2, 0.5 + (bottom + 6 - T) / 691.0);
  // A short text still gets a 20-unit box.
  *f.plot.text = "x";
  f.Draw();
  // "x" measures 8 by 16, less than 20 both ways, so the text gets 20 by 20 and the frame's
  // margins are added to that.
  EXPECT_EQ(f.canvas.Find("roundRect")[0]->args, (std::vector<int>{L - 3, T - 3, L + 24, T + 23, 10, 10}));
}

}  // namespace

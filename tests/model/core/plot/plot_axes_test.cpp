/*
 * Draws plots onto a canvas that records its calls, then compares the recorded positions, texts
 * and pens with worked-out values. Tests set the fields of a plot, draw it and search the calls,
 * so ranges, units and curves have to be in place before the drawing. Positions are in logical
 * units, apart from the clip rectangle, which is in device pixels. The 961 x 691 area gives a plot
 * rectangle from (96, 69) to (864, 621), and many expected numbers build on it, so a change of
 * margins moves them together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/document/number_text.h"
#include "core/plot/plot_polar.h"
#include "core/document/text_format.h"
#include "plot_test_support.h"

namespace {

using Labels = std::map<int, std::string>;

// The margins are a tenth of the logical area, cut to whole units: 961 gives 96 and 864, 691 gives
// 69 and 621. Each axis arrow runs 20 units past its corner, up from (96, 69) to (96, 49) and
// right from (864, 621) to (884, 621).
TEST(plot_axes, PlotRectAndSignature) {
  XYPlotFixture f;
  f.Draw();
  EXPECT_EQ(f.plot.plotRect, (CanvasRect{96, 69, 864, 621}));
  EXPECT_EQ(f.canvas.FindText("Quenor 6").size(), 1u);
  EXPECT_EQ(f.canvas.FindText("Quenor 6")[0]->args, (std::vector<int>{10, 661}));
  // Frame and both arrow heads in black.
  const auto lines = f.canvas.Find("lineTo");
  auto has = [&](std::vector<int> a) {
    return std::any_of(lines.begin(), lines.end(), [&](auto* c) {
      return c->args == a && c->pen == TPen{COLOR_BLACK, PS_SOLID, 1};
    });
  };
  EXPECT_TRUE(has({96, 69, 864, 69}));
  EXPECT_TRUE(has({864, 69, 864, 621}));
  EXPECT_TRUE(has({96, 69, 96, 49}));
  EXPECT_TRUE(has({864, 621, 884, 621}));
}

// The frame goes round the plot area in black before the grid and again
// after it, so that a grid line on an edge (here the top, 100 dB) does not
// grey it.
TEST(plot_axes, TheFrameIsDrawnUnderAndOverTheGrid) {
  XYPlotFixture f;
  f.Draw();
  const std::vector<std::vector<int>> frame = {
      {96, 69, 864, 69}, {864, 69, 864, 621}, {864, 621, 96, 621}, {96, 621, 96, 69}};
  const TPen black{COLOR_BLACK, PS_SOLID, 1};
  std::vector<std::vector<int>> before, after;  // the black lines before the first grid line, after the last
  bool gridSeen = false;
  for (const auto* c : f.canvas.Find("lineTo")) {
    // Each line in another pen empties `after`, so at the end it holds just the black lines that
    // follow the last grid line.
    if (c->pen != black) {
      gridSeen = true;
      after.clear();
    } else {
      (gridSeen ? after : before).push_back(c->args);
    }
  }
  ASSERT_TRUE(gridSeen);
  ASSERT_GE(before.size(), frame.size());
  // Other black lines may follow the frame, so only the first four are compared, in drawing order;
  // the size check keeps begin() + 4 inside the vector.
  EXPECT_EQ(std::vector(before.begin(), before.begin() + 4), frame);
  ASSERT_GE(after.size(), frame.size());
  EXPECT_EQ(std::vector(after.begin(), after.begin() + 4), frame);
}

TEST(plot_axes, LogXLabels) {
  struct Case {
    double xMin, xMax;
    Labels labels;
  };
  // Labels are keyed by x. A frequency f lies at 104 + 752 * log10(f / xMin) / log10(xMax / xMin),
  // rounded: on 10 to 20000 Hz, 50 Hz gives 0.699 / 3.301 * 752 = 159, so 263. The last row spans
  // eleven decades and expects no labels, yet its grid lines must still be there.
  const Case cases[] = {
      {10, 20000,
       {{104, "10 Hz"}, {263, "50"}, {332, "100"}, {491, "500"}, {560, "1000"}, {719, "5000"}, {787, "1E4"}}},
      {20, 15000,
       {{104, "20 Hz"}, {208, "50"}, {287, "100"}, {470, "500"}, {548, "1000"}, {731, "5000"}, {810, "10000"}}},
      {0.001, 1e8, {}},
  };
  for (const Case& c : cases) {
    XYPlotFixture f;
    f.plot.xMin = c.xMin;
    f.plot.xMax = c.xMax;
    f.Draw();
    EXPECT_EQ(f.TextsAtY(625), c.labels) << c.xMin << ".." << c.xMax;
    EXPECT_FALSE(f.VerticalGridLines().empty());
    // Labels are centred below the axis.
    for (const auto* t : f.canvas.Find("text")) {
      if (t->args[1] == 625) {
        EXPECT_EQ(t->h, Canvas::AlignCenter);
      }
    }
  }
}

TEST(plot_axes, LogXGridAndTicks) {
  XYPlotFixture f;
  f.Draw();
  const auto grid = f.VerticalGridLines();
  // 20, 200 and 2000 Hz have a grid line but no label.
  for (int x : {173, 400, 628}) {
    EXPECT_NE(std::find(grid.begin(), grid.end(), x), grid.end()) << x;
    EXPECT_EQ(f.TextsAtY(625).count(x), 0u) << x;
  }
  // Every digit of every decade on a wide target: 9 per decade from 10 Hz
  // to 9 kHz, then 10 and 20 kHz.
  EXPECT_EQ(grid.size(), 3u * 9u + 2u);
  // The first label has no tick, later ones have.
  std::set<int> ticks;
  for (const auto* c : f.canvas.Find("lineTo")) {
    if (c->args[1] == 621 && c->args[3] == 624 && c->args[0] == c->args[2]) ticks.insert(c->args[0]);
  }
  EXPECT_EQ(ticks, (std::set<int>{263, 332, 491, 560, 719, 787}));
  for (const auto* c : f.canvas.Find("lineTo")) {
    // Grid lines end at 622, one unit past the bottom edge, which tells them apart from the
    // frame's lines, ending at 621.
    if (c->args[1] == 69 && c->args[3] == 622) {
      EXPECT_EQ(c->pen.color, COLOR_GRAY);
    }
  }
}

// Draw's arguments are the size of the target: positions stay those of the logical area, but at
// 200 x 144 just the digits 1, 2 and 5 get lines, and silver replaces grey.
TEST(plot_axes, NarrowTargetDrawsDigitsOneTwoFive) {
  XYPlotFixture f;
  f.Draw(200, 144);
  std::vector<int> expected;
  const double span = std::log10(2000.0);
  const double ppd = 752 / span;
  for (int d = 1; d <= 5; ++d) {
    for (int i : {1, 2, 5}) {
      // Rounds to the nearest unit and adds the 8 units left free at the edge. For 20 Hz (d = 1, i
      // = 2) it is 0.301 * 227.8 = 68.6, so 69 + 8 = 77 and x = 173.
      const int e = static_cast<int>(std::floor((std::log10(i) + d - 1) * ppd + 0.5)) + 8;
      // Drops what lies past the range: 20 kHz gives 760 and stays, 50 kHz gives 851 and goes.
      // That leaves eleven lines.
      if (e >= 8 && e < 768) expected.push_back(96 + e);
    }
  }
  EXPECT_EQ(f.VerticalGridLines(), expected);
  for (const auto* c : f.canvas.Find("lineTo")) {
    if (c->args[1] == 69 && c->args[3] == 622) {
      EXPECT_EQ(c->pen.color, COLOR_SILVER);
    }
  }
}

TEST(plot_axes, LinearXMilliseconds) {
  XYPlotFixture f;
  f.plot.logX = false;
  f.plot.xMin = 0;
  f.plot.xMax = 23.2;
  f.plot.xUnit = "ms";
  f.Draw();
  Labels expected;
  // The range 0 to 23.2 takes a step of 2, so twelve labels run from 0 to 22; 2 ms lies at 2 * 752
  // / 23.2 = 64.8, so 65 + 104 = 169.
  for (int k = 0; k <= 11; ++k) {
    const int p = static_cast<int>(std::floor(2.0 * k * 752 / 23.2 + 0.5)) + 8;
    expected[96 + p] = FixedText(2.0 * k, 3, 2);
  }
  EXPECT_EQ(f.TextsAtY(626), expected);
  EXPECT_EQ(expected.begin()->second, "0.00");
  EXPECT_EQ(expected.rbegin()->second, "22.00");
  for (const std::string& t : f.canvas.Texts()) EXPECT_EQ(t.find("*1.0E"), std::string::npos) << t;
  EXPECT_EQ(f.plot.xStep, 2);
}

TEST(plot_axes, LinearYLabels) {
  struct Case {
    double yMin, yMax;
    bool hidden;
    std::set<std::string> labels;
    std::string exponent;
  };
  // In the first row the curve is hidden before AutoRange, and the labels show an axis from 0 to 1
  // in place of the empty range 0 to 0. In the last row the power of ten moves to a text of its
  // own: 0.0005 is labelled "0.50" beside "*1.0E-3".
  const Case cases[] = {
      {0, 0, true, {"0.000", "0.500", "1.000"}, ""},
      {-200, -100, false, {"-100.0", "-150.0", "-200.0"}, ""},
      {40, 100, false, {"100.0", "90.0", "80.0", "70.0", "60.0", "50.0", "40.0"}, ""},
      {-30, 0, false, {"0.00", "-5.00", "-10.00", "-15.00", "-20.00", "-25.00", "-30.00"}, ""},
      {0, 0.001, false, {"0.00", "0.50", "1.00"}, "*1.0E-3"},
  };
  for (const Case& c : cases) {
    XYPlotFixture f;
    f.left.yMin = c.yMin;
    f.left.yMax = c.yMax;
    if (c.hidden) {
      f.curve.visible = false;
      f.left.AutoRange(0, 1000);
    }
    f.Draw();
    const auto texts = f.TextsAtX(86);
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()), c.labels) << c.yMin << ".." << c.yMax;
    // The set drops repeats, so the sizes differ if a label is drawn twice.
    EXPECT_EQ(texts.size(), c.labels.size());
    for (const auto* t : f.canvas.Find("text")) {
      if (t->args[0] == 86) {
        EXPECT_EQ(t->h, Canvas::AlignRight);
        EXPECT_EQ(t->v, Canvas::AlignBottom);
      }
    }
    const auto exponent = f.canvas.FindText(c.exponent);
    if (c.exponent.empty()) {
      for (const std::string& t : f.canvas.Texts()) EXPECT_EQ(t.find("*1.0E"), std::string::npos);
    } else {
      ASSERT_EQ(exponent.size(), 1u);
      EXPECT_EQ(exponent[0]->args, (std::vector<int>{3, 63}));
    }
  }
}

TEST(plot_axes, MajorTicksSitOnTheirValues) {
  XYPlotFixture f;
  f.Draw();
  // 40..100 dB: 10 dB per major step over 544 units.
  for (const auto* t : f.canvas.Find("text")) {
    if (t->args[0] != 86) continue;
    const double v = ParseDouble(t->text);
    // The 552 units of height less 8 leave 544 for the range, counted from the top. 90 dB is 10 *
    // 544 / 60 = 90.7 down, so 91, and its label is written at 69 + 91 + 14 = 174.
    const int py = static_cast<int>(std::floor((100 - v) * 544 / (60 + 1e-12) + 0.5));
    EXPECT_EQ(t->args[1], 69 + py + 14) << t->text;
  }
  EXPECT_EQ(f.canvas.FindText("dB")[0]->args, (std::vector<int>{84, 49}));
  EXPECT_EQ(f.canvas.FindText("Hz")[0]->args, (std::vector<int>{864 + 30 * 768 / 552, 629}));
}

// Hiding the right group's one curve must take away both unit and labels, though the group stays
// attached. The labels stand 10 units outside the frame, at 874 on the right as at 86 on the left.
TEST(plot_axes, RightAxisOnlyWithAVisibleCurve) {
  XYPlotFixture f;
  std::vector<double> phase(1000, 0.0);
  TCurve c2(phase.data(), "phase");
  c2.nPoints = 1000;
  f.right.Add(&c2);
  f.right.yMin = -180;
  f.right.yMax = 180;
  f.right.unit = "deg";
  f.plot.groups[1] = &f.right;
  f.Draw();
  EXPECT_EQ(f.canvas.FindText("deg").size(), 1u);
  EXPECT_FALSE(f.TextsAtX(874).empty());
  c2.visible = false;
  f.Draw();
  EXPECT_TRUE(f.canvas.FindText("deg").empty());
  EXPECT_TRUE(f.TextsAtX(874).empty());
}

TEST(plot_axes, LogYLabelsAndLines) {
  XYPlotFixture f;
  f.plot.logY = true;
  f.left.yMin = 1;
  f.left.yMax = 100;
  f.left.unit = "Ohm";
  f.Draw();
  const auto texts = f.TextsAtX(86);
  EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()),
            (std::set<std::string>{"1.0", "2.0", "5.0", "10.0", "20.0", "50.0", "100.0"}));
  // Decade lines grey, the rest silver, 19 in all (1..9, 10..90, 100).
  int gray = 0, silver = 0;
  for (const auto* c : f.canvas.Find("lineTo")) {
    // Horizontal grid lines run from 93 to 865, 3 units left of the frame and one past its right
    // edge, so the frame's own lines between 96 and 864 are not counted.
    if (c->args[0] == 93 && c->args[2] == 865 && c->args[1] == c->args[3]) {
      (c->pen.color == COLOR_GRAY ? gray : silver)++;
    }
  }
  EXPECT_EQ(gray, 3);
  EXPECT_EQ(silver, 16);
}

TEST(plot_axes, NonFiniteRangesDrawTheFrameOnly) {
  struct Case {
    double xMin, xMax, yMin, yMax;
    bool logX, logY;
  };
  const double nan = std::nan("");
  const double inf = INFINITY;
  // The first four rows give a logarithmic axis a limit of zero or below, the next two have a NaN
  // or an infinite limit, then come ranges with equal limits, one also with a NaN, and last a
  // reversed y range.
  const Case cases[] = {
      {0, 20000, 40, 100, true, false},     {-5, 20000, 40, 100, true, false},
      {10, 20000, 0, 100, true, true},      {10, 20000, -1, 100, true, true},
      {10, 20000, nan, 100, true, false},   {10, 20000, 40, inf, true, false},
      {5, 5, 40, 100, false, false},        {nan, 5, 40, 40, false, false},
      {1e20, 1e20, 1e20, 1e20, false, false}, {10, 20000, 1e300, -1e300, true, false},
  };
  for (const Case& c : cases) {
    XYPlotFixture f;
    f.plot.xMin = c.xMin;
    f.plot.xMax = c.xMax;
    f.plot.logX = c.logX;
    f.plot.logY = c.logY;
    f.left.yMin = c.yMin;
    f.left.yMax = c.yMax;
    f.data[3] = 0;
    f.data[4] = -1;
    f.data[5] = nan;
    f.data[6] = inf;
    f.Draw();
    const auto lines = f.canvas.Find("lineTo");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](auto* l) { return l->args == std::vector<int>{96, 69, 864, 69}; }));
    for (const auto* p : f.canvas.Find("polyline")) {
      // Converting a double outside int's range is undefined in C++, so points have to be bounded
      // before they become coordinates. A case that draws no polyline passes as well.
      for (int v : p->args) EXPECT_LE(std::abs(v), 1000000);
    }
  }
}

TEST(plot_axes, PolarGrid) {
  RecordingCanvas canvas;
  TPlotPolar plot(961, 691);
  std::vector<double> angles(91), values(91, 0.0);
  for (int i = 0; i < 91; ++i) angles[static_cast<std::size_t>(i)] = -90 + 2 * i;
  TCurve curve(values.data(), "polar");
  curve.nPoints = 91;
  TCurves group;
  group.polar = true;
  group.Add(&curve);
  group.yMin = -30;
  group.yMax = 10;
  plot.groups[0] = &group;
  plot.x = angles.data();
  plot.showLegend = false;
  plot.BeginDraw(canvas, 961, 691);
  plot.Draw();

  std::vector<std::string> labels;
  for (const auto* t : canvas.Find("text")) {
    if (t->args[0] == 100) labels.push_back(t->text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"10.0", "5.0", "0.0", "-5.0", "-10.0", "-15.0",
                                              "-20.0", "-25.0", "-30.0"}));
  // Rings 15 (at the outer radius), 10 ... -30, and the curve itself.
  EXPECT_EQ(canvas.Find("polyline").size(), 10u + 1u);
  EXPECT_EQ(canvas.FindText("dB")[0]->args, (std::vector<int>{36, 44}));
  EXPECT_EQ(canvas.FindText("Quenor 6")[0]->args, (std::vector<int>{10, 683}));
  // 13 spokes from the centre, dotted silver; no clip for a polar group.
  int spokes = 0;
  for (const auto* l : canvas.Find("lineTo")) {
    // Spokes start at (104, 345): the left edge of 96 plus 8 units, and half of 691 cut to a whole
    // unit.
    if (l->args[0] == 104 && l->args[1] == 345) {
      ++spokes;
      EXPECT_EQ(l->pen, (TPen{COLOR_SILVER, PS_DOT, 1}));
    }
  }
  EXPECT_EQ(spokes, 13);
  EXPECT_TRUE(canvas.Find("clip").empty());
  // The outer ring (15 clamped to yMax) and the "10" ring share radius 0.5.
  const auto rings = canvas.Find("polyline");
  EXPECT_EQ(rings[0]->args, rings[1]->args);
  // The ring's point at 0 degrees: radius 0.5 maps to x 371.
  EXPECT_EQ(rings[0]->args[2 * 45], 371);
}

TEST(plot_axes, FontRule) {
  struct Case {
    int width;
    FontFamily family;
    int size;
  };
  // Widths on both sides of each limit: 800 and up takes 14 points, 500 to 799 takes 16, 400 to
  // 499 serif 20, and below 400 serif 24.
  const Case cases[] = {{1000, FontFamily::Sans, 14}, {800, FontFamily::Sans, 14},
                        {799, FontFamily::Sans, 16},  {500, FontFamily::Sans, 16},
                        {499, FontFamily::Serif, 20}, {400, FontFamily::Serif, 20},
                        {399, FontFamily::Serif, 24}};
  for (const Case& c : cases) {
    const CanvasFont font = TPlot1::SizedImageFont(c.width);
    EXPECT_EQ(font.family, c.family) << c.width;
    EXPECT_EQ(font.size, c.size) << c.width;
    EXPECT_FALSE(font.cellHeight);
  }
  EXPECT_EQ(TPlot1::ImageFont(), CanvasFont::Points(FontFamily::Sans, 12));
  EXPECT_EQ(TPlot1::BitmapFont(), CanvasFont::Points(FontFamily::Sans, 16));
}

TEST(plot_axes, SetUpsMapTheLogicalArea) {
  XYPlotFixture f;
  RecordingDevice image(1000, 800);
  // A window of the image: the font still follows the image's width.
  f.plot.SetupImageCanvasSized(image, 500, 400, 100, 50);
  EXPECT_EQ(image.begun, (std::vector<int>{961, 691, 100, 50, 500, 400}));
  // The image's width of 1000 gives 14 points; the window's 500 would have given 16.
  EXPECT_EQ(image.font, CanvasFont::Points(FontFamily::Sans, 14));
  EXPECT_EQ(f.plot.pixelWidth, 500);
  EXPECT_DOUBLE_EQ(f.plot.pixelsPerUnitX, 500.0 / 961);
  EXPECT_EQ(f.plot.viewportX, 100);
  // Cleared with a white rectangle over the logical area; the pen ends black.
  const auto rects = image.canvas.Find("rect");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0]->args, (std::vector<int>{0, 0, 961, 691}));
  EXPECT_EQ(rects[0]->pen.color, COLOR_WHITE);
  EXPECT_EQ(image.canvas.pen(), (TPen{COLOR_BLACK, PS_SOLID, 1}));

  // Four times -1 stands for the whole image, as the next check shows: 0, 0, 1000, 800.
  f.plot.DrawToImage(image, -1, -1, -1, -1);
  EXPECT_EQ(image.begun, (std::vector<int>{961, 691, 0, 0, 1000, 800}));
  EXPECT_FALSE(image.canvas.FindText("Quenor 6").empty());
  // Clip rectangle in device pixels: scaled by 1000/961 and 800/691.
  const auto clip = image.canvas.Find("clip");
  ASSERT_EQ(clip.size(), 1u);
  // Each product is cut to a whole pixel, and 5 is added to the bottom afterwards: 108, 80, 892
  // and 711 + 5 = 716.
  EXPECT_EQ(clip[0]->args, (std::vector<int>{static_cast<int>(104.6 * 1000 / 961),
                                             static_cast<int>(69.6 * 800 / 691),
                                             static_cast<int>(857.4 * 1000 / 961),
                                             static_cast<int>(614.4 * 800 / 691) + 5}));

  RecordingDevice bitmap(961, 691);
  f.plot.DrawToBitmap(bitmap);
  EXPECT_EQ(bitmap.font, CanvasFont::Points(FontFamily::Sans, 16));
  f.plot.SetupImageCanvas(bitmap);
  EXPECT_EQ(bitmap.font, CanvasFont::Points(FontFamily::Sans, 12));
}

TEST(plot_axes, AnyLogicalSize) {
  // The small plots of component boxes use their own logical areas.
  XYPlotFixture f;
  TPlotXY small(118, 98);
  small.groups[0] = &f.left;
  small.x = f.freq.data();
  small.xUnit = "Hz";
  small.showLegend = false;
  RecordingCanvas canvas;
  small.BeginDraw(canvas, 118, 98);
  small.Draw();
  // The same tenths on a small area: 118 * 0.1 = 11.8 is cut to 11 and 118 * 0.9 = 106.2 to 106;
  // 98 likewise gives 9 and 88.
  EXPECT_EQ(small.plotRect, (CanvasRect{11, 9, 106, 88}));
  // No room for the footer below the frequency labels: it is left out
  // rather than written over "20 Hz".
  EXPECT_TRUE(canvas.FindText("Quenor 6").empty());
  EXPECT_FALSE(canvas.Find("polyline").empty());
}

// The footer never covers a frequency label, whatever the plot's size: the
// processors' dialogs drew "Quenor 6" over "20 Hz".
TEST(plot_axes, TheFooterNeverCoversAFrequencyLabel) {
  struct Case {
    int width, height, points;
  } cases[] = {{978, 466, 8}, {978, 466, 16}, {700, 520, 16}, {961, 691, 8}, {300, 160, 8}, {118, 98, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.points << " pt");
    XYPlotFixture f;
    TPlotXY plot(c.width, c.height);
    plot.groups[0] = &f.left;
    plot.x = f.freq.data();
    plot.xMin = 20;
    plot.xMax = 20000;
    plot.xUnit = "Hz";
    plot.showLegend = false;
    RecordingCanvas canvas;
    plot.BeginDraw(canvas, c.width, c.height);
    canvas.setFont(CanvasFont::Points(FontFamily::Sans, c.points));
    plot.Draw();
    const auto footers = canvas.FindText("Quenor 6");
    // Leaving the footer out keeps the rule as well, so such a size passes here.
    if (footers.empty()) continue;
    const CanvasPoint size = canvas.textExtent("Quenor 6");
    const int fx = footers[0]->args[0], fy = footers[0]->args[1];
    EXPECT_LE(fy + size.y, c.height);
    const int labelY = plot.plotRect.bottom + 4;
    int labels = 0;
    for (const auto& call : canvas.calls) {
      if (call.op != "text" || call.args[1] != labelY) continue;
      ++labels;
      const CanvasPoint label = canvas.textExtent(call.text);
      // The call's x is the label's middle, so its box starts half a width to the left. The two
      // texts are clear of each other if they part in either direction.
      const int left = call.args[0] - label.x / 2;
      const bool apartX = left >= fx + size.x || left + label.x <= fx;
      const bool apartY = labelY >= fy + size.y || labelY + label.y <= fy;
      EXPECT_TRUE(apartX || apartY) << call.text;
    }
    // Without this, a labelY that matches no text would let the loop pass with nothing compared.
    EXPECT_GT(labels, 0);
  }
}

// The merge tool's 700 x 520 plot with its large text: x labels that would
// run into the one before are left out ("5000" and "10000" touched), and the
// footer stays inside the logical area.
TEST(plot_axes, ANarrowPlotKeepsItsLabelsApartAndItsFooterInside) {
  XYPlotFixture f;
  TPlotXY narrow(700, 520);
  narrow.groups[0] = &f.left;
  narrow.x = f.freq.data();
  narrow.xMin = 20;
  narrow.xMax = 20000;
  narrow.xUnit = "Hz";
  narrow.showLegend = false;
  RecordingCanvas canvas;
  narrow.BeginDraw(canvas, 700, 520);
  canvas.setFont(CanvasFont::Points(FontFamily::Sans, 16));
  narrow.Draw();
  const int labelY = narrow.plotRect.bottom + 4;
  std::vector<std::pair<int, int>> spans;  // left and right of each label
  for (const auto& c : canvas.calls) {
    if (c.op != "text" || c.args[1] != labelY) continue;
    const int width = canvas.textExtent(c.text).x;
    spans.push_back({c.args[0] - width / 2, c.args[0] + width - width / 2});
  }
  ASSERT_GE(spans.size(), 5u);
  // Relies on the labels being recorded from left to right; the strict comparison also rejects two
  // that just touch.
  for (std::size_t k = 1; k < spans.size(); ++k) EXPECT_LT(spans[k - 1].second, spans[k].first) << k;
  // Where two labels would collide the earlier one stays: "5000" is kept and "10000" dropped.
  EXPECT_TRUE(canvas.FindText("10000").empty());
  EXPECT_FALSE(canvas.FindText("5000").empty());
  const auto footer = canvas.FindText("Quenor 6");
  ASSERT_EQ(footer.size(), 1u);
  EXPECT_LE(footer[0]->args[1] + canvas.textExtent("Quenor 6").y, 520);
}

}  // namespace

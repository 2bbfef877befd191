/*
 * Checks how curves and curve groups turn sample arrays into polylines, value ranges and value
 * text, with no real screen behind them. A drawing test sets up curves, draws them on a
 * RecordingCanvas and compares the recorded calls with pixels worked out by hand or by the
 * fixture's own copy of the mapping. AutoRange and AppendValueText are called directly, since they
 * need no canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/plot/curve.h"
#include "core/document/program_values.h"
#include "recording_canvas.h"

namespace {

// A 1000-point curve over an abscissa spread evenly over 0..1.
struct CurveFixture {
  std::vector<double> abscissa = std::vector<double>(1000);
  std::vector<double> values = std::vector<double>(1000);
  // Reads the values array at drawing time: tests overwrite samples after construction and expect
  // the change to show, so that vector must not be reallocated.
  TCurve curve;
  RecordingCanvas canvas;
  const TPointD origin{96.1, 69.1};
  const TPointD size{768.8, 552.8};

  CurveFixture() {
    for (int i = 0; i < 1000; ++i) {
      abscissa[static_cast<std::size_t>(i)] = i / 999.0;
      values[static_cast<std::size_t>(i)] = 50 + 40 * std::sin(i / 50.0);
    }
    curve.SetValues(values.data());
    curve.nPoints = 1000;
    curve.step = 1;
  }
  void Draw(bool logY = false) {
    // The last argument selects the polar mapping, which PolarMapping below turns on.
    curve.Draw(canvas, origin, size, abscissa.data(), 0, 100, logY, false);
  }
  // Expected pixel of sample i on a linear 0..100 axis; it does not hold for other limits or a log
  // axis. The mapping keeps 8 units free on both sides and takes 8 off the height, and the added
  // 0.5 turns truncation into rounding. Sample 999 has a = 1, so x = 752.8 + 96.1 + 8.5 = 857.4,
  // drawn at 857.
  CanvasPoint Point(int i) const {
    const double v = values[static_cast<std::size_t>(i)];
    const double a = abscissa[static_cast<std::size_t>(i)];
    return {static_cast<int>(std::trunc((size.x - 16) * a + origin.x + 8 + 0.5)),
            static_cast<int>(std::trunc((100 - v) / (100 - 0 + 1e-32) * (size.y - 8) + origin.y + 0.5))};
  }
  // Every drawn segment as (from, to) pairs, with its pen.
  struct Segment {
    CanvasPoint from, to;
    TPen pen;
  };
  // The recorded args are a flat list x, y, x, y, so a polyline of n points gives n - 1 segments.
  // Separate polylines are not joined, which lets a gap show up as a missing segment.
  std::vector<Segment> Segments() const {
    std::vector<Segment> out;
    for (const auto* p : canvas.Find("polyline")) {
      for (std::size_t k = 2; k + 1 < p->args.size(); k += 2) {
        out.push_back({{p->args[k - 2], p->args[k - 1]}, {p->args[k], p->args[k + 1]}, p->pen});
      }
    }
    return out;
  }
};

TEST(plot_curves, IndexWindowJoinsOnlyItsPoints) {
  CurveFixture f;
  f.curve.firstIndex = 100;
  f.curve.lastIndex = 200;
  f.Draw();
  const auto segments = f.Segments();
  // An index inside the window draws the segment that ends at it. So 100..200 gives 101 segments,
  // and the first one starts at point 99, just outside the window.
  ASSERT_EQ(segments.size(), 101u);
  EXPECT_EQ(segments.front().from, f.Point(99));
  EXPECT_EQ(segments.front().to, f.Point(100));
  EXPECT_EQ(segments.back().to, f.Point(200));
  // One polyline: equal pens are batched.
  EXPECT_EQ(f.canvas.Find("polyline").size(), 1u);
}

TEST(plot_curves, StepVisitsEveryStepthPoint) {
  CurveFixture f;
  f.curve.step = 5;
  f.Draw();
  const auto segments = f.Segments();
  // Points 0, 5, ..., 995 are 200 points, joined by 199 segments.
  ASSERT_EQ(segments.size(), 199u);
  EXPECT_EQ(segments[0].from, f.Point(0));
  EXPECT_EQ(segments[0].to, f.Point(5));
  // -1 means the program-wide count and step.
  SetFreqPointCount(500);
  SetFreqStep(2);
  f.curve.nPoints = -1;
  f.curve.step = -1;
  EXPECT_EQ(f.curve.GetCount(), 500);
  EXPECT_EQ(f.curve.GetStep(), 2);
  // The canvas keeps recording across drawings; without this the 199 segments from above would be
  // counted again.
  f.canvas.Clear();
  f.Draw();
  // Points 0, 2, ..., 498 are 250 points, joined by 249 segments.
  EXPECT_EQ(f.Segments().size(), 249u);
}

TEST(plot_curves, OutsideTheBandUsesOutPen) {
  CurveFixture f;
  f.curve.pen = {COLOR_RED, PS_SOLID, 2};
  // The samples swing between 10 and 90, so they leave this band at both ends.
  f.curve.bandLow = 20;
  f.curve.bandHigh = 80;
  f.Draw();
  const TPen out{COLOR_SILVER, PS_DOT, 1};
  EXPECT_EQ(f.curve.outPen, out);
  int outside = 0;
  for (const auto& s : f.Segments()) {
    // The pen of a segment is chosen by the point it ends at.
    int end = -1;
    // The recording holds only pixels, so the end point is traced back to its sample. 1000 samples
    // share about 753 columns, so two can fall on the same pixel; the last match is taken.
    for (int i = 0; i < 1000; ++i) {
      if (f.Point(i) == s.to) end = i;
    }
    ASSERT_GE(end, 0);
    const double v = f.values[static_cast<std::size_t>(end)];
    EXPECT_EQ(s.pen, (v < 20 || v > 80) ? out : f.curve.pen) << end;
    outside += v < 20 || v > 80;
  }
  // Makes sure the pen checks above really met many segments outside the band.
  EXPECT_GT(outside, 100);
  // The canvas pen is restored afterwards.
  EXPECT_EQ(f.canvas.pen(), (TPen{COLOR_BLACK, PS_SOLID, 1}));
}

TEST(plot_curves, NaNSplitsThePolyline) {
  CurveFixture f;
  f.values[500] = std::nan("");
  f.Draw();
  const auto lines = f.canvas.Find("polyline");
  // The NaN sample takes both segments that touch it along: 499 to 500 and 500 to 501.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->args.size() / 2, 500u);  // points 0..499
  EXPECT_EQ(lines[1]->args.size() / 2, 499u);  // points 501..999
}

TEST(plot_curves, LogYNonPositiveValuesStayFinite) {
  CurveFixture f;
  f.values[10] = 0;    // -> +inf, pulled to 1e6
  f.values[20] = -3;   // -> NaN, breaks the line
  f.curve.Draw(f.canvas, f.origin, f.size, f.abscissa.data(), 1, 100, true, false);
  bool clamped = false;
  for (const auto* p : f.canvas.Find("polyline")) {
    // Odd positions in args are the y values.
    for (std::size_t k = 1; k < p->args.size(); k += 2) {
      EXPECT_LE(std::abs(p->args[k]), 1000000);
      clamped |= p->args[k] == 1000000;
    }
  }
  EXPECT_TRUE(clamped);
  // Only the NaN at 20 breaks the line; the pulled-in point at 10 stays joined to its neighbours.
  EXPECT_EQ(f.canvas.Find("polyline").size(), 2u);
  // A log axis starting at 0 draws nothing at all.
  f.canvas.Clear();
  f.curve.Draw(f.canvas, f.origin, f.size, f.abscissa.data(), 0, 100, true, false);
  EXPECT_TRUE(f.canvas.Find("polyline").empty());
}

TEST(plot_curves, PolarMapping) {
  std::vector<double> angles = {-90, -45, 0, 45, 90};
  std::vector<double> values = {-30, 10, 10, 10, -30};
  TCurve curve(values.data(), "polar");
  curve.nPoints = 5;
  RecordingCanvas canvas;
  // The default polar plot of a 961 x 691 area.
  const TPointD origin{96.1, 34.55};
  const TPointD size{480.5, 621.9};
  // The abscissa holds angles in degrees here, and the radius grows from 0 at yMin to its largest
  // at yMax.
  curve.Draw(canvas, origin, size, angles.data(), -30, 10, false, true);
  const auto lines = canvas.Find("polyline");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->args.size(), 10u);
  // yMax at 0 degrees reaches x 371 on the centre line.
  EXPECT_EQ(lines[0]->args[4], 371);
  EXPECT_EQ(lines[0]->args[5], static_cast<int>(0.5 * 621.9 + 34.55 + 0.5));
  // yMin sits at the centre.
  EXPECT_EQ(lines[0]->args[0], static_cast<int>(96.1 + 0.5) + 8);
  // A full circle moves the centre by 0.6 of the width.
  curve.fullCircle = true;
  canvas.Clear();
  curve.Draw(canvas, origin, size, angles.data(), -30, 10, false, true);
  // 96.1 + 288.3 + 0.5 = 384.9 is cut to 384, and 8 more gives 392, against 104 for the plot
  // above.
  EXPECT_EQ(canvas.Find("polyline")[0]->args[0], static_cast<int>(96.1 + 0.6 * 480.5 + 0.5) + 8);
}

TEST(plot_curves, GroupDrawsVisibleCurvesByLayer) {
  std::vector<double> abscissa = {0, 1}, a = {1, 1}, b = {2, 2}, c = {3, 3};
  TCurve ca(a.data(), "a"), cb(b.data(), "b"), cc(c.data(), "c");
  for (TCurve* k : {&ca, &cb, &cc}) {
    k->nPoints = 2;
    k->step = 1;
  }
  ca.layer = 5;
  cb.layer = 1;
  cc.visible = false;
  TCurves group;
  group.Add(&ca);
  group.Add(&cb);
  group.Add(&cc);
  group.yMin = 0;
  group.yMax = 4;
  RecordingCanvas canvas;
  // Less the margins of 16 and 8 this leaves an area of 100 x 100, so y is the percentage of the
  // range counted from the top.
  group.Draw(canvas, {0, 0}, {116, 108}, abscissa.data(), false);
  const auto lines = canvas.Find("polyline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->args[1], 50);  // b first (layer 1): (4-2)/4*100
  // The curve added first has the higher layer, so it is drawn last and lies on top: (4-1)/4*100 =
  // 75.
  EXPECT_EQ(lines[1]->args[1], 75);
}

TEST(plot_curves, AutoRange) {
  std::vector<double> a = {1, -5, 7, 3};
  TCurve curve(a.data(), "a");
  curve.nPoints = 4;
  curve.step = 1;
  TCurves group;
  group.Add(&curve);
  group.AutoRange(0, 3);
  EXPECT_EQ(group.yMin, -5);
  EXPECT_EQ(group.yMax, 7);
  // Both indices are included: samples 2 and 3 are 7 and 3.
  group.AutoRange(2, 3);
  EXPECT_EQ(group.yMin, 3);
  EXPECT_EQ(group.yMax, 7);
  curve.visible = false;
  EXPECT_FALSE(group.HasVisible());
  // With no visible curve the range becomes 0..1; the earlier 3..7 is not kept.
  group.AutoRange(0, 3);
  EXPECT_EQ(group.yMin, 0);
  EXPECT_EQ(group.yMax, 1);
}

TEST(plot_curves, AppendValueText) {
  struct Case {
    double yMin, yMax;
    const char* unit;
    // cy runs from 0 at yMax to 1 at yMin. A refY other than 0 asks for the difference from the
    // value at that height: on 40..100, cy 0.5 is 70 and refY 0.25 is 85, which gives -15.0. On a
    // log axis 1..100, cy 0.5 is 100 / sqrt(100) = 10.
    double cy, refY;
    bool logY;
    const char* text;
  };
  const Case cases[] = {
      {40, 100, "dB", 0.5, 0, false, " 70.0dB"},
      {40, 100, "dB", 0.5, 0.25, false, " -15.0dB"},
      {-180, 180, "deg", 0.5, 0, false, "   0deg"},
      {1, 100, "Ohm", 0.5, 0, true, " 10.0Ohm"},
      {1, 100, "Ohm", 0.0, 0.3, true, " 100Ohm"},   // relative mode ignored on log
      {1, 100, "Ohm", 1.0, 0, true, " 1.00Ohm"},
      {0, 0.001, "V", 0.5, 0, false, " 5.00E-04V"},
      {0, 10, "V", 0.25, 0, false, " 7.5V"},
      {0, 1, "V", 0.25, 0, false, " 0.75V"},
      {0, 1e6, "Pa", 0.5, 0, false, " 5.00E+05Pa"},
      {0, 100, "Ohm", 0.5, 0, true, " ---"},        // log axis reaching 0
      {0, 0, "x", 0.5, 0, false, " 0.00E+00x"},
  };
  for (const Case& c : cases) {
    TCurves group;
    group.yMin = c.yMin;
    group.yMax = c.yMax;
    group.unit = c.unit;
    // The text is appended, so what the string already holds has to survive.
    std::string out = "pre";
    group.AppendValueText(c.cy, c.refY, out, c.logY);
    EXPECT_EQ(out, std::string("pre") + c.text) << c.yMin << ".." << c.yMax;
  }
}

}  // namespace

/*
 * Checks the text shown for a cursor position: the x value first, then one value for a group with
 * visible curves, or dashes where nothing can be read. ReadoutAt takes fractions of the plot area,
 * with v counted from the top; MouseMove converts a pixel to such fractions and returns the same
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/plot/plot_polar.h"
#include "plot_test_support.h"

namespace {

// u of a frequency on the fixture's log axis 10..20000.
double UOf(double hz) { return std::log10(hz / 10) / std::log10(2000.0); }

TEST(plot_readout, Table) {
  XYPlotFixture f;
  f.Draw();
  // 1234 Hz lies at u = 2.0913 / 3.3010 = 0.634 and is shown with three digits as 1230. Half way
  // down 40..100 is 70.
  EXPECT_EQ(f.plot.ReadoutAt(UOf(1234), 0.5), "1230Hz 70.0dB");
  // A point left of, right of or below the plot turns the whole text into dashes.
  EXPECT_EQ(f.plot.ReadoutAt(-0.02, 0.5), "---");
  EXPECT_EQ(f.plot.ReadoutAt(UOf(1234), 1.01), "---");
  EXPECT_EQ(f.plot.ReadoutAt(1.02, 0.5), "---");
  EXPECT_EQ(f.plot.ReadoutAt(UOf(12), 0.5), "12.0Hz 70.0dB");  // resolution below 1 Hz

  f.plot.relativeCursor = true;
  // A quarter down is 85 dB, so 70 reads as -15.0.
  f.plot.relativeRefY = 0.25;
  EXPECT_EQ(f.plot.ReadoutAt(UOf(1234), 0.5), "1230Hz REL:  -15.0dB");
  f.plot.relativeCursor = false;
  f.plot.relativeRefY = 0;

  std::vector<double> phase(1000, 0.0);
  TCurve c2(phase.data(), "phase");
  c2.nPoints = 1000;
  f.right.Add(&c2);
  f.right.yMin = -180;
  f.right.yMax = 180;
  f.right.unit = "deg";
  // The groups are read at the time of the call, so the second axis counts without a new drawing.
  f.plot.groups[1] = &f.right;
  EXPECT_EQ(f.plot.ReadoutAt(UOf(1234), 0.5), "1230Hz 70.0dB   0deg");
  // Detached again, because the checks below expect a single value.
  f.plot.groups[1] = nullptr;

  f.plot.logY = true;
  f.left.yMin = 1;
  f.left.yMax = 100;
  f.left.unit = "Ohm";
  EXPECT_EQ(f.plot.ReadoutAt(UOf(1234), 0.5), "1230Hz 10.0Ohm");
  f.left.yMin = 0;  // a log axis from 0 has no value
  EXPECT_EQ(f.plot.ReadoutAt(UOf(1234), 0.5), "1230Hz ---");
}

TEST(plot_readout, LinearX) {
  XYPlotFixture f;
  f.plot.logX = false;
  f.plot.xMin = 0;
  f.plot.xMax = 23.22;
  f.plot.xUnit = "ms";
  f.Draw();
  EXPECT_EQ(f.plot.ReadoutAt(0.5, 0.5), "11.6ms 70.0dB");
  // An empty range reads without a logarithm of 0.
  f.plot.xMax = 0;
  EXPECT_EQ(f.plot.ReadoutAt(0.5, 0.5), "0.00E+00ms 70.0dB");
  f.plot.xMin = 0;
  f.plot.xMax = 2000;
  // This linear axis writes 1000 in exponent form, while the log axis above writes 1230 plainly.
  EXPECT_EQ(f.plot.ReadoutAt(0.5, 0.5), "1.00E+03ms 70.0dB");
}

TEST(plot_readout, HiddenGroupsAddNothing) {
  XYPlotFixture f;
  f.Draw();
  f.curve.visible = false;
  EXPECT_EQ(f.plot.ReadoutAt(UOf(1234), 0.5), "1230Hz");
}

TEST(plot_readout, MouseMoveWritesTheReadout) {
  XYPlotFixture f;
  f.Draw();
  // Client pixel of 1234 Hz at mid height on a 1:1 target.
  const double u = UOf(1234);
  const int px = static_cast<int>(u * (768.8 - 16) + 96.1 + 8);
  const int py = static_cast<int>(0.5 * 544.8 + 69.1);
  const PlotMouseResult r = f.plot.MouseMove(0, px, py);
  ASSERT_TRUE(r.readout.has_value());
  // Truncation to the pixel 581, 341 has moved the point off u and 0.5, so the expected text is
  // worked out back from the pixel.
  const double cu = (static_cast<double>(px) - 96.1 - 8) / (768.8 - 16);
  const double cv = (static_cast<double>(py) - 69.1) / (552.8 - 8);
  EXPECT_EQ(*r.readout, f.plot.ReadoutAt(cu, cv));
  EXPECT_EQ(r.action, PlotAction::None);
  // Without a first curve there is no readout.
  f.left.curves[0] = nullptr;
  EXPECT_FALSE(f.plot.MouseMove(0, px, py).readout.has_value());
}

TEST(plot_readout, PolarShowsDashes) {
  TPlotPolar plot(961, 691);
  std::vector<double> angles(91, 0.0);
  RecordingCanvas canvas;
  plot.BeginDraw(canvas, 961, 691);
  // No angles are attached yet, so there is no readout at all; once they are, the polar plot
  // answers with dashes.
  EXPECT_FALSE(plot.MouseMove(0, 300, 300).readout.has_value());
  plot.x = angles.data();
  EXPECT_EQ(plot.MouseMove(0, 300, 300).readout, "---");
}

}  // namespace

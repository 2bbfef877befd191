#pragma once
#include <array>
#include <string>

#include "plot_xy_base.h"

// Frequency-response and time plots: a log or linear x axis, a left and an
// optional right y axis. The axis state of the last drawing is public, so
// that the readout and plots that add their own marks can map values.
class TPlotXY : public TPlotXYBase {
 public:
  TPlotXY(int logicalW, int logicalH);

  void Draw() override;
  PlotMouseResult MouseMove(int buttons, int x, int y) override;

  // Frame, grid, ticks, labels and units.
  void DrawAxes();
  // The text of a log x label for digit i of decade d.
  static std::string FormatLogLabel(int d, int i, double span);
  // The status text at relative plot-area position (u, v): u across the
  // curve area, v down it.
  std::string ReadoutAt(double u, double v) const;

  // --- axis state of the last drawing ------------------------------------
  bool wide = false;           // pixel width above 200
  double logXMin = 0;          // log10 xMin and xMax (log x)
  double logXMax = 0;
  double decadeSpan = 0;       // logXMax - logXMin
  double pixelsPerDecade = 0;  // log x
  double pixelsPerUnitXAxis = 0;  // linear x
  double xStep = 0;            // linear x tick step
  int xExponent = 0;           // linear x: decimal and engineering exponents
  int xEngExponent = 0;
  double xScale = 1;           // 10^-xEngExponent
  // Per y axis (0 left, 1 right); drawn[k] says whether it was drawn.
  std::array<bool, 2> yAxisDrawn{};
  std::array<double, 2> ySpan{};
  std::array<int, 2> yExponent{};
  std::array<int, 2> yEngExponent{};
  std::array<double, 2> yScale{1, 1};
  std::array<double, 2> pixelsPerUnitYAxis{};
  std::array<double, 2> yMajorStep{};
  std::array<double, 2> yMinorStep{};

  // --- mappings of the last drawing ---------------------------------------
  // Offset from plotRect.left of an x value on the axis (grid lines, ticks).
  // Offset from plotRect.top of a y value on axis k (linear, or log left).
  // Logical position of a curve point, as TCurve::Draw places it.
  double CurveX(double value) const;
  double CurveY(int axis, double value) const;

 private:
  void DrawLogX(int plotW, int L, int T, int B);
  void DrawLinearX(int plotW, int L, int T, int B);
  void DrawYAxis(int axis, int plotW, int plotH, int L, int T);
  void DrawLogY(const TCurves& g, int plotW, int plotH, int L, int T);
  void DrawLinearY(int axis, const TCurves& g, int plotW, int plotH, int L, int T);
  // Each returns the position it computed, drawn or not.
  int DrawXTick(double t, int plotW, int L, int T, int B);
  int DrawYTick(int axis, double v, int plotW, int plotH, int L, int T);
  int DrawGridMarks(int axis, double v, int plotW, int plotH, int L, int T);
  double NormX(double value) const;

  void DrawFooter(int B);
  // The black frame round plotRect; the pen stays black.
  void DrawFrame();

  static constexpr int kFooterLeft = 10;
  TPen gridPen_{COLOR_GRAY, PS_SOLID, 1};
  int xLabelLeft_ = 0;  // the leftmost frequency label's left edge
};

// Linear tick formats by the difference of decimal and engineering exponent.
std::string AxisLabelText(double value, int exponentDifference);

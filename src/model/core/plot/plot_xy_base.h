#pragma once
#include <array>
#include <string>
#include <vector>

#include "plot_base.h"

// What XY and polar plots share: the abscissa, the three curve groups (left
// axis, right axis, one without an axis), the curve drawing in layers, the
// legend, the callout box and the mouse presses on them.
class TPlotXYBase : public TPlot1 {
 public:
  static constexpr int kLegendTabStop = 30;

  TPlotXYBase(int logicalW, int logicalH) : TPlot1(logicalW, logicalH) {}

  const double* x = nullptr;  // abscissa of every grid index; not owned
  std::vector<double> xNorm;  // x mapped to 0..1, recomputed by each drawing
  double xMin = 10;
  double xMax = 20000;
  std::string xUnit;  // at most 19 characters
  // [0] left axis, [1] right axis, [2] no axis. Not owned: the owner keeps
  // the groups as long as the plot points at them.
  std::array<TCurves*, 3> groups{};
  bool logX = true;
  bool logY = false;  // the left group only
  bool relativeCursor = false;
  double relativeRefY = 0;

  PlotMouseResult MouseDown(int button, int x, int y) override;
  void DrawLegend() override;
  void DrawTextBox() override;
  void Draw() override;

  // The curve of legend entry k: 1-based over the non-null slots of the
  // three groups in order; null when there is none.
  TCurve* LegendEntry(int k) const;
  // Number of non-null slots of the three groups.
  int CountLegendEntries() const;
  // The largest point count of the curves of the three groups.
  int LargestPointCount() const;
};

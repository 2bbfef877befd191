#pragma once
#include "plot_xy_base.h"

// Polar diagrams: the left group's curves over an angle list (degrees),
// radius by value from yMin (centre) to yMax (outer ring); a half circle,
// or a full one when the first curve spans -180..180.
class TPlotPolar : public TPlotXYBase {
 public:
  TPlotPolar(int logicalW, int logicalH);

  int nAngles = 91;

  void Draw() override;
  PlotMouseResult MouseMove(int buttons, int x, int y) override;
  // Spokes every 15 degrees, rings every 5 dB with their labels.
  void DrawGrid();
};

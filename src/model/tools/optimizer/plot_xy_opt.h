#pragma once
#include "core/plot/plot_xy.h"

struct NetOptSettings;

// The optimizer's plot: the plot engine's drawing, then in DriverOutput
// mode a purple mark at every crossover point in use, spanning the allowed
// frequency window (f ± fTol) at the allowed level: a closed box down to
// the lower level when the gap is used, else a line with end bars.
class PlotXYOpt : public TPlotXY {
 public:
  static constexpr int kLogicalWidth = 961;
  static constexpr int kLogicalHeight = 691;
  static constexpr int kMarkColor = COLOR_PURPLE;
  static constexpr int kBarPixels = 10;

  PlotXYOpt() : TPlotXY(kLogicalWidth, kLogicalHeight) {}

  void DrawToImage(PlotDevice& image, int w, int h, int x, int y) override;
  // The marks on the canvas of the drawing just made.
  void DrawCrossoverMarks();

  const NetOptSettings* settings = nullptr;  // not owned; no marks without
};

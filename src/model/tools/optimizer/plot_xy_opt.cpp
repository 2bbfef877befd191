/*
 * Draws the optimizer's plot in two passes: the base class draws the curves, then the crossover
 * marks go on top of the same canvas. The marks take their positions from the settings and are
 * converted through the plot's own axes, so they follow its scaling.
 */
#include "plot_xy_opt.h"

#include <cmath>

#include "core/plot/canvas.h"
#include "net_opt_settings.h"

void PlotXYOpt::DrawToImage(PlotDevice& image, int w, int h, int x, int y) {
  TPlotXY::DrawToImage(image, w, h, x, y);
  DrawCrossoverMarks();
}

void PlotXYOpt::DrawCrossoverMarks() {
  if (!canvas || !settings || settings->netOptTo != NetOptTarget::DriverOutput || !groups[0]) return;
  canvas->save();
  canvas->setPen({kMarkColor, PS_SOLID, 1});
  // The bars reach 10 device pixels up and down.
  const int bar = pixelHeight > 0
                      ? static_cast<int>(std::lround(kBarPixels * logicalHeight / pixelHeight))
                      : kBarPixels;
  for (const NetOptXoPoint& p : settings->xoPoint) {
    if (!p.inUse) continue;
    // The tolerance is relative: f_ = 1000 with fTol = 0.1 spans 900 to 1100 Hz.
    const int x1 = static_cast<int>(std::lround(CurveX(p.f_ * (1 - p.fTol))));
    const int x2 = static_cast<int>(std::lround(CurveX(p.f_ * (1 + p.fTol))));
    const int y1 = static_cast<int>(std::lround(CurveY(0, p.levelHigh)));
    const int y2 = static_cast<int>(std::lround(CurveY(0, p.levelLow)));
    if (p.gapInUse) {
      canvas->moveTo(x1, y1);
      canvas->lineTo(x2, y1);
      canvas->lineTo(x2, y2);
      canvas->lineTo(x1, y2);
      canvas->lineTo(x1, y1);
    } else {
      // Without a gap only levelHigh places the mark; levelLow plays no part.
      canvas->moveTo(x1, y1 - bar);
      canvas->lineTo(x1, y1 + bar);
      canvas->moveTo(x2, y1 - bar);
      canvas->lineTo(x2, y1 + bar);
      canvas->moveTo(x1, y1);
      canvas->lineTo(x2, y1);
    }
  }
  canvas->restore();
}

/*
 * Draws a polar grid of spokes and level rings, then lets TPlotXYBase::Draw put the curves,
 * callout and legend over it. The grid takes its angles and point count from the first curve of
 * the left group and its levels from that group's range. Draw sets the origin and calls
 * ComputePlotRect before DrawGrid, which places its footer by plotRect and expects canvas and x to
 * be set.
 */
#include "plot_polar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/document/number_text.h"
#include "core/support/angles.h"

namespace {

constexpr int kMaxRings = 1000;

}  // namespace

TPlotPolar::TPlotPolar(int logicalW, int logicalH) : TPlotXYBase(logicalW, logicalH) {
  origin = {0.1 * logicalW, 0.05 * logicalH};
  size = {0.5 * logicalW, 0.9 * logicalH};
}

void TPlotPolar::Draw() {
  if (!canvas || !x) return;
  origin.x = 0.1 * logicalWidth;
  ComputePlotRect();
  DrawGrid();
  TPlotXYBase::Draw();
}

void TPlotPolar::DrawGrid() {
  if (!groups[0] || !groups[0]->curves[0]) return;
  Canvas& cv = *canvas;
  const TCurves& g = *groups[0];
  const TCurve& first = *g.curves[0];
  const bool full = first.fullCircle;
  // The outer radius is 0.5 / 0.9, about 0.56 of the width, so a full circle needs its centre
  // moved right, while a half circle starts at the left edge.
  const double centreX = origin.x + (full ? 0.6 * size.x : 0.0);
  // Where the curve mapping puts radius r (0..0.5) at an angle in degrees.
  auto point = [&](double r, double degrees) {
    const double theta = degrees * kPiRounded / 180.0;
    return CanvasPoint{RoundedCoord(r * std::cos(theta) / 0.9 * size.x + centreX) + 8,
                       RoundedCoord((0.5 - r * std::sin(theta)) * size.y + origin.y)};
  };

  cv.setPen({COLOR_SILVER, PS_DOT, 1});
  const CanvasPoint centre{TruncCoord(centreX + 8), TruncCoord(0.5 * size.y + origin.y)};
  const int limit = full ? 180 : 90;
  for (int a = -limit; a <= limit; a += 15) {
    const CanvasPoint end = point(0.5, a);
    cv.moveTo(centre.x, centre.y);
    cv.lineTo(end.x, end.y);
  }

  if (std::isfinite(g.yMin) && std::isfinite(g.yMax)) {
    // The first multiple of 5 at or above yMax, or strictly above it when yMax is positive: 12
    // gives 15, 10 also gives 15, -12 gives -10.
    const double top =
        g.yMax > 0 ? (std::trunc(0.2 * g.yMax) + 1) * 5 : std::trunc(-0.2 * g.yMax) * -5;
    const int count = std::max(0, first.GetCount());
    std::vector<CanvasPoint> ring(static_cast<std::size_t>(count));
    cv.setTextAlign(Canvas::AlignRight, Canvas::AlignBaseline);
    for (int n = 0; n < kMaxRings; ++n) {
      const double v = top - 5.0 * n;
      if (!(v >= g.yMin)) break;
      // A ring above yMax is clamped to the outer radius 0.5, which closes the diagram. For a
      // range of -40 to 0, v = -10 gives 30 / 40 / 2 = 0.375. The tiny addend keeps an empty range
      // from dividing by zero.
      const double r = (std::min(v, g.yMax) - g.yMin) / (g.yMax - g.yMin + 1e-32) / 2;
      for (int i = 0; i < count; ++i) ring[static_cast<std::size_t>(i)] = point(r, x[i]);
      cv.polyline(ring);
      // The clamped ring gets no label, since its value is not the level at that radius.
      if (v <= g.yMax) {
        cv.textOut(RoundedCoord(origin.x) + 4, RoundedCoord((0.5 - r) * size.y + origin.y) + 10,
                   FixedText(v, 2, 1));
      }
    }
  }
  cv.setTextAlign(Canvas::AlignLeft, Canvas::AlignBaseline);
  cv.textOut(TruncCoord(origin.x - 60), TruncCoord(origin.y + 10), "dB");
  cv.textOut(10, plotRect.bottom + 27, "Quenor 6");
  cv.setPen({COLOR_BLACK, PS_SOLID, 1});
}

PlotMouseResult TPlotPolar::MouseMove(int buttons, int px, int py) {
  PlotMouseResult result = TPlot1::MouseMove(buttons, px, py);
  if (x) result.readout = "---";
  return result;
}

// Presses on the legend, the callout box and the free plot area.
#include <cmath>

#include "plot_xy_base.h"

namespace {

// The left edge and both horizontal edges count as inside, the right edge does not: with x2 = 0.5,
// rx = 0.5 misses the box.
bool Inside(const TRectD& box, double rx, double ry) {
  return box.x1 <= rx && rx < box.x2 && box.y1 <= ry && ry <= box.y2;
}

}  // namespace

// The press is converted to fractions of the pixel size, the unit of the boxes. The legend is
// tested first, then the callout, so where they overlap the legend takes the press.
PlotMouseResult TPlotXYBase::MouseDown(int button, int px, int py) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return {};
  const double rx = static_cast<double>(px) / pixelWidth;
  const double ry = static_cast<double>(py) / pixelHeight;
  if (button == kPlotLeft) {
    if (legendBox && Inside(legendDrawn(), rx, ry)) {
      const TRectD box = legendDrawn();
      legendDragging = true;
      // One row more than there are entries leaves half a row above the first marker. With 3
      // entries and a box 0.2 high a row is 0.05, so a press 0.1 below the top gives v = 2 and
      // selects entry 2.
      const double row = (box.y2 - box.y1) / (legendCount + 1);
      const double u = (rx - box.x1 - 0.01) / row;
      const double v = (ry - box.y1) / row;
      const double k = std::trunc(v + 0.5);
      // Only a marker of an existing entry opens the pen editor; the top
      // margin and the space below the last entry start a drag.
      if (std::fabs(u) < 0.3 && std::fabs(v - k) < 0.3 && k >= 1 && k <= legendCount) {
        const int entry = static_cast<int>(k);
        if (TCurve* curve = LegendEntry(entry)) {
          legendDragging = false;
          return PlotMouseResult(PlotAction::EditPen, curve, entry);
        }
      }
      legendDragOffset = {box.x1 - rx, box.y1 - ry};
      return {};
    }
    if (textBox && Inside(textDrawn(), rx, ry)) {
      textDragOffset = {textBox->x1 - rx, textBox->y1 - ry};
      textDragging = true;
      return {};
    }
    // Reached when the press missed both boxes; the legend's corner then jumps to the pointer.
    if (legendBox && px >= 0 && px <= pixelWidth && py >= 0 && py <= pixelHeight) {
      legendBox->x1 = rx;
      legendBox->y1 = ry;
      legendDragOffset = {0, 0};
      return PlotMouseResult(PlotAction::Redraw);
    }
    return {};
  }
  if (button == kPlotRight) {
    if (textBox && Inside(textDrawn(), rx, ry)) return PlotMouseResult(PlotAction::EditCallout);
    if (relativeCursor) {
      relativeCursor = false;
      relativeRefY = 0;
    } else {
      // The same formula as v in TPlotXY::MouseMove, so ReadoutAt can pass both positions on in
      // one unit.
      relativeRefY = (cursorY * logicalHeight - origin.y) / (size.y - 8);
      relativeCursor = true;
    }
  }
  return {};
}

// The status text of an XY plot under the mouse.
#include <cmath>

#include "core/document/number_text.h"
#include "plot_xy.h"

PlotMouseResult TPlotXY::MouseMove(int buttons, int px, int py) {
  PlotMouseResult result = TPlot1::MouseMove(buttons, px, py);
  if (!x || !groups[0] || !groups[0]->curves[0]) return result;
  // The inverse of CurveX: u is 0 at xMin and 1 at xMax. Likewise v is 0 at the top of the y range
  // and 1 at its bottom.
  const double u = (cursorX * logicalWidth - origin.x - 8) / (size.x - 16);
  const double v = (cursorY * logicalHeight - origin.y) / (size.y - 8);
  result.readout = ReadoutAt(u, v);
  return result;
}

std::string TPlotXY::ReadoutAt(double u, double v) const {
  // Written as a negated range test so that a NaN position is rejected too.
  if (!groups[0] || !(u >= -0.01 && u <= 1.01)) return "---";
  std::string text;
  if (logX) {
    double f = xMin * std::pow(10.0, u * decadeSpan);
    // The change over one percent of the axis sets the precision shown. From 10 to 10000 at u =
    // 0.5, f is about 316 and df about 23, so l = 1 and the value is rounded to 320. decadeSpan
    // comes from the last drawing.
    const double df = xMin * std::pow(10.0, (u + 0.01) * decadeSpan) - f;
    const double l = std::floor(std::log10(df + 1e-32));
    if (l >= 1 && l <= 4) {
      const double unit = std::pow(10.0, l);
      f = std::floor(f / unit + 0.5) * unit;
    }
    if (l == -3) {
      text = FixedText(f, 4, 3);
    } else if (l == -2) {
      text = FixedText(f, 3, 2);
    } else if (l == -1) {
      text = FixedText(f, 3, 1);
    } else if (l >= 0 && l <= 4) {
      text = FixedText(f, 3, 0);
    } else {
      text = ExpText(f, 3, 2, true);
    }
  } else {
    const double f = u * (xMax - xMin) + xMin;
    const double df = 0.01 * (xMax - xMin);
    // Guarded like the log branch: an empty range has no resolution.
    const double l = std::floor(std::log10(df + 1e-32));
    if (l == -4) {
      text = FixedText(f, 4, 4);
    } else if (l == -3) {
      text = FixedText(f, 3, 3);
    } else if (l == -2) {
      text = FixedText(f, 3, 2);
    } else if (l == -1) {
      text = FixedText(f, 3, 1);
    } else if (l == 3) {
      text = FixedText(f, 3, 0);
    } else {
      text = ExpText(f, 3, 2, true);
    }
  }
  text += xUnit;
  // Outside the vertical range the x text built above is discarded as well.
  if (!(v >= -0.01 && v <= 1)) return "---";
  if (relativeCursor) text += " REL: ";
  // Both groups receive the same positions, not values; the log flag goes to the left group alone.
  if (groups[0]->HasVisible()) groups[0]->AppendValueText(v, relativeRefY, text, logY);
  if (groups[1] && groups[1]->HasVisible()) {
    groups[1]->AppendValueText(v, relativeRefY, text, false);
  }
  return text;
}

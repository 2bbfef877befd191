/*
 * Walks tick values along each axis, maps them to offsets in the frame and draws grid lines, marks
 * and labels, then hands normalised abscissas to the base class for the curves. Draw runs DrawAxes
 * first, so the curves lie over the grid. The x axis comes before the y axes, because
 * DrawGridMarks reads the x scale that DrawLogX or DrawLinearX leaves in the fields. The tick
 * functions return their computed position even when they draw nothing, and the walks stop on it.
 * The x mapping keeps 8 units free at both sides, the linear and log y mappings 8 at the bottom;
 * CurveX and CurveY use the same margins.
 */
#include "plot_xy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/document/number_text.h"

namespace {

const TPen kBlackPen{COLOR_BLACK, PS_SOLID, 1};
// A bound on every tick walk: ranges at the edge of double precision would
// otherwise never leave the axis.
constexpr int kMaxTicks = 10000;

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Decimal exponent of an axis' largest magnitude, and the engineering
// exponent its labels are scaled by.
int DecimalExponent(double m, double guard) {
  // Rounds down from 1 upwards and up below 1: 250 gives 2, 0.05 gives -1, 0.5 gives 0. The guard
  // keeps log10 away from zero; without it a zero magnitude gives an infinity, which the next line
  // turns into 0.
  const double e = m >= 1 ? std::floor(std::log10(m)) : -std::floor(-std::log10(m + guard));
  return std::isfinite(e) ? static_cast<int>(std::clamp(e, -400.0, 400.0)) : 0;
}
// The division truncates towards zero, so small magnitudes need a further 3 taken off. 20000 has e
// = 4 and gives 3, labelled 20; 0.05 has e = -1 and gives -3, labelled 50.
int EngineeringExponent(int e, double m) { return (e / 3) * 3 - (m < 0.1 ? 3 : 0); }

// Walked values that should be 0 but carry rounding noise (or are -0) would
// print as "-0.00".
double SnapZero(double v, double step) { return std::fabs(v) < std::fabs(step) * 1e-9 ? 0.0 : v; }

}  // namespace

// A larger difference means more digits before the point, so fewer are asked for behind it. An x
// axis whose largest magnitude is 250 has the difference 2, while one reaching exactly 0.1 has -1.
std::string AxisLabelText(double value, int exponentDifference) {
  switch (exponentDifference) {
    case -1:
    case 0:
      return FixedText(value, 4, 3);
    case 1:
      return FixedText(value, 3, 2);
    case 2:
      return FixedText(value, 2, 1);
    default:
      return FixedText(value, 3, 2);
  }
}

TPlotXY::TPlotXY(int logicalW, int logicalH) : TPlotXYBase(logicalW, logicalH) {
  xMin = 10;
  xMax = 20000;
}

// Maps xMin to 0 and xMax to 1. On a log axis from 10 to 1000, the value 100 gives 0.5. Draw
// repeats the formula inline so that the logarithms of the limits are taken once for all points.
double TPlotXY::NormX(double value) const {
  if (logX) {
    return (std::log10(value) - std::log10(xMin)) / (std::log10(xMax) - std::log10(xMin));
  }
  return (value - xMin) / (xMax - xMin);
}

void TPlotXY::Draw() {
  if (!canvas || !x || !groups[0] || !groups[0]->curves[0]) return;
  origin.x = 0.1 * logicalWidth;
  ComputePlotRect();
  DrawAxes();
  // Sized for the longest curve and filled at every index, so a curve
  // drawn at step 1 while the grid runs at a coarser step reads fresh values.
  const int count = LargestPointCount();
  // TPlotXYBase::Draw passes this buffer to the curves as a bare pointer, so it must be filled
  // before that call. The array behind x has to hold at least count values.
  xNorm.resize(static_cast<std::size_t>(std::max(0, count)));
  const double lo = logX ? std::log10(xMin) : xMin;
  const double span = logX ? std::log10(xMax) - lo : xMax - xMin;
  for (int i = 0; i < count; ++i) {
    const double v = logX ? std::log10(x[i]) : x[i];
    xNorm[static_cast<std::size_t>(i)] = (v - lo) / span;
  }
  TPlotXYBase::Draw();
}

void TPlotXY::DrawAxes() {
  Canvas& cv = *canvas;
  const int L = plotRect.left;
  const int T = plotRect.top;
  const int R = plotRect.right;
  const int B = plotRect.bottom;
  const int plotW = R - L;
  const int plotH = B - T;
  wide = pixelWidth > 200;

  // Leaves the black pen set, which the two axis arrows below also use.
  DrawFrame();
  cv.moveTo(L, T);
  cv.lineTo(L, T - 20);
  cv.lineTo(L + 5, T - 10);
  cv.lineTo(L - 5, T - 10);
  cv.lineTo(L, T - 20);
  cv.moveTo(R, B);
  cv.lineTo(R + 20, B);
  cv.lineTo(R + 10, B + 5);
  cv.lineTo(R + 10, B - 5);
  cv.lineTo(R + 20, B);

  gridPen_ = {wide ? COLOR_GRAY : COLOR_SILVER, PS_SOLID, 1};
  cv.setPen(gridPen_);
  // The largest int stands for "no label yet": the footer's overlap test then fails. DrawFooter
  // must therefore run after the x axis has recorded its labels.
  xLabelLeft_ = std::numeric_limits<int>::max();
  if (logX) {
    DrawLogX(plotW, L, T, B);
  } else {
    DrawLinearX(plotW, L, T, B);
  }
  DrawFooter(B);

  // Cleared on each drawing, so that a right axis whose curves have been hidden since does not
  // keep its unit text.
  yAxisDrawn = {false, false};
  if (groups[0]) DrawYAxis(0, plotW, plotH, L, T);
  if (groups[1] && groups[1]->HasVisible()) DrawYAxis(1, plotW, plotH, L, T);

  if (yAxisDrawn[0]) {
    cv.setTextAlign(Canvas::AlignRight, Canvas::AlignBottom);
    cv.textOut(L - 12, T - 20, groups[0]->unit);
  }
  if (yAxisDrawn[1]) {
    cv.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
    cv.textOut(L + plotW + 10, T - 20, groups[1]->unit);
  }
  cv.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  // The distance to the right of the frame follows the aspect ratio: a 600 by 300 plot puts the
  // unit 60 beyond the edge. The test avoids dividing by a zero height.
  const int unitX = plotH > 0 ? L + plotW + 30 * plotW / plotH : L + plotW;
  cv.textOut(unitX, B + 8, xUnit);
  // The frame again, so that a grid line on an edge (the top of the y
  // range) does not grey it.
  DrawFrame();
}

void TPlotXY::DrawFrame() {
  Canvas& cv = *canvas;
  cv.setPen(kBlackPen);
  cv.moveTo(plotRect.left, plotRect.top);
  cv.lineTo(plotRect.right, plotRect.top);
  cv.lineTo(plotRect.right, plotRect.bottom);
  cv.lineTo(plotRect.left, plotRect.bottom);
  cv.lineTo(plotRect.left, plotRect.top);
}

// "Quenor 6" below the plot's left corner. It stays inside a plot whose
// text is large for its height (the merge tool's), and never over the first
// frequency label (the processors' low plots): below the labels when there
// is room, else left out.
void TPlotXY::DrawFooter(int B) {
  Canvas& cv = *canvas;
  constexpr const char* kFooter = "Quenor 6";
  cv.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
  const CanvasPoint size = cv.textExtent(kFooter);
  const int height = static_cast<int>(logicalHeight);
  // 40 below the frame, or higher if the text would leave the canvas. With B = 300, a text height
  // of 16 and a canvas of 330, y is 314 and meets the labels at 304 to 320. If the first label is
  // also too far left, y becomes 321, which no longer fits, and the footer is dropped.
  int y = std::min(B + 40, height - size.y);
  const int labelsTop = B + 4;
  const int labelsBottom = labelsTop + size.y;
  const bool overLabels = y < labelsBottom && y + size.y > labelsTop && kFooterLeft + size.x + 4 > xLabelLeft_;
  if (overLabels) {
    y = labelsBottom + 1;
    if (y + size.y > height) return;
  }
  cv.textOut(kFooterLeft, y, kFooter);
}

// Decades -2 to 3 print as plain numbers and those outside -2 to 4 as digit and exponent, such as
// 2E5. Decade 4 depends on the room: from 10 to 20000 the span is about 3.3 decades, so 10000
// prints as 1E4.
std::string TPlotXY::FormatLogLabel(int d, int i, double span) {
  const double value = i * std::pow(10.0, d);
  const std::string exponential = IntText(i) + "E" + IntText(d);
  if (d == -2) return FixedText(value, 3, 2);
  if (d == -1) return FixedText(value, 2, 1);
  if (d >= 0 && d <= 3) return FixedText(value, 1, 0);
  if (d == 4) return span <= 3 ? FixedText(value, 1, 0) : exponential;
  return exponential;
}

void TPlotXY::DrawLogX(int plotW, int L, int T, int B) {
  Canvas& cv = *canvas;
  cv.setTextAlign(Canvas::AlignCenter, Canvas::AlignTop);
  logXMin = std::log10(xMin);
  logXMax = std::log10(xMax);
  decadeSpan = logXMax - logXMin;
  // The 16 is the 8 unit margin on both sides. With plotW = 616 and a range of 10 to 10000, a
  // decade is 200 wide and the value 100 lands at offset 208.
  pixelsPerDecade = (plotW - 16) / decadeSpan;
  // A zero or negative limit gives an infinite or NaN logarithm and ends up here. The fields have
  // been written by then, which is why DrawGridMarks repeats this test before it uses them.
  if (!Finite(logXMin, logXMax) || !(decadeSpan > 0) || !std::isfinite(pixelsPerDecade)) return;
  const int dFrom = static_cast<int>(std::floor(logXMin));
  const int dTo = static_cast<int>(std::ceil(logXMax));
  bool labelled = false;
  // A label that would run into the one before it (a narrow plot, such as
  // the merge tool's) is left out; its tick stays.
  const int labelGap = cv.textExtent(" ").x;
  // Far enough left that the first label is not held back by a predecessor.
  int lastLabelRight = L - 1000;
  const auto label = [&](int at, const std::string& text) {
    const int width = cv.textExtent(text).x;
    if (at - width / 2 < lastLabelRight + labelGap) return;
    cv.textOut(at, B + 4, text);
    xLabelLeft_ = std::min(xLabelLeft_, at - width / 2);
    // Not simply width / 2, so that an odd width is kept whole: 7 splits into 3 on the left and 4
    // on the right.
    lastLabelRight = at + width - width / 2;
  };
  for (int d = dFrom; d <= dTo; ++d) {
    for (int i = 1; i <= 9; ++i) {
      if (!wide && i != 1 && i != 2 && i != 5) continue;
      const int E = FloorCoord((std::log10(i) + d - logXMin) * pixelsPerDecade + 0.5) + 8;
      if (E < 8 || E > plotW) continue;
      // At the right edge the frame already supplies the line.
      if (E < plotW) {
        cv.moveTo(L + E, T);
        cv.lineTo(L + E, B + 1);
      }
      if (!labelled) {
        // The first label carries the unit and has no tick.
        if ((i <= 2 && decadeSpan <= 10) || (i == 5 && decadeSpan <= 7)) {
          label(L + E, FormatLogLabel(d, i, decadeSpan) + " " + xUnit);
          labelled = true;
        }
      } else if (i == 1 || i == 5 || (i == 2 && decadeSpan <= 2)) {
        cv.moveTo(L + E, B);
        cv.lineTo(L + E, B + 3);
        label(L + E, FormatLogLabel(d, i, decadeSpan));
      }
    }
  }
}

void TPlotXY::DrawLinearX(int plotW, int L, int T, int B) {
  Canvas& cv = *canvas;
  cv.setTextAlign(Canvas::AlignCenter, Canvas::AlignTop);
  const double span = xMax - xMin;
  if (!Finite(xMin, xMax) || !(span > 0) || !std::isfinite(span)) return;
  const double m = std::max(std::fabs(xMin), std::fabs(xMax));
  xExponent = DecimalExponent(m, 0);
  xEngExponent = EngineeringExponent(xExponent, m);
  xScale = std::pow(10.0, -xEngExponent);
  if (xEngExponent != 0) cv.textOut(L + plotW, B + 25, "*1.0E" + IntText(xEngExponent));
  pixelsPerUnitXAxis = (plotW - 16) / span;
  // One tenth of the power of ten at or below the span, so the ratio lies between 10 and 100. The
  // factors below then leave about 6 to 12 steps: a span of 20 starts with step 1 and ratio 20,
  // and ends with step 2.
  xStep = std::pow(10.0, std::floor(std::log10(span)) - 1);
  const double ratio = span / xStep;
  if (ratio > 60) {
    xStep *= 10;
  } else if (ratio > 30) {
    xStep *= 5;
  } else if (ratio > 24) {
    xStep *= 4;
  } else if (ratio > 12) {
    xStep *= 2;
  }
  if (!(xStep > 0) || !std::isfinite(xStep)) return;
  // With both limits on one side of zero the walk starts at the multiple of the step at or below
  // xMin. Otherwise zero lies in the range and the walks go outwards from it, so that zero is hit
  // exactly. Ticks are multiplied out from k instead of summed, which keeps rounding errors from
  // piling up.
  if (xMax * xMin > 0) {
    const double start = std::floor(xMin / xStep) * xStep;
    for (int k = 0; k < kMaxTicks; ++k) {
      const double t = SnapZero(start + k * xStep, xStep);
      // A step below the precision of the values would not move on.
      if (k > 0 && t == start + (k - 1) * xStep) break;
      // A tick left of xMin returns less than 8: it is not drawn, but the walk goes on.
      if (DrawXTick(t, plotW, L, T, B) > plotW) break;
    }
  } else {
    for (int k = 0; k < kMaxTicks; ++k) {
      if (DrawXTick(k * xStep, plotW, L, T, B) > plotW) break;
    }
    if (-xStep > xMin) {
      for (int k = 1; k < kMaxTicks; ++k) {
        if (DrawXTick(-k * xStep, plotW, L, T, B) < 8) break;
      }
    }
  }
}

int TPlotXY::DrawXTick(double t, int plotW, int L, int T, int B) {
  const int p = FloorCoord((t - xMin) * pixelsPerUnitXAxis + 0.5) + 8;
  if (p >= 8 && p <= plotW) {
    Canvas& cv = *canvas;
    if (p < plotW) {
      cv.moveTo(L + p, T);
      cv.lineTo(L + p, B + 1);
    }
    cv.moveTo(L + p, B);
    cv.lineTo(L + p, B + 3);
    const std::string text = AxisLabelText(t * xScale, xExponent - xEngExponent);
    cv.textOut(L + p, B + 5, text);
    xLabelLeft_ = std::min(xLabelLeft_, L + p - cv.textExtent(text).x / 2);
  }
  return p;
}

void TPlotXY::DrawYAxis(int axis, int plotW, int plotH, int L, int T) {
  Canvas& cv = *canvas;
  const TCurves& g = *groups[static_cast<std::size_t>(axis)];
  // Set before the range is checked, so DrawAxes still writes the unit when the limits are not
  // finite.
  yAxisDrawn[static_cast<std::size_t>(axis)] = true;
  if (!Finite(g.yMin, g.yMax)) return;
  const std::size_t a = static_cast<std::size_t>(axis);
  // The lower bound keeps a flat range from dividing by zero; for large values the added 1e-12
  // alone would be lost in rounding.
  ySpan[a] = std::max(1e-12, g.yMax - g.yMin + 1e-12);
  if (!std::isfinite(ySpan[a])) return;
  const double m = std::max(std::fabs(g.yMin), std::fabs(g.yMax));
  yExponent[a] = DecimalExponent(m, 1e-12);
  yEngExponent[a] = EngineeringExponent(yExponent[a], m);
  yScale[a] = std::pow(10.0, -yEngExponent[a]);
  cv.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  if (yEngExponent[a] != 0) {
    cv.textOut(axis == 0 ? 3 : L + plotW + 10, T - 6, "*1.0E" + IntText(yEngExponent[a]));
  }
  cv.setTextAlign(axis == 0 ? Canvas::AlignRight : Canvas::AlignLeft, Canvas::AlignBottom);
  if (axis == 0 && logY) {
    DrawLogY(g, plotW, plotH, L, T);
  } else {
    DrawLinearY(axis, g, plotW, plotH, L, T);
  }
}

void TPlotXY::DrawLogY(const TCurves& g, int plotW, int plotH, int L, int T) {
  // A log axis needs a positive range.
  if (!(g.yMin > 0) || !(g.yMax > g.yMin)) return;
  Canvas& cv = *canvas;
  const double decades = std::log10(g.yMax / g.yMin);
  const int kFrom = static_cast<int>(std::trunc(std::log10(g.yMin)));
  const int kTo = static_cast<int>(std::trunc(std::log10(g.yMax) + 1));
  const TPen silver{COLOR_SILVER, PS_SOLID, 1};
  const TPen gray{COLOR_GRAY, PS_SOLID, 1};
  for (int k = kFrom; k <= kTo; ++k) {
    for (int i = 1; i <= 9; ++i) {
      const double v = i * std::pow(10.0, k);
      if (v < g.yMin || v > g.yMax) continue;
      // yMax lies at offset 0 and yMin at plotH - 8. For a range of 1 to 100 and plotH = 208, the
      // value 10 lands halfway, at 100.
      const int py = RoundedCoord((1 - std::log10(v / g.yMin) / decades) * (plotH - 8));
      cv.setPen(i == 1 ? gray : silver);
      cv.moveTo(L - 3, T + py);
      cv.lineTo(L + plotW + 1, T + py);
      if (i == 1 || i == 2 || i == 5) {
        cv.textOut(L - 10, T + py + 14, AxisLabelText(v * yScale[0], yExponent[0] - yEngExponent[0]));
      }
    }
  }
  // The loop changed the pen, and the right axis may still be drawn after this one and expects the
  // grid pen.
  cv.setPen(gridPen_);
}

void TPlotXY::DrawLinearY(int axis, const TCurves& g, int plotW, int plotH, int L, int T) {
  const std::size_t a = static_cast<std::size_t>(axis);
  const double span = ySpan[a];
  pixelsPerUnitYAxis[a] = (plotH - 8) / span;
  // The ratio of span to step0 lies between 10 and 100 and selects the steps: a span of 50 gives
  // major 10 and minor 2, 30 gives 5 and 1, 15 gives 5 and 0.5.
  const double step0 = std::pow(10.0, std::floor(std::log10(span)) - 1);
  const double ratio = span / step0;
  const double major = ratio > 20 ? (ratio > 40 ? 10 : 5) * step0 : 5 * step0;
  const double minor = ratio > 20 ? 0.2 * major : 0.1 * major;
  yMajorStep[a] = major;
  yMinorStep[a] = minor;
  if (!(minor > 0) || !std::isfinite(minor)) return;

  // The nearest multiple of the major step, rounded the way each walk does.
  enum Walk { DownFromTop, UpFromZero, DownFromMinor };
  auto tick = [&](double v, Walk walk) {
    // The 0.05 absorbs rounding noise: a quotient of 0.9999999 still counts as 1. It stays below
    // one minor step, which is at least 0.1 of the major. Below zero it is subtracted, because
    // trunc rounds towards zero there.
    const double q = v / major;
    const double k = (walk == DownFromTop    ? std::floor(q + 0.05)
                      : walk == UpFromZero ? std::trunc(q + 0.05)
                                           : std::trunc(q - 0.05)) *
                     major;
    // Neighbouring minor values are a whole minor step away from the multiple, so the limit of 0.9
    // lets just the major value itself through.
    return std::fabs(k - v) < 0.9 * minor ? DrawYTick(axis, v, plotW, plotH, L, T)
                                          : DrawGridMarks(axis, v, plotW, plotH, L, T);
  };
  const int bottom = plotH - 8;
  if (g.yMax * g.yMin > 0) {
    // The start may lie above yMax. Such values return a negative offset, draw nothing, and the
    // walk continues down into the plot.
    const double top = std::ceil(g.yMax / major) * major;
    for (int n = 0; n < kMaxTicks; ++n) {
      // A step below the precision of the values would not move on.
      if (n > 0 && top - n * minor == top - (n - 1) * minor) break;
      if (tick(SnapZero(top - n * minor, minor), DownFromTop) > bottom) break;
    }
  } else {
    for (int n = 0; n < kMaxTicks; ++n) {
      // Offset 0 is the top edge; a major tick there has been drawn by the time the walk stops.
      if (tick(n * minor, UpFromZero) <= 0) break;
    }
    if (-minor > g.yMin) {
      // Starts at 1, since the upward walk has already handled zero.
      for (int n = 1; n < kMaxTicks; ++n) {
        if (tick(-n * minor, DownFromMinor) > bottom) break;
      }
    }
  }
}

int TPlotXY::DrawYTick(int axis, double v, int plotW, int plotH, int L, int T) {
  const std::size_t a = static_cast<std::size_t>(axis);
  const TCurves& g = *groups[a];
  // There is no margin at the top: yMax maps to 0. With a range of -40 to 10 and plotH = 208, a
  // unit is 4 high and the value 0 lands at 40.
  const int py = FloorCoord((g.yMax - v) * pixelsPerUnitYAxis[a] + 0.5);
  if (py < 0 || py > plotH - 8) return py;
  Canvas& cv = *canvas;
  const std::string label = AxisLabelText(v * yScale[a], yExponent[a] - yEngExponent[a]);
  if (axis == 0) {
    cv.moveTo(L - 3, T + py);
    cv.lineTo(L + plotW + 1, T + py);
    cv.textOut(L - 10, T + py + 14, label);
  } else {
    // The right axis gets a short tick across the frame instead of a full line, so the grid
    // belongs to the left axis alone.
    cv.moveTo(L + plotW - 2, T + py);
    cv.lineTo(L + plotW + 3, T + py);
    if (py < plotH - 20) cv.textOut(L + plotW + 10, T + py + 14, label);
  }
  return py;
}

// Marks a minor y value with small dashes at the x grid positions instead of a full line. A narrow
// plot gets no dashes, but the offset is still returned, or the walk in DrawLinearY could not end.
int TPlotXY::DrawGridMarks(int axis, double v, int plotW, int plotH, int L, int T) {
  const std::size_t a = static_cast<std::size_t>(axis);
  const TCurves& g = *groups[a];
  const int py = FloorCoord((g.yMax - v) * pixelsPerUnitYAxis[a] + 0.5);
  if (!wide || py <= 0 || py > plotH - 8) return py;
  Canvas& cv = *canvas;
  const int y = T + py;
  auto dash = [&](int from, int to) {
    cv.moveTo(L + from, y);
    cv.lineTo(L + to, y);
  };
  if (axis == 1) {
    dash(plotW - 2, plotW);
    return py;
  }
  if (logX) {
    if (!Finite(logXMin, logXMax) || !(decadeSpan > 0) || !std::isfinite(pixelsPerDecade)) return py;
    auto position = [&](double logValue) {
      return FloorCoord((logValue - logXMin) * pixelsPerDecade + 0.5) + 8;
    };
    bool first = true;
    const int dFrom = static_cast<int>(std::floor(logXMin));
    const int dTo = static_cast<int>(std::ceil(logXMax));
    for (int d = dFrom; d <= dTo; ++d) {
      for (int i = 1; i <= 9; ++i) {
        const int p5 = position(std::log10(i) + d);
        if (p5 >= 8 && p5 <= plotW) {
          // The longer dash goes to the first visible digit and to the start of each decade; the
          // halfway points below get a shorter one.
          if (first || i == 1) dash(p5 - 2, p5 + 3);
          first = false;
        }
        // The mark at 9.5 would crowd the dash of the next decade once the decades get narrow.
        if (i == 9 && decadeSpan > 1.7) continue;
        const int p3 = position(std::log10(i + 0.5) + d);
        if (p3 >= 8 && p3 <= plotW) dash(p3 - 1, p3 + 2);
      }
    }
  } else {
    // DrawLinearX may have returned before it computed a step.
    if (!(xStep > 0) || !std::isfinite(pixelsPerUnitXAxis)) return py;
    auto position = [&](double t) { return FloorCoord((t - xMin) * pixelsPerUnitXAxis + 0.5) + 8; };
    const double start = std::floor(xMin / xStep) * xStep;
    for (int k = 0; k < kMaxTicks; ++k) {
      const double t = start + k * xStep;
      const int half = position(t + xStep / 2);
      // Tested before the tick itself, because the start may lie left of the plot while its
      // halfway point is visible: with xMin = 3 and step 2 the walk starts at 2, and the mark at 3
      // sits on the left margin.
      if (half >= 8 && half <= plotW) dash(half - 1, half + 2);
      const int p = position(t);
      if (p > plotW) break;
      if (p >= 8) dash(p - 2, p + 3);
    }
  }
  return py;
}

double TPlotXY::CurveX(double value) const {
  // For size.x = 516 and origin.x = 100, xMin lands at 108 and xMax at 608.
  return (size.x - 16) * NormX(value) + origin.x + 8;
}

double TPlotXY::CurveY(int axis, double value) const {
  const TCurves* g = groups[static_cast<std::size_t>(axis)];
  if (!g) return 0;
  if (axis == 0 && logY) {
    // The ratio of two logarithms does not depend on their base, so this agrees with the log10
    // used in DrawLogY.
    return (1 - std::log(value / g->yMin) / std::log(g->yMax / g->yMin)) * (size.y - 8) + origin.y;
  }
  return (g->yMax - value) / (g->yMax - g->yMin + 1e-32) * (size.y - 8) + origin.y;
}

// The legend and the callout box of XY and polar plots.
#include <algorithm>
#include <cmath>

#include "plot_xy_base.h"

namespace {

const TPen kBlackPen{COLOR_BLACK, PS_SOLID, 1};

}  // namespace

// Measures all entries first, then draws frame, marker column and rows. Positions are fractions of
// the logical area and become canvas units only at each drawing call.
void TPlotXYBase::DrawLegend() {
  if (!canvas || !legendBox) return;
  Canvas& cv = *canvas;
  const double W = logicalWidth;
  const double H = logicalHeight;
  cv.setBackgroundOpaque(false);
  const CanvasFont savedFont = cv.font();

  const int n = CountLegendEntries();
  legendCount = n;
  // The font must shrink before anything is measured, since row height and widths come from it. A
  // size of 12 becomes 10.
  if (n >= 15) {
    CanvasFont smaller = savedFont;
    smaller.size = savedFont.size * 5 / 6;
    cv.setFont(smaller);
  }
  const double h = cv.textExtent("Test of text").y / H;
  int widest = 0;
  for (int k = 1; k <= n; ++k) {
    widest = std::max(widest, cv.tabbedTextExtent(LegendEntry(k)->name, kLegendTabStop).x);
  }
  const double total = n * h;

  // Only the placement is the box's own: the extent belongs to this drawing.
  legendBox->x1 = std::clamp(legendBox->x1, 0.0, 0.99);
  // The limit holds only the top left corner inside; a long legend can still run past the right or
  // bottom edge.
  legendBox->y1 = std::clamp(legendBox->y1, 0.0, 0.99);
  TRectD box = *legendBox;
  // Names start 0.08 from the left, so 0.09 leaves a 0.01 margin besides the 20 units. A widest
  // name of 100 units on a width of 961 gives about 0.125 + 0.09 = 0.215.
  box.x2 = box.x1 + (widest + 20) / W + 0.09;
  // One row more than the entries, because the rows are centred on y1 + h, y1 + 2h and so on.
  // Three rows of 0.03 give 0.09 + 0.03 + 0.01 = 0.13.
  box.y2 = box.y1 + total + h + 0.01;
  SetLegendDrawn(box);

  cv.setPen(kBlackPen);
  // An empty legend draws nothing, though its extent has been recorded above.
  if (total > 0) {
    cv.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
    cv.roundRect({TruncCoord(box.x1 * W), TruncCoord(box.y1 * H), TruncCoord(box.x2 * W),
                  TruncCoord(box.y2 * H)},
                 10, 10);
    cv.focusRect({TruncCoord((box.x1 + 0.009 - 0.2 * h) * W), TruncCoord((box.y1 + 0.01) * H),
                  TruncCoord((box.x1 + 0.011 + 0.2 * h) * W + 2), TruncCoord((box.y2 - 0.01) * H)});
    const int markerX = TruncCoord((box.x1 + 0.01) * W);
    // One radius serves both directions, so the marker is square in logical units: r = 5 spans 11
    // units.
    const int r = TruncCoord(0.2 * h * W);
    const int lineFrom = TruncCoord((box.x1 + 0.02) * W);
    const int lineTo = TruncCoord((box.x1 + 0.07) * W);
    const int nameX = TruncCoord((box.x1 + 0.08) * W);
    double y = box.y1 + h;
    for (int k = 1; k <= n; ++k) {
      const TCurve& c = *LegendEntry(k);
      const int markerY = TruncCoord(y * H);
      cv.rectangle({markerX - r, markerY - r, markerX + r + 1, markerY + r + 1});
      cv.setPen(c.pen);
      cv.moveTo(lineFrom, markerY);
      cv.lineTo(lineTo, markerY);
      // The text is bottom-aligned, so half a row below the line's height centres the name on its
      // line.
      cv.tabbedTextOut(nameX, TruncCoord((y + 0.5 * h) * H), c.name, kLegendTabStop);
      // Back to black, or the next marker would take this curve's pen.
      cv.setPen(kBlackPen);
      y += h;
    }
  }
  cv.setBackgroundOpaque(true);
  cv.setFont(savedFont);
}

void TPlotXYBase::DrawTextBox() {
  if (!canvas || !textBox || !text) return;
  Canvas& cv = *canvas;
  const double W = logicalWidth;
  const double H = logicalHeight;
  textBox->x1 = std::clamp(textBox->x1, 0.0, 0.95);
  textBox->y1 = std::clamp(textBox->y1, 0.0, 0.95);
  const TRectD box{textBox->x1, textBox->y1, textBox->x1 + 0.03, textBox->y1 + 0.05};
  cv.setPen(kBlackPen);
  const int L = TruncCoord(box.x1 * W);
  const int T = TruncCoord(box.y1 * H);
  const int R = TruncCoord(box.x2 * W);
  const int B = TruncCoord(box.y2 * H);
  int frameW;
  int frameH;
  if (!text->empty()) {
    // The measuring starts from about twice the nominal 0.03 by 0.05 box. At x1 = 0.5 and width
    // 961, L is 480, R is 509 and the start's right edge is 537.
    const CanvasRect start{L, T, TruncCoord(R + 0.03 * W), TruncCoord(B + 0.05 * H)};
    const CanvasRect measured = cv.measureTextBox(start, *text, {});
    // At least 20 units each way, so that very short text still leaves a box to grab.
    const CanvasRect rect{start.left, start.top, std::max(measured.right, start.left + 20),
                          std::max(measured.bottom, start.top + 20)};
    const CanvasRect frame{rect.left - 3, rect.top - 3, rect.right + 4, rect.bottom + 3};
    cv.roundRect(frame, 10, 10);
    cv.setBackgroundOpaque(false);
    cv.drawTextBox(rect, *text, {});
    cv.setBackgroundOpaque(true);
    cv.setTextAlign(cv.textAlignH(), Canvas::AlignBottom);
    frameW = frame.width();
    frameH = frame.height();
  } else {
    // A placeholder that can still be dragged and right-clicked.
    cv.setPen({COLOR_SILVER, PS_SOLID, 1});
    cv.roundRect({L, T, R, B}, 10, 10);
    cv.setPen(kBlackPen);
    frameW = R - L;
    frameH = B - T;
  }
  // The frame's size goes back to fractions here, so textDrawn() gives the extent of the measured
  // text or of the placeholder, not the stored x2 and y2.
  SetTextDrawn({box.x1, box.y1, box.x1 + frameW / W, box.y1 + frameH / H});
}

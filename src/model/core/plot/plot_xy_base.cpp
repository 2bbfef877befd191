/*
 * Draws the curve groups layer by layer and then the callout and the legend on top, and numbers
 * the curves for the legend. An XY plot must have filled xNorm before it calls Draw here; a polar
 * plot passes its angles in x directly.
 */
#include "plot_xy_base.h"

#include <algorithm>

TCurve* TPlotXYBase::LegendEntry(int k) const {
  int n = 0;
  for (const TCurves* g : groups) {
    if (!g) continue;
    for (TCurve* c : g->curves) {
      // Null slots do not advance the count, because the test on c comes first. A k below 1
      // matches nothing and gives null.
      if (c && ++n == k) return c;
    }
  }
  return nullptr;
}

int TPlotXYBase::CountLegendEntries() const {
  int n = 0;
  for (const TCurves* g : groups) {
    if (g) n += g->Count();
  }
  return n;
}

int TPlotXYBase::LargestPointCount() const {
  int n = 0;
  for (const TCurves* g : groups) {
    if (!g) continue;
    for (const TCurve* c : g->curves) {
      if (c) n = std::max(n, c->GetCount());
    }
  }
  return n;
}

void TPlotXYBase::Draw() {
  if (!canvas) return;
  Canvas& cv = *canvas;
  const bool polar = groups[0] && groups[0]->polar;
  if (groups[0] && !polar) {
    // In device pixels, as the target sees them.
    cv.setClipRect({TruncCoord((origin.x + 8.5) * pixelsPerUnitX) + viewportX,
                    TruncCoord((origin.y + 0.5) * pixelsPerUnitY) + viewportY,
                    TruncCoord((origin.x + size.x - 7.5) * pixelsPerUnitX) + viewportX,
                    TruncCoord((origin.y + size.y - 7.5) * pixelsPerUnitY) + viewportY + 5});
  }
  // Higher layers cover lower ones, and within a layer the slot order decides. A group whose layer
  // is outside 0 to 10 is not drawn.
  for (int layer = 0; layer <= 10; ++layer) {
    for (int k = 0; k < 3; ++k) {
      const TCurves* g = groups[static_cast<std::size_t>(k)];
      if (!g || g->layer != layer) continue;
      if (polar) {
        g->Draw(cv, origin, size, x, logY);
      } else {
        g->Draw(cv, origin, size, xNorm.data(), k == 0 && logY);
      }
    }
  }
  // Lifted before the callout and legend, which may lie outside the curve area.
  if (groups[0] && !polar) cv.clearClip();
  if (showText) DrawTextBox();
  if (showLegend) DrawLegend();
}

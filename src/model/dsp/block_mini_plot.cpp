/*
 * Finds the part of the frequency grid inside the displayed range, scales the magnitude group to
 * it and draws the plot through a temporary view on the canvas.
 */
#include "block_mini_plot.h"

#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/plot/curve.h"
#include "core/plot/plot_xy.h"
#include "core/plot/view_plot_device.h"
#include "core/settings/gen_settings.h"
#include "core/settings/range_settings.h"

void DrawBlockMiniPlot(Canvas& canvas, const TComponentBase& block, TPlotXY& plot, TCurves& magGroup,
                       const CanvasRect& inset) {
  if (!block.owner || !block.owner->Settings().activeRange) return;
  const TGenSettings& st = block.owner->Settings();
  const double fLow = st.activeRange->fLow, fHigh = st.activeRange->fHigh;
  const int n = GetFreqPointCount(), step = GetFreqStep();
  // Assuming ascending frequencies, each index ends on the last visited point below its limit: for
  // 10, 20, 30, 40 Hz and a range of 15 to 35, from = 0 and to = 2.
  int from = 0, to = n;
  for (int i = 0; i < n; i += step) {
    if (st.f[static_cast<std::size_t>(i)] < fLow) from = i;
    if (st.f[static_cast<std::size_t>(i)] < fHigh) to = i;
  }
  magGroup.AutoRange(from, to);
  magGroup.yMin -= 1;
  plot.x = st.f.data();
  plot.xMin = fLow;
  plot.xMax = fHigh;
  ViewPlotDevice view(canvas, inset);
  canvas.save();
  plot.DrawToBitmap(view);
  view.End();
  // The plot outlives this call but view does not, so its canvas pointer is cleared.
  plot.canvas = nullptr;
  canvas.restore();
}

/*
 * Draws a block's response as a small plot inside its rectangle on the schematic. The constructors
 * wire the curves into a level group and a phase group, which the plot refers to by address, so
 * the object must stay where it is in memory. Each DrawInside takes the frequency range from the
 * owner's settings, refits the level axis and draws.
 */
#include "response_mini_plot.h"

#include <utility>

#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/plot/plot_xy.h"
#include "core/plot/view_plot_device.h"
#include "core/settings/gen_settings.h"
#include "core/settings/range_settings.h"

ResponseMiniPlot::ResponseMiniPlot(const double* magnitude, std::string name)
    : magCurve_(magnitude, std::move(name)), plot_(std::make_unique<TPlotXY>(240 * 6, 200 * 6)) {
  magCurve_.pen = {0xFF0000, PS_SOLID, 2};
  magGroup_.unit = "dB";
  magGroup_.layer = 2;
  magGroup_.Add(&magCurve_);
  phaseGroup_.unit = "deg";
  phaseGroup_.layer = 1;
  plot_->groups[0] = &magGroup_;
  plot_->groups[1] = &phaseGroup_;
  plot_->showLegend = false;
}

ResponseMiniPlot::ResponseMiniPlot(const double* magnitude) : ResponseMiniPlot(magnitude, "Mag") {}

// The phase curve is assigned first and then added by its address; its axis is fixed here, as
// DrawInside rescales only the level group.
ResponseMiniPlot::ResponseMiniPlot(const double* magnitude, const double* phase)
    : ResponseMiniPlot(magnitude, "Total SPL, mag") {
  phaseCurve_ = TCurve(phase, "Total SPL, phase");
  phaseCurve_.pen = {0x0000FF, PS_DOT, 1};
  phaseGroup_.yMin = -180;
  phaseGroup_.yMax = 180;
  phaseGroup_.Add(&phaseCurve_);
}

// Defined here, where TPlotXY is a complete type, as unique_ptr needs that to delete the plot.
ResponseMiniPlot::~ResponseMiniPlot() = default;

void ResponseMiniPlot::DrawInside(Canvas& canvas, const TComponentBase& block) {
  if (!block.owner || !block.owner->Settings().activeRange) return;
  const TGenSettings& st = block.owner->Settings();
  const double fLow = st.activeRange->fLow, fHigh = st.activeRange->fHigh;
  const int n = GetFreqPointCount(), step = GetFreqStep();
  // Finds the last grid points below each end of the range. With points at 10, 20, 40 and 80 Hz
  // and a range of 30 to 70 Hz, from is 1 and to is 2.
  int from = 0, to = n;
  for (int i = 0; i < n; i += step) {
    if (st.f[static_cast<std::size_t>(i)] < fLow) from = i;
    if (st.f[static_cast<std::size_t>(i)] < fHigh) to = i;
  }
  magGroup_.AutoRange(from, to);
  magGroup_.yMin -= 1;
  // Set again at each draw, as the plot only points at the frequencies held by the settings.
  plot_->x = st.f.data();
  plot_->xMin = fLow;
  plot_->xMax = fHigh;
  const GridRect& b = block.bounds;
  ViewPlotDevice view(canvas, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1});
  canvas.save();
  plot_->DrawToBitmap(view);
  view.End();
  // The plot outlives the local view, so the pointer must not be left behind.
  plot_->canvas = nullptr;
  canvas.restore();
}

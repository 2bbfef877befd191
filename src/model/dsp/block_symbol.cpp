#include "block_symbol.h"

#include "core/components/label_draw.h"

#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/plot/curve.h"
#include "core/plot/plot_xy.h"
#include "core/plot/view_plot_device.h"
#include "core/settings/gen_settings.h"
#include "core/settings/range_settings.h"

namespace {

constexpr int kLineHeight = 14;
constexpr int kValueRight = 70;
constexpr int kUnitLeft = 75;
constexpr int kTextWidth = 100;

}  // namespace

void SetUpResponseMiniPlot(TCurve& magCurve, TCurve& phaseCurve, TCurves& magGroup, TCurves& phaseGroup,
                           std::unique_ptr<TPlotXY>& plot, const double* magnitude, const double* phase) {
  magCurve = TCurve(magnitude, "Total SPL, mag");
  magCurve.pen = {0xFF0000, PS_SOLID, 2};
  phaseCurve = TCurve(phase, "Total SPL, phase");
  phaseCurve.pen = {0x0000FF, PS_DOT, 1};
  magGroup.unit = "dB";
  magGroup.layer = 2;
  magGroup.Add(&magCurve);
  phaseGroup.unit = "deg";
  phaseGroup.layer = 1;
  phaseGroup.yMin = -180;
  phaseGroup.yMax = 180;
  phaseGroup.Add(&phaseCurve);
  plot = std::make_unique<TPlotXY>(240 * 6, 200 * 6);
  plot->groups[0] = &magGroup;
  plot->groups[1] = &phaseGroup;
  plot->showLegend = false;
}

void DrawBlockFrame(Canvas& canvas, const TComponentBase& block, bool editMode) {
  canvas.save();
  canvas.setPen({editMode ? COLOR_BLACK : 0xC0C0C0, PS_SOLID, 1});
  canvas.setBrush(COLOR_WHITE, false);
  canvas.rectangle({block.bounds.left, block.bounds.top, block.bounds.right, block.bounds.bottom});
  canvas.restore();
}

void DrawBlockMiniPlot(Canvas& canvas, const TComponentBase& block, TPlotXY& plot, TCurves& magGroup,
                       const CanvasRect& inset) {
  if (!block.owner || !block.owner->Settings().activeRange) return;
  const TGenSettings& st = block.owner->Settings();
  const double fLow = st.activeRange->fLow, fHigh = st.activeRange->fHigh;
  const int n = GetFreqPointCount(), step = GetFreqStep();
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
  plot.canvas = nullptr;
  canvas.restore();
}

void DrawBlockValueLines(Canvas& canvas, TComponentBase& block, const std::vector<GsDrawLine>& lines) {
  const int g = block.gridScale;
  const GridPoint t0 = block.GetLabelPos(0);
  const GridPoint t1 = block.GetLabelPos(1);
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  canvas.textOut(t0.x * g, t0.y * g, block.nickName);
  const int x = t1.x * g;
  int y = t1.y * g;
  for (const GsDrawLine& line : lines) {
    canvas.setFont(ComponentLabelFont());
    canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
    canvas.textOut(x, y, line.name);
    if (!line.value.empty()) {
      canvas.setFont(ComponentLabelFont(line.bold));
      canvas.setTextAlign(Canvas::AlignRight, Canvas::AlignTop);
      canvas.textOut(x + kValueRight, y, line.value);
    }
    if (!line.unit.empty()) {
      canvas.setFont(ComponentLabelFont());
      canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
      canvas.textOut(x + kUnitLeft, y, line.unit);
    }
    y += kLineHeight;
  }
  block.labelRect = {x, t1.y * g, x + kTextWidth, y};
  canvas.restore();
}

/*
 * Builds one plot for each graph page and connects the plots to a design. The constructor wires
 * units, layers and axis groups once. AttachSettings, AttachBoxes and Apply then aim the plots at
 * the design's grid, boxes and curves, and Detach lets go of curves, boxes and settings-owned
 * groups. The time and polar pages are handled apart throughout, because their groups live in the
 * design's settings and not in groups_.
 */
#include "graph_plots.h"

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "graph_pages.h"
#include "plot_polar.h"
#include "plot_xy.h"

namespace {

constexpr int kLeftLayer = 2;
constexpr int kRightLayer = 1;

void Fill(TCurves& target, const GraphGroup& source) {
  target.Clear();
  for (TCurve* c : source.curves) target.Add(c);
  if (source.hasRange) {
    target.yMin = source.yMin;
    target.yMax = source.yMax;
  }
}

}  // namespace

GraphPlots::GraphPlots() {
  for (int p = 0; p < GP_COUNT; ++p) {
    if (p == GP_POLAR) {
      plots_[p] = std::make_unique<TPlotPolar>(kLogicalWidth, kLogicalHeight);
      continue;
    }
    plots_[p] = std::make_unique<TPlotXY>(kLogicalWidth, kLogicalHeight);
    TPlotXYBase& plot = *plots_[p];
    if (p == GP_TIME) {
      plot.xUnit = "ms";
      plot.logX = false;
      continue;
    }
    plot.xUnit = "Hz";
    const GraphPageInfo& units = kGraphPageTable[p];
    groups_[p][0].layer = kLeftLayer;
    groups_[p][0].unit = units.leftUnit;
    plot.groups[0] = &groups_[p][0];
    // With no right unit the right group is not wired, and Apply then passes over it even if the
    // assignment holds curves for it.
    if (units.rightUnit) {
      groups_[p][1].layer = kRightLayer;
      groups_[p][1].unit = units.rightUnit;
      plot.groups[1] = &groups_[p][1];
    }
  }
}

void GraphPlots::AttachSettings(TGenFilter& design) {
  TGenSettings& s = *design.settings;
  const bool logF = s.activeRange ? s.activeRange->logFScale : true;
  for (int p = 0; p < GP_COUNT; ++p) {
    TPlotXYBase& plot = *plots_[p];
    if (p != GP_TIME && p != GP_POLAR) {
      // A borrowed pointer into the settings' grid: if that storage moves, this must run again
      // before the next drawing.
      plot.x = s.f.data();
      plot.logX = logF;
    }
    plot.showLegend = s.showLegends;
    plot.showText = s.showCallouts;
  }
}

void GraphPlots::AttachBoxes(TGenFilter& design) {
  for (int p = 0; p < GP_COUNT; ++p) {
    TPlotXYBase& plot = *plots_[p];
    plot.legendBox = &design.legend[p];
    plot.textBox = &design.callout[p];
    plot.text = &design.callOutText[p];
  }
  attached_ = &design;
}

void GraphPlots::Detach() {
  for (int p = 0; p < GP_COUNT; ++p) {
    TPlotXYBase& plot = *plots_[p];
    for (TCurves& g : groups_[p]) g.Clear();
    plot.UseOwnBoxes();
    // Only these two pages point into the settings. The others must keep their groups, since
    // nothing after the constructor wires them again.
    if (p == GP_TIME || p == GP_POLAR) plot.groups[0] = nullptr;
  }
  attached_ = nullptr;
}

void GraphPlots::Apply(TGenFilter& design, const GraphAssignment& assignment) {
  TGenSettings& s = *design.settings;
  for (int p = 0; p < GP_COUNT; ++p) {
    TPlotXYBase& plot = *plots_[p];
    const GraphPageContent& content = assignment.pages[p];
    if (p == GP_TIME) {
      s.timedomainSettings.AttachCurves(plot);
      continue;
    }
    if (p == GP_POLAR) {
      TCurves& polar = s.polarSettings.curves;
      // The polar range is copied without asking hasRange, unlike in Fill.
      polar.yMin = content.groups[0].yMin;
      polar.yMax = content.groups[0].yMax;
      plot.groups[0] = &polar;
      plot.x = content.abscissa;
      continue;
    }
    // Only the two axis groups are passed on; the assignment's third group, without an axis, is
    // not read here.
    for (int k = 0; k < 2; ++k) {
      if (plot.groups[k]) Fill(groups_[p][k], content.groups[k]);
    }
    if (content.hasXRange) {
      plot.xMin = content.xMin;
      plot.xMax = content.xMax;
    }
    plot.logY = content.groups[0].logScale;
  }
}

// The page must be below GP_COUNT: the polar map's index, kGraphMapPage, has no plot here.
bool GraphPlots::HasCurve(int page) const {
  const TCurves* left = plots_[page]->groups[0];
  return left && left->curves[0] != nullptr;
}

#pragma once
#include <array>
#include <memory>

#include "curve.h"
#include "graph_assignment.h"
#include "plot_xy_base.h"

class TGenFilter;

// The sixteen plots of the graph pages with the curve groups they show: page
// 13 is a polar plot, the others XY plots of 961 x 691 logical units. The
// graph window and the render harness both draw through one of these.
class GraphPlots {
 public:
  static constexpr int kLogicalWidth = 961;
  static constexpr int kLogicalHeight = 691;

  // Builds the plots with the units and layers of every page.
  GraphPlots();

  TPlotXYBase& plot(int page) { return *plots_[page]; }
  const TPlotXYBase& plot(int page) const { return *plots_[page]; }

  // The settings' part: the frequency grid as abscissa of the frequency
  // pages, legend and callout switches, log x from the range's spacing.
  void AttachSettings(TGenFilter& design);
  // The design's part of every page: legend box, callout box and callout
  // text point at the design's storage for the page.
  void AttachBoxes(TGenFilter& design);
  // Curves and ranges of the design's graph assignment on every page; the
  // time and polar pages take their groups from the settings.
  void Apply(TGenFilter& design, const GraphAssignment& assignment);

  // True when the first slot of the page's left group is set (the pages
  // that are only shown then).
  bool HasCurve(int page) const;

  // The design whose storage the plots point into, or null: its deletion
  // must be followed by Detach().
  const TGenFilter* attached() const { return attached_; }
  void Detach();

 private:
  std::array<std::unique_ptr<TPlotXYBase>, GP_COUNT> plots_;
  // Left (layer 2) and right (layer 1) groups of the XY pages.
  std::array<std::array<TCurves, 2>, GP_COUNT> groups_;
  TGenFilter* attached_ = nullptr;
};

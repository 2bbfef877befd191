#pragma once
#include <vector>

#include "core/plot/curve.h"
#include "core/plot_view.h"
#include "core/plot/plot_xy.h"
#include "../main_window/posted_code_recorder.h"
#include "shell/graph/plot_editors.h"

// A 961 x 691 plot of one flat 70 dB curve over 100 points, shown in a
// PlotView with the plot editors installed: what the tests click to open an
// editor through the view's hooks. Codes the editors post go to recorder.
struct EditorHookPlot {
  EditorHookPlot() {
    for (int i = 0; i < 100; ++i) freq[static_cast<std::size_t>(i)] = 20.0 + 200.0 * i;
    curve.nPoints = 100;
    left.Add(&curve);
    left.yMin = 40;
    left.yMax = 100;
    plot.groups[0] = &left;
    plot.x = freq.data();
    view.resize(961, 691);
    view.setPlot(&plot);
    InstallPlotEditors(view, &recorder);
  }
  EditorHookPlot(const EditorHookPlot&) = delete;
  EditorHookPlot& operator=(const EditorHookPlot&) = delete;

  std::vector<double> freq = std::vector<double>(100);
  std::vector<double> level = std::vector<double>(100, 70.0);
  TCurve curve{level.data(), "curve"};
  TCurves left;
  TPlotXY plot{961, 691};
  PlotView view;
  PostedCodeRecorder recorder;
};

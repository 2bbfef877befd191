// graph_redraw: a graph refresh as the main window runs it after every
// change (the design's graph assignment applied to the plots) plus the
// drawing of the active page: ten curves of 1000 points (the voltage page
// with ten probes) into a 900 x 600 image. Target: at most 15 ms.
#include <benchmark/benchmark.h>

#include <QImage>

#include "core/plot/graph_plots.h"
#include "core/plot_target.h"
#include "series_rc_design.h"

namespace {

void BM_GraphRedraw(benchmark::State& state) {
  SeriesRcDesign loaded;
  TGenFilter& design = *loaded.design;
  // Ten probes between the two live nodes and ground.
  for (int k = 0; k < TGenSettings::kProbes; ++k) {
    auto& probe = design.settings->voltageSettings[static_cast<std::size_t>(k)];
    probe.n1 = 1 + k % 2;
    probe.n2 = 0;
    probe.show = true;
  }
  design.Simulate(true);

  GraphPlots plots;
  plots.AttachSettings(design);
  plots.AttachBoxes(design);
  QImage image(900, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    plots.Apply(design, design.UpdateGraphs());
    image.fill(Qt::white);
    DrawPlotToImage(plots.plot(GP_VOLTAGE), image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["curves"] = plots.plot(GP_VOLTAGE).CountLegendEntries();
}
BENCHMARK(BM_GraphRedraw)->Name("graph_redraw")->Unit(benchmark::kMillisecond);

}  // namespace

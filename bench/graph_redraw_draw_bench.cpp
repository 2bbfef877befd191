// graph_redraw: a graph refresh as the main window runs it after every
// change (the design's graph assignment applied to the plots) plus the
// drawing of the active page: ten curves of 1000 points (the voltage page
// with ten probes) into a 900 x 600 image. Target: at most 15 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <sstream>
#include <string>

#include "core/app_paths.h"
#include "core/gen_filter.h"
#include "core/gen_settings.h"
#include "core/graph_plots.h"
#include "core/headless_context.h"
#include "core/plot_target.h"
#include "core/program_values.h"
#include "core/project_file.h"

namespace {

class QuietPrompter : public Prompter {
 public:
  void warning(const std::string&, const std::string&) override {}
  Answer question(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }
};

// A generator into 8 ohm in series with 10 uF to ground, 1000 points.
constexpr const char* kRedrawDesign = R"(GenFilter
{
 GenSettings
 {
  numSetting=0
  {
  RangeSettings0
  {
   fLow=2.000000000e+01
   fHigh=2.000000000e+04
   fLowW=2.000000000e+01
   fHighW=2.000000000e+04
   nPoint=1000
   logFScale=1
  }
 }
 editMode=0
 Component 40
 {
  pt[0]=10 14
  pt[1]=-4 0
  page=0
  {
   combineZ=1
   {
    val=1.000000000e+00
   }
  }
 }
 Component 21
 {
  pt[0]=14 10
  pt[1]=-4 0
  pt[2]=4 0
  num=1
  page=0
  rot=0
  {
   val=8.000000000e+00
  }
 }
 Component 23
 {
  pt[0]=18 14
  pt[1]=-4 0
  pt[2]=4 0
  num=1
  page=0
  rot=1
  {
   val=1.000000000e-05
  }
 }
 Component 3
 {
  pt[0]=18 22
  pt[1]=-4 0
  page=0
  {
  }
 }
}
)";

void BM_GraphRedraw(benchmark::State& state) {
  QuietPrompter prompter;
  HeadlessContext context(AppPaths("/tmp", "/tmp", "/tmp"), prompter);
  std::istringstream in(kRedrawDesign);
  auto designs = ReadProjectStream(in, context, "/tmp/");
  TGenFilter& design = *designs.front();
  SetFreqPointCount(design.settings->activeRange->nPoint);
  SetFreqStep(1);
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

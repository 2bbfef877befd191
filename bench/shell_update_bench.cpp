// The main window's update protocol against the simulation it runs, and the
// polar map's own cost per cell.
//
// shell_update_27 (code 27 through the dispatcher: solve, totals, graph
// assignment) is compared with shell_direct_27 (the same three calls made
// directly); shell_update_31 (with the components' precompute) with
// shell_direct_simulate (TGenFilter::Simulate and the graph assignment). The
// dispatcher's share is the difference.
//
// polar_map_compute sums three contributors whose responses are ready-made,
// so its time per cell (angle x point, reported as items) is the map's own
// work beyond the contributors'.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/document/update_codes.h"
#include "series_rc_design.h"
#include "shell/polar_map_compute.h"
#include "shell/update_dispatcher.h"

namespace {

using Fixture = SeriesRcDesign;

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

class BenchHooks : public DesignUpdateHooks {
 public:
  explicit BenchHooks(TGenFilter& design) : design_(design) {}
  TGenFilter* currentDesign() override { return &design_; }

 private:
  TGenFilter& design_;
};

void BM_ShellUpdate27(benchmark::State& state) {
  Fixture& f = Shared();
  BenchHooks hooks(*f.design);
  UpdateDispatcher dispatcher(hooks);
  for (auto _ : state) dispatcher.handle(UPD_RESIMULATE_REDRAW);
  benchmark::DoNotOptimize(f.design->zMag[0]);
}
BENCHMARK(BM_ShellUpdate27)->Name("shell_update_27");

void BM_Direct27(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    SetFreqPointCount(f.design->settings->activeRange->nPoint);
    f.design->SolveNetwork(0);
    f.design->ComputeTotals();
    benchmark::DoNotOptimize(f.design->UpdateGraphs());
  }
}
BENCHMARK(BM_Direct27)->Name("shell_direct_27");

void BM_ShellUpdate31(benchmark::State& state) {
  Fixture& f = Shared();
  BenchHooks hooks(*f.design);
  UpdateDispatcher dispatcher(hooks);
  for (auto _ : state) dispatcher.handle(UPD_ALL);
  benchmark::DoNotOptimize(f.design->zMag[0]);
}
BENCHMARK(BM_ShellUpdate31)->Name("shell_update_31");

void BM_DirectSimulate(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    SetFreqPointCount(f.design->settings->activeRange->nPoint);
    f.design->Simulate();
    benchmark::DoNotOptimize(f.design->UpdateGraphs());
  }
}
BENCHMARK(BM_DirectSimulate)->Name("shell_direct_simulate");

// Three contributors whose responses exist already: what remains is the
// map's summing and level per cell.
class ReadyMadeSources : public PolarMapSources {
 public:
  ReadyMadeSources() {
    for (auto& r : responses) {
      r.resize(TPolarMap::kPoints);
      for (int i = 0; i < TPolarMap::kPoints; ++i) r[i] = TComplex(1.0 + 0.001 * i, 0.5 - 0.0002 * i);
    }
  }
  void Collect(double, double, const Add& add) override {
    for (const auto& r : responses) add(r.data());
  }
  std::vector<TComplex> responses[3];
};

void BM_PolarMapCompute(benchmark::State& state) {
  Fixture& f = Shared();
  SetFreqPointCount(TPolarMap::kPoints);
  SetFreqStep(1);
  std::vector<double> grid(TPolarMap::kPoints);
  for (int i = 0; i < TPolarMap::kPoints; ++i) grid[i] = 20.0 * std::pow(1000.0, i / 999.0);
  ReadyMadeSources sources;
  TPolarMap map;
  const PolarMapGrid g{grid.data(), TPolarMap::kPoints, 20, 20000};
  for (auto _ : state) ComputePolarMap(map, true, g, sources, f.context);
  state.SetItemsProcessed(state.iterations() * TPolarMap::kRows * TPolarMap::kPoints);
}
BENCHMARK(BM_PolarMapCompute)->Name("polar_map_compute")->Unit(benchmark::kMillisecond);

}  // namespace

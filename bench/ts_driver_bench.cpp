// The T/S driver's per-frequency preparation, with every optional model on
// (semi-inductance, eddy-current branch, four-parameter creep): ns per grid
// point is the time over range(0).
#include <benchmark/benchmark.h>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include <filesystem>

#include "bench_scratch.h"
#include "core/document/app_paths.h"
#include "core/document/headless_context.h"
#include "core/document/prompter.h"
#include "core/document/program_values.h"
#include "loudspeaker/drivers/ts_driver_component.h"

namespace {

// Times Compute of a single driver that sits in its own design. Design, grid and parameters are
// set up once outside the loop, so each iteration repeats the same work on unchanged inputs.
void BM_TSDriverCompute(benchmark::State& state) {
  const std::string dir = BenchScratchDir() + "/ts_driver";
  std::filesystem::create_directories(dir);
  StreamPrompter prompter;
  HeadlessContext context(AppPaths(dir, dir, dir), prompter);
  TGenFilter design(context, false);
  // The point count has to be set before the grid is built, and s is fetched further down so that
  // it points at the finished grid.
  design.Settings().activeRange->nPoint = static_cast<int>(state.range(0));
  design.Settings().BuildFrequencyGrid();
  auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
  design.components.Append(driver);
  TTSSpeaker& u = driver->unit();
  u.P(TTSSpeaker::kKe).val = 0.005;
  u.P(TTSSpeaker::kLe).val = 0.0003;
  u.P(TTSSpeaker::kReb).val = 3;
  u.P(TTSSpeaker::kLeb).val = 0.0002;
  u.creepModel = 4;
  const TComplex* s = design.Settings().s.data();
  for (auto _ : state) {
    driver->Compute(s);
    benchmark::DoNotOptimize(driver->Zm.data());
  }
  // Counts grid points as items: 200 iterations at range(0) = 1000 report 200,000 items, so the
  // inverse of the item rate is the time per point.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TSDriverCompute)->Arg(1000);

}  // namespace

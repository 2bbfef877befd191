// The optimizer's pass and the tolerance analysis' corner on the benchmark
// crossover, each against the simulation work it repeats:
//   eval_over_solve     time per evaluation of a pass (part recompute, the
//                       response and the error) / time of SolveNetwork(0) +
//                       ComputeTotals at the same FreqStep in quick mode;
//   step_over_simulate  time per tolerance step / time of one Simulate.
// Both reference times are measured in the same run, alternating with the
// work, and the median of the rounds is taken.
//
// Not timed: on passive40, passes 2-20 and tolerance steps 2-20 must make no
// heap allocation and rebuild no network (counters allocations_2_20 and
// rebuilds_2_20; the benchmark reports an error otherwise).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_scratch.h"
#include "core/components/component_array.h"
#include "core/components/passive_component.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "core/support/random.h"
#include "tools/optimizer/net_opt_objective.h"
#include "tools/optimizer/net_opt_search.h"
#include "tools/optimizer/net_opt_source.h"
#include "tools/tolerance/tol_analysis.h"

namespace {

using Clock = std::chrono::steady_clock;

// A headless program whose optimizer window shows: marked parts take part.
struct PrompterHolder {
  StreamPrompter streamPrompter;
};
class ToolsContext : private PrompterHolder, public HeadlessContext {
 public:
  explicit ToolsContext(const std::filesystem::path& dir)
      : HeadlessContext(AppPaths(dir.string(), dir.string(), dir.string()), streamPrompter) {}
  bool optimizerVisible() const override { return true; }
  // Every network rebuild rebinds the settings dialog: the count of rebuilds.
  void rebindSettingsDialog() override { ++rebuilds; }
  long rebuilds = 0;
};

ToolsContext& Context() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::path(BenchScratchDir()) / "tools";
    std::filesystem::create_directories(d);
    return d;
  }();
  static ToolsContext context(dir);
  return context;
}

std::unique_ptr<TGenFilter> Load(benchmark::State& state, const std::string& path) {
  ProjectReadResult read = ReadProjectFile(path, Context());
  if (read.designs.empty()) {
    state.SkipWithError((path + " could not be read").c_str());
    return nullptr;
  }
  std::unique_ptr<TGenFilter> design = std::move(read.designs[0]);
  design->editMode = false;
  SetFreqPointCount(design->Settings().activeRange->nPoint);
  SetFreqStep(1);
  design->Simulate(true);
  return design;
}

std::string BenchData(const char* name) { return (std::filesystem::path(QUENOR_BENCH_DATA) / name).string(); }
std::string XcheckData(const char* name) {
  return (std::filesystem::path(QUENOR_BENCH_DATA) / ".." / ".." / "tests" / "xcheck" / name).string();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds of one quiet solve and totals in quick mode at the current step.
double SolveSeconds(TGenFilter& design, int repeats) {
  SetQuickSimulation(true);
  const auto start = Clock::now();
  for (int k = 0; k < repeats; ++k) {
    design.SolveNetwork(0);
    design.ComputeTotals(true);
  }
  SetQuickSimulation(false);
  return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

// Runs step 1 uncounted, then steps 2-20 counting heap allocations and
// network rebuilds; puts both counts into the state and reports an error
// when either is not 0.
template <class Step>
void CheckStepsTwoToTwenty(benchmark::State& state, Step step) {
  step();
  const long rebuildsBefore = Context().rebuilds;
  const std::uint64_t allocationsBefore = HeapAllocationCount();
  for (int k = 2; k <= 20; ++k) step();
  const std::uint64_t allocations = HeapAllocationCount() - allocationsBefore;
  const long rebuilds = Context().rebuilds - rebuildsBefore;
  state.counters["allocations_2_20"] = static_cast<double>(allocations);
  state.counters["rebuilds_2_20"] = static_cast<double>(rebuilds);
  if (allocations != 0 || rebuilds != 0) {
    const std::string what = "steps 2-20: " + std::to_string(allocations) + " allocations, " +
                             std::to_string(rebuilds) + " network rebuilds";
    state.SkipWithError(what.c_str());
  }
}

void NetOptPass(benchmark::State& state, const std::string& path, bool markAll, bool fast) {
  auto design = Load(state, path);
  if (!design) return;
  if (markAll)
    for (TComponentBase* c : design->components.list(CL_RLC)) c->optM = true;
  NetOptSettings s;
  s.netOptTo = NetOptTarget::TransferFunction;
  s.lp = {.fc = 2000, .order = markAll ? 4 : 2, .align = kAlignButterworth};
  s.fast = fast;
  DesignResponseSource source(*design);
  NetOptObjective objective(source);
  TRandom random(1);
  NetOptSearch search(*design, objective, random);
  search.running = true;
  SetFreqStep(fast ? 5 : 1);
  objective.ComputeTarget(s);
  if (markAll) {
    CheckStepsTwoToTwenty(state, [&] { search.Iterate(s); });
    if (state.error_occurred()) return;
  }
  std::vector<double> ratios;
  long long passes = 0;
  for (auto _ : state) {
    const long long before = search.evaluations;
    const auto start = Clock::now();
    search.Iterate(s);
    const double pass = std::chrono::duration<double>(Clock::now() - start).count();
    ++passes;
    state.PauseTiming();
    const double evaluations = static_cast<double>(search.evaluations - before);
    if (evaluations > 0) ratios.push_back(pass / evaluations / SolveSeconds(*design, 3));
    state.ResumeTiming();
  }
  SetFreqStep(1);
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
  state.counters["evaluations/s"] =
      benchmark::Counter(static_cast<double>(search.evaluations), benchmark::Counter::kIsRate);
  if (!ratios.empty()) state.counters["eval_over_solve"] = Median(ratios);
}

void BM_NetOptPass_passive40_fast(benchmark::State& state) {
  NetOptPass(state, BenchData("passive40.kav"), true, true);
}
void BM_NetOptPass_passive40_full(benchmark::State& state) {
  NetOptPass(state, BenchData("passive40.kav"), true, false);
}
void BM_NetOptPass_opt_lc(benchmark::State& state) {
  NetOptPass(state, XcheckData("opt_lc.kav"), false, true);
}
BENCHMARK(BM_NetOptPass_passive40_fast)->Name("BM_NetOptPass/passive40/fast")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetOptPass_passive40_full)->Name("BM_NetOptPass/passive40/full")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetOptPass_opt_lc)->Name("BM_NetOptPass/opt_lc")->Unit(benchmark::kMillisecond);

// Forty toleranced parts: random corners, one per iteration.
void BM_ToleranceStep_passive40(benchmark::State& state) {
  auto design = Load(state, BenchData("passive40.kav"));
  if (!design) return;
  for (TComponentBase* c : design->components.list(CL_RLC))
    if (c->typeId == CT_RESISTOR || c->typeId == CT_INDUCTOR || c->typeId == CT_CAPACITOR)
      static_cast<TPassiveComponent*>(c)->current().tol.enable = true;
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(*design, random);
  CheckStepsTwoToTwenty(state, [&] { tol.Step(); });
  if (state.error_occurred()) {
    tol.Stop();
    return;
  }
  std::vector<double> ratios;
  long long corners = 0;
  for (auto _ : state) {
    if (tol.runIndex >= tol.runCount) {
      state.PauseTiming();
      tol.Stop();
      tol.Start(*design, random);
      state.ResumeTiming();
    }
    const auto start = Clock::now();
    tol.Step();
    const double step = std::chrono::duration<double>(Clock::now() - start).count();
    ++corners;
    state.PauseTiming();
    // One full simulation of the same design outside the run, for the ratio.
    design->toleranceRun = false;
    const auto simStart = Clock::now();
    design->Simulate(true);
    const double simulate = std::chrono::duration<double>(Clock::now() - simStart).count();
    design->toleranceRun = true;
    ratios.push_back(step / simulate);
    state.ResumeTiming();
  }
  tol.Stop();
  state.counters["items"] = static_cast<double>(tol.items().size());
  state.counters["corners/s"] = benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kIsRate);
  state.counters["step_over_simulate"] = Median(ratios);
}
BENCHMARK(BM_ToleranceStep_passive40)->Name("BM_ToleranceStep/passive40")->Unit(benchmark::kMicrosecond);

}  // namespace

// The cost of the simulation road: a whole Simulate of the benchmark
// crossover, of the same crossover driving T/S drivers in their boxes, and
// of ladders of growing size, the three steps apart, the level sweep, and a
// network rebuild of a large schematic. The counter per_point is the time
// of one grid point (every step included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "../tests/support/schematic_builder.h"
#include "alloc_counter.h"
#include "bench_scratch.h"
#include "simulate_file.h"
#include "core/circuit/admittance_matrices.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/headless_context.h"
#include "core/components/passive_component.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"

namespace {

std::string DataPath(const char* name) {
  return (std::filesystem::path(QUENOR_BENCH_DATA) / name).string();
}

class BenchContext {
 public:
  BenchContext()
      : dir_(std::filesystem::path(BenchScratchDir()) / "simulate"), context_(MakePaths(dir_), prompter_) {}
  AppContext& get() { return context_; }

 private:
  static AppPaths MakePaths(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    return AppPaths(dir.string(), dir.string(), dir.string());
  }
  std::filesystem::path dir_;
  StreamPrompter prompter_;
  HeadlessContext context_;
};

BenchContext& Context() {
  static BenchContext context;
  return context;
}

// Design `index` of a project file as the program reads it, ready to
// simulate.
std::unique_ptr<TGenFilter> LoadDesignFile(benchmark::State& state, const std::string& path,
                                           std::size_t index = 0) {
  ProjectReadResult read = ReadProjectFile(path, Context().get());
  if (read.designs.size() <= index) {
    state.SkipWithError((path + " could not be read").c_str());
    return nullptr;
  }
  std::unique_ptr<TGenFilter> design = std::move(read.designs[index]);
  SetFreqPointCount(design->Settings().activeRange->nPoint);
  SetFreqStep(1);
  design->Simulate(true);
  return design;
}

// The same for a file of the benchmark data.
std::unique_ptr<TGenFilter> LoadDesign(benchmark::State& state, const char* file,
                                       std::size_t index = 0) {
  return LoadDesignFile(state, DataPath(file), index);
}

// The benchmark crossover.
std::unique_ptr<TGenFilter> LoadPassive40(benchmark::State& state) {
  return LoadDesign(state, "passive40.kav");
}

// An LC ladder of n sections (series L with ri, shunt C with esr) from the
// generator into 8 ohm: n + 1 nodes.
std::unique_ptr<TGenFilter> Ladder(int sections) {
  auto design = std::make_unique<TGenFilter>(Context().get(), false);
  design->editMode = false;
  auto& range = *design->Settings().activeRange;
  range.nPoint = 1000;
  range.fLowW = 20;
  range.fHighW = 20000;
  design->Settings().BuildFrequencyGrid();
  DrawLadder(*design, sections);
  SetFreqPointCount(1000);
  SetFreqStep(1);
  design->Simulate(true);
  return design;
}

void CountPoints(benchmark::State& state) {
  state.counters["per_point"] = benchmark::Counter(
      GetFreqPointCount(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Simulate_passive40(benchmark::State& state) {
  auto design = LoadPassive40(state);
  if (!design) return;
  for (auto _ : state) design->Simulate(true);
  CountPoints(state);
}
BENCHMARK(BM_Simulate_passive40)->Name("BM_Simulate/passive40")->Unit(benchmark::kMicrosecond);

// The same crossover of single resistors, coils and capacitors, whose
// ngspice twin solves the same nodes.
void BM_Simulate_passive_plain(benchmark::State& state) {
  auto design = LoadDesign(state, "passive_plain.kav");
  if (!design) return;
  for (auto _ : state) design->Simulate(true);
  CountPoints(state);
}
BENCHMARK(BM_Simulate_passive_plain)
    ->Name("BM_Simulate/passive_plain")
    ->Unit(benchmark::kMicrosecond);

// The same, each Simulate the first after the network is built (not
// timed): the solver records every plan of the sweep, which later sweeps
// take up again.
void BM_SimulateFirstSweep_passive_plain(benchmark::State& state) {
  auto design = LoadDesign(state, "passive_plain.kav");
  if (!design) return;
  for (auto _ : state) {
    state.PauseTiming();
    design->RebuildNetwork();
    state.ResumeTiming();
    design->Simulate(true);
  }
  CountPoints(state);
}
BENCHMARK(BM_SimulateFirstSweep_passive_plain)
    ->Name("BM_SimulateFirstSweep/passive_plain")
    ->Unit(benchmark::kMicrosecond);

// The crossover driving a vented woofer and a closed tweeter: two T/S
// drivers, two boxes, a port and three radiation elements.
void BM_Simulate_vented_twoway(benchmark::State& state) {
  auto design = LoadDesign(state, "vented_twoway.kav");
  if (!design) return;
  for (auto _ : state) design->Simulate(true);
  CountPoints(state);
  state.counters["nodes"] = design->nodes->GetMaxNode();
}
BENCHMARK(BM_Simulate_vented_twoway)
    ->Name("BM_Simulate/vented_twoway")
    ->Unit(benchmark::kMicrosecond);

// A two-way active crossover of two DCX2496 channels ("L-R 24" at
// 1980 Hz) summed into 8 ohm: the processor responses on the solver's road.
void BM_Simulate_dcx_2way(benchmark::State& state) {
  auto design = LoadDesign(state, "dcx_2way.kav");
  if (!design) return;
  for (auto _ : state) design->Simulate(true);
  CountPoints(state);
}
BENCHMARK(BM_Simulate_dcx_2way)->Name("BM_Simulate/dcx_2way")->Unit(benchmark::kMicrosecond);

// An exponential horn driven at its throat and radiating through a
// radiation element (the cross-checks' horn_exp), one listening position.
void BM_Simulate_horn_exp(benchmark::State& state) {
  auto design = LoadDesign(state, "horn_exp.kav");
  if (!design) return;
  design->Settings().overlaySettings[0].show = true;
  design->Settings().overlaySettings[0].phiX = 30;
  for (auto _ : state) design->Simulate(true);
  CountPoints(state);
}
BENCHMARK(BM_Simulate_horn_exp)->Name("BM_Simulate/horn_exp")->Unit(benchmark::kMicrosecond);

// The level sweep of the vented two-way with a passive radiator added:
// Bl(x) and Cms(x) tables, port compression and radiator stiffening, swept
// per point (nonLinMod 2). range(0) is the number of passes: 1 runs the same
// design without the sweep, 10 with it. The counter allocs is the heap
// allocations of one Simulate once warmed up: the passes reuse the matrices
// and arrays they were given, so the sweep adds none.
void BM_PowerSweep(benchmark::State& state) {
  auto design = LoadDesign(state, "vented_twoway.kav", 1);
  if (!design) return;
  design->Settings().nonLinMod = state.range(0) > 1 ? 2 : 0;
  design->Simulate(true);
  const auto* matrices = design->matrices.get();
  const std::uint64_t before = HeapAllocationCount();
  design->Simulate(true);
  const std::uint64_t allocations = HeapAllocationCount() - before;
  for (auto _ : state) design->Simulate(true);
  if (design->matrices.get() != matrices) state.SkipWithError("the network was rebuilt");
  CountPoints(state);
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_PowerSweep)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_Simulate_ladder(benchmark::State& state) {
  auto design = Ladder(static_cast<int>(state.range(0)));
  for (auto _ : state) design->Simulate(true);
  CountPoints(state);
  state.counters["nodes"] = design->nodes->GetMaxNode();
}
BENCHMARK(BM_Simulate_ladder)
    ->Name("BM_Simulate/ladder")
    ->Arg(10)
    ->Arg(40)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// The three steps apart, for the crossovers and for the loudspeaker design:
// BM_ComputeComponents/<design>, BM_SolveNetwork/<design>,
// BM_ComputeTotals/<design>; BM_SolveNetworkFull/<design> solves with the
// full elimination at every point instead of replaying the recorded one
// (the same bits). BM_ComputeComponents keeps what the passive parts
// computed before (values and grid unchanged), as a repeated Simulate
// does; BM_ComputeComponentsAnew computes every part as after a change.
void BM_Step(benchmark::State& state, std::string file, void (*step)(TGenFilter&), bool replay) {
  auto design = LoadDesign(state, file.c_str());
  if (!design) return;
  design->matrices->SetReplay(replay);
  for (auto _ : state) step(*design);
  CountPoints(state);
  // The share of point solves that ran the full elimination.
  double full = 0, all = 0;
  for (int k = 0; k < design->matrices->count(); ++k) {
    const TSparseLU& lu = design->matrices->matrix(k).sparseLU();
    full += lu.decompositions();
    all += lu.decompositions() + lu.replays();
  }
  state.counters["full_share"] = all > 0 ? full / all : 0;
}

const bool kStepsRegistered = [] {
  using Step = void (*)(TGenFilter&);
  const std::tuple<const char*, Step, bool> steps[] = {
      {"BM_ComputeComponents", [](TGenFilter& d) { d.ComputeComponents(); }, true},
      {"BM_ComputeComponentsAnew",
       [](TGenFilter& d) {
         d.ForgetComputedValues();
         d.ComputeComponents();
       },
       true},
      {"BM_SolveNetwork", [](TGenFilter& d) { d.SolveNetwork(0); }, true},
      {"BM_SolveNetworkFull", [](TGenFilter& d) { d.SolveNetwork(0); }, false},
      {"BM_ComputeTotals", [](TGenFilter& d) { d.ComputeTotals(true); }, true}};
  for (const auto& [name, step, replay] : steps) {
    for (const std::string design : {"passive40", "passive_plain", "vented_twoway"}) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + design).c_str(), BM_Step,
                                   design + ".kav", step, replay)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

// A schematic of n components: rows of 30 resistors that meet pin to pin,
// each row fed from connector 1 (which meets the generator) and grounded at
// its end; 38 rows to a page.
std::unique_ptr<TGenFilter> ResistorRows(int components) {
  auto design = std::make_unique<TGenFilter>(Context().get(), false);
  design->editMode = false;
  int count = 0;
  auto place = [&](int type, int page, int x, int y, int rot) {
    TComponentBase* c = CreateComponent(type, design.get());
    if (!c) return c;
    ++count;
    c->page = page;
    c->rot = rot;
    c->pt[0] = {x, y};
    c->UpdateGeometry();
    design->components.Append(c);
    return c;
  };
  place(CT_GENERATOR, 0, 4, 192, 1);                            // pin at (4, 188)
  if (TComponentBase* c = place(CT_CONNECTOR, 0, 8, 188, 0)) c->num = 1;  // pin at (4, 188)
  for (int row = 0; count + 3 <= components; ++row) {
    const int page = row / 38;
    const int y = 4 + 5 * (row % 38);
    if (TComponentBase* c = place(CT_CONNECTOR, page, 4, y, 2)) c->num = 1;  // pin at (8, y)
    int x = 12;
    for (int k = 0; k < 30 && count + 2 <= components; ++k, x += 8) place(CT_RESISTOR, page, x, y, 0);
    place(CT_GND, page, x - 4, y + 4, 1);  // pin on the last resistor's pin 2
  }
  return design;
}

void BM_RebuildNetwork(benchmark::State& state) {
  auto design = ResistorRows(static_cast<int>(state.range(0)));
  design->RebuildNetwork();
  state.counters["components"] = design->components.count(CL_ALL);
  state.counters["nodes"] = design->nodes->GetMaxNode();
  for (auto _ : state) design->RebuildNetwork();
}
BENCHMARK(BM_RebuildNetwork)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

void RegisterSimulateFile(const std::string& path) {
  benchmark::RegisterBenchmark("BM_Simulate/design", [path](benchmark::State& state) {
    auto design = LoadDesignFile(state, path);
    if (!design) return;
    for (auto _ : state) design->Simulate(true);
    CountPoints(state);
    state.counters["points"] = GetFreqPointCount();
    state.counters["nodes"] = design->nodes->GetMaxNode();
  })->Unit(benchmark::kMicrosecond);
}

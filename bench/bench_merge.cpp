// The merge tool: reading a measurement, summing calculator items and
// merging, each against a floor doing the same arithmetic by hand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/document/app_paths.h"
#include "core/document/headless_context.h"
#include "core/document/prompter.h"
#include "core/document/number_text.h"
#include "tools/merge/lumo_tool.h"
#include "core/support/angles.h"

namespace {

// A measurement file of `lines` lines over 10 Hz..24 kHz, written once per
// size, in the same dialect as the measured-curve benchmark's file.
std::string MeasurementFile(int lines) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quenor_bench_merge_" + std::to_string(lines) + ".frd"))
                               .string();
  if (!std::filesystem::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    for (int k = 0; k < lines; ++k) {
      const double f = 10 * std::pow(2400.0, k / (lines - 1.0));
      out << FmtE(f) << '\t' << FmtE(80 + 5 * std::sin(k * 0.01)) << '\t'
          << FmtE(std::fmod(k * 0.7, 340) - 170) << "\r\n";
    }
  }
  return path;
}

struct Session {
  StreamPrompter prompter;
  HeadlessContext context{AppPaths::FromEnvironment("."), prompter};
  LumoTool tool{context};
};

void BM_MergeLoadFile(benchmark::State& state) {
  Session s;
  const std::string path = MeasurementFile(static_cast<int>(state.range(0)));
  TMergeData item(s.tool.settings);
  item.name = path;
  for (auto _ : state) {
    item.LoadFile();
    benchmark::DoNotOptimize(item.data.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));  // per file line
}
BENCHMARK(BM_MergeLoadFile)->Arg(501)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Per grid point and item: one complex gain, one e^(-j2πfτ), one add.
void BM_MergeFloorSum(benchmark::State& state) {
  Session s;
  const int n = s.tool.settings.n();
  const double* f = s.tool.settings.f();
  std::vector<TComplex> data(n, TComplex(1, 0.1)), total(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      const double a = -2 * kPiRounded * f[i] * 1e-4;
      total[i] += data[i] * 0.7 * TComplex(std::cos(a), std::sin(a));
    }
    benchmark::DoNotOptimize(total.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MergeFloorSum)->Name("BM_MergeFloor/sum");

// Per grid point: one scaled, delayed copy.
void BM_MergeFloorMerge(benchmark::State& state) {
  Session s;
  const int n = s.tool.settings.n();
  const double* f = s.tool.settings.f();
  std::vector<TComplex> data(n, TComplex(1, 0.1)), out(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      const double a = -kTwoPiRounded * f[i] * 1e-4;
      out[i] = data[i] * 0.5 * TComplex(std::cos(a), std::sin(a));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MergeFloorMerge)->Name("BM_MergeFloor/merge");

void AddFlatItems(LumoTool& tool, int count, int model) {
  for (int k = 0; k < count; ++k) {
    tool.add.AddPasted("item");
    TAddData& item = *tool.add.list.items.back();
    item.delay = 1e-4 * k;
    item.gain = 0.7;
    item.baffleModel = model;
  }
}

// Per grid point and item. A repeated recompute finds every item unchanged;
// the edited variants change every item's gain each time, so every item and
// the total are computed again.
void BM_MergeSum(benchmark::State& state, int items, int model, bool edited = false) {
  Session s;
  AddFlatItems(s.tool, items, model);
  for (auto _ : state) {
    if (edited) {
      for (auto& item : s.tool.add.list.items) item->gain *= 1.0000001;
    }
    s.tool.add.Sum();
    benchmark::DoNotOptimize(s.tool.add.total.data());
  }
  state.SetItemsProcessed(state.iterations() * items * s.tool.settings.n());
}
BENCHMARK_CAPTURE(BM_MergeSum, 1items/none, 1, 0);
BENCHMARK_CAPTURE(BM_MergeSum, 10items/none, 10, 0);
BENCHMARK_CAPTURE(BM_MergeSum, 1items/step, 1, 1);
BENCHMARK_CAPTURE(BM_MergeSum, 10items/step, 10, 1);
BENCHMARK_CAPTURE(BM_MergeSum, 1items/none/edited, 1, 0, true);
BENCHMARK_CAPTURE(BM_MergeSum, 10items/none/edited, 10, 0, true);
BENCHMARK_CAPTURE(BM_MergeSum, 1items/step/edited, 1, 1, true);
BENCHMARK_CAPTURE(BM_MergeSum, 10items/step/edited, 10, 1, true);

// The diffraction model on a 0.3 × 0.3 m baffle: a miss changes the
// geometry every iteration; a hit only edits a gain. Per item.
void BM_MergeSumDiffraction(benchmark::State& state, int items, bool hit) {
  Session s;
  s.tool.add.baffleW = s.tool.add.baffleH = 0.3;
  AddFlatItems(s.tool, items, 2);
  for (auto& item : s.tool.add.list.items) {
    item->x = 0.15;
    item->y = 0.18;
    item->radius = 0.05;
  }
  s.tool.add.Sum();
  double y = 0.18;
  for (auto _ : state) {
    if (hit) {
      s.tool.add.list.items[0]->gain *= 1.0000001;
    } else {
      y += 1e-6;
      for (auto& item : s.tool.add.list.items) item->y = y;
    }
    s.tool.add.Sum();
    benchmark::DoNotOptimize(s.tool.add.total.data());
  }
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK_CAPTURE(BM_MergeSumDiffraction, 1items/miss, 1, false)
    ->Name("BM_MergeSum/diffraction/1items/miss")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MergeSumDiffraction, 4items/miss, 4, false)
    ->Name("BM_MergeSum/diffraction/4items/miss")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MergeSumDiffraction, 1items/hit, 1, true)
    ->Name("BM_MergeSum/diffraction/1items/hit")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MergeSumDiffraction, 4items/hit, 4, true)
    ->Name("BM_MergeSum/diffraction/4items/hit")->Unit(benchmark::kMicrosecond);

// Per grid point; edited: the lower gain changes every time.
void BM_MergeMerge(benchmark::State& state, bool edited) {
  Session s;
  s.tool.merge.AddPasted(TMerge::Lower, "near");
  s.tool.merge.AddPasted(TMerge::Upper, "far");
  s.tool.merge.lists[0].items[0]->delay = 1e-4;
  s.tool.merge.fTrans = 300;
  for (auto _ : state) {
    if (edited) s.tool.merge.lists[0].items[0]->gain *= 1.0000001;
    s.tool.merge.Merge();
    benchmark::DoNotOptimize(s.tool.merge.result.data());
  }
  state.SetItemsProcessed(state.iterations() * s.tool.settings.n());
}
BENCHMARK_CAPTURE(BM_MergeMerge, unchanged, false)->Name("BM_MergeMerge");
BENCHMARK_CAPTURE(BM_MergeMerge, edited, true)->Name("BM_MergeMerge/edited");

}  // namespace

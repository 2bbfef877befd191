// Store areas: StoreSet + RecallSet of a design of about 300 components,
// against what they stand for, one Save + one Load + one Simulate of that
// design. Target: store + recall <= 1.3 x (save + load + simulate), i.e. no
// file I/O and no simulation beyond the one a recall needs.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "../tests/support/schematic_builder.h"
#include "core/document/app_paths.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/headless_context.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "shell/project_session.h"
#include "shell/recent_files.h"
#include "shell/shell_hooks.h"
#include "shell/store_areas.h"

namespace {

// 99 ladder sections: generator, 297 parts and grounds, load, ground and
// the connectors between rows.
constexpr int kSections = 99;

class SilentPrompter : public Prompter {
 public:
  void warning(const std::string&, const std::string&) override {}
  Answer question(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }
};

// A session whose current design is the ladder, simulated in simulate mode.
struct Fixture {
  SilentPrompter prompter;
  HeadlessContext context{AppPaths("/tmp", "/tmp", "/tmp"), prompter};
  ShellHooks shellHooks;
  RecentFiles recent;
  ProjectSession session{context, shellHooks, recent};
  StoreAreaHooks storeHooks;
  StoreAreas areas{session, storeHooks};
  TGenFilter* design = nullptr;

  Fixture() {
    design = &session.New();
    DrawLadder(*design, kSections);
    design->editMode = false;
    SetFreqPointCount(design->settings->activeRange->nPoint);
    design->Simulate();
  }
  std::string Text() {
    std::ostringstream out;
    design->Save(out);
    return out.str();
  }
};

void Describe(benchmark::State& state, Fixture& f) {
  state.counters["components"] = f.design->components.count(CL_ALL);
  state.counters["points"] = GetFreqPointCount();
}

void BM_StoreRecall(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.areas.StoreSet(1, false);
    f.areas.RecallSet(1);
  }
  Describe(state, f);
}
BENCHMARK(BM_StoreRecall)->Name("store_recall/StoreSet+RecallSet")->Unit(benchmark::kMillisecond);

void BM_Store(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.areas.StoreSet(1, false);
  Describe(state, f);
}
BENCHMARK(BM_Store)->Name("store_recall/StoreSet")->Unit(benchmark::kMillisecond);

void BM_Recall(benchmark::State& state) {
  Fixture f;
  f.areas.StoreSet(1, false);
  for (auto _ : state) f.areas.RecallSet(1);
  Describe(state, f);
}
BENCHMARK(BM_Recall)->Name("store_recall/RecallSet")->Unit(benchmark::kMillisecond);

// The reference: the design written, read back (the reader rebuilds the
// network and simulates a design in simulate mode) — one of each.
void BM_SaveLoadSimulate(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    std::istringstream in(f.Text());
    auto designs = ReadProjectStream(in, f.context, "/tmp/");
    benchmark::DoNotOptimize(designs.data());
  }
  Describe(state, f);
}
BENCHMARK(BM_SaveLoadSimulate)->Name("store_recall/Save+Load+Simulate")->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) benchmark::DoNotOptimize(f.Text().size());
  Describe(state, f);
}
BENCHMARK(BM_Save)->Name("store_recall/Save")->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  Fixture f;
  f.design->editMode = true;  // the reader then does not simulate
  const std::string text = f.Text();
  f.design->editMode = false;
  for (auto _ : state) {
    std::istringstream in(text);
    auto designs = ReadProjectStream(in, f.context, "/tmp/");
    benchmark::DoNotOptimize(designs.data());
  }
  Describe(state, f);
}
BENCHMARK(BM_Load)->Name("store_recall/Load")->Unit(benchmark::kMillisecond);

void BM_Simulate(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.design->Simulate();
  Describe(state, f);
}
BENCHMARK(BM_Simulate)->Name("store_recall/Simulate")->Unit(benchmark::kMillisecond);

}  // namespace

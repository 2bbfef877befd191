// The settings dialog's binding, the snapshot store and the group window's
// value-set switch and arrow step, each against a peer doing the same work
// by the plainest means. Work and peer alternate in one run; the counters
// give min/median/max of each in microseconds (ns for snapshot_setdata)
// and the median ratio. Targets (reported, never asserted):
//   settings_bind      BindSettingsRows over the nine lists on a design of
//                      1000 components: <= 20 us per component;
//   snapshot_setdata   SetData of a 1000-point curve: <= 30 ns per output
//                      point (peer: the same interpolation in a bare loop);
//   snapshot_store_io  save + load of a full store (8 x 99 items) <= 1.5 x
//                      formatting and parsing the same numbers with the
//                      key=value layer alone;
//   valueset_switch    SwitchValueSet in a 300-component design at 1000
//                      points <= 1.1 x (ActivateCurrentList + Rebuild +
//                      SolveNetwork(0) + ComputeTotals);
//   grid_arrow_step    one arrow step on the group grid <= 1.1 x (the part's
//                      Compute + one solve + totals); the same for one step
//                      on the T/S editor's grid (the step, the unit's rule
//                      for the row, the driver's Compute, one solve and the
//                      totals) against the driver's Compute + one solve +
//                      totals, in the two-way vented design at 1000 points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/support/schematic_builder.h"
#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/document/key_value.h"
#include "core/document/project_file.h"
#include "core/document/program_values.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "shell/group_editing.h"
#include "shell/settings_actions.h"
#include "shell/snapshot_store.h"

namespace {

using Clock = std::chrono::steady_clock;

class SilentPrompter : public Prompter {
 public:
  void warning(const std::string&, const std::string&) override {}
  Answer question(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }
};

HeadlessContext& Context() {
  static SilentPrompter prompter;
  static HeadlessContext context(AppPaths("/tmp", "/tmp", "/tmp"), prompter);
  return context;
}

double Seconds(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs work and peer alternately once per iteration and reports both.
void Alternate(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& peer,
               double scale, const char* unit) {
  std::vector<double> w, p, ratio;
  for (auto _ : state) {
    const double a = Seconds(work);
    const double b = Seconds(peer);
    w.push_back(a * scale);
    p.push_back(b * scale);
    ratio.push_back(a / b);
  }
  const auto report = [&state, unit](const std::string& name, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return;
    state.counters[name + "_min_" + unit] = v.front();
    state.counters[name + "_median_" + unit] = v[v.size() / 2];
    state.counters[name + "_max_" + unit] = v.back();
  };
  report("work", w);
  report("peer", p);
  std::sort(ratio.begin(), ratio.end());
  if (!ratio.empty()) state.counters["ratio_median"] = ratio[ratio.size() / 2];
}

// --- settings_bind ---------------------------------------------------------

void BM_SettingsBind(benchmark::State& state) {
  TGenFilter design(Context(), false);
  DrawLadder(design, 320);  // about 985 components, below the factory's 1000
  const int count = design.components.count(CL_ALL);
  const SettingsList lists[] = {SettingsList::ImpedanceShow, SettingsList::ImpedanceCombine,
                                SettingsList::SplShow,       SettingsList::SplCombine,
                                SettingsList::PhaseShow,     SettingsList::GDelayShow,
                                SettingsList::XferShow,      SettingsList::ConeExShow,
                                SettingsList::CurrentShow};
  std::size_t rows = 0;
  // Peer: the same walks over the category lists, copying each nickname
  // and flag into a row, with no rules.
  const int categories[] = {CL_IMPEDANCE, CL_IMPEDANCE, CL_RADIATORS, CL_RADIATORS, CL_RADIATORS,
                            CL_RADIATORS, CL_LOUDSPEAKERS, CL_LOUDSPEAKERS, CL_GEN_OP_GAIN};
  Alternate(
      state,
      [&] {
        for (SettingsList list : lists) rows += BindSettingsRows(design, list).size();
      },
      [&] {
        for (int category : categories) {
          std::vector<SettingsRow> out;
          for (TComponentBase* c : design.components.list(category)) out.push_back({c->nickName, c->showz});
          rows += out.size();
        }
      },
      1e6 / count, "us_per_component");
  benchmark::DoNotOptimize(rows);
  state.counters["components"] = count;
}
BENCHMARK(BM_SettingsBind)->Name("settings_bind/BindSettingsRows_vs_list_walk");

// --- snapshot_setdata ------------------------------------------------------

void BM_SnapshotSetData(benchmark::State& state) {
  SnapshotStore store;
  std::vector<double> f(1000), v(1000);
  for (int i = 0; i < 1000; ++i) {
    f[static_cast<std::size_t>(i)] = 20 * std::pow(1000.0, i / 999.0);
    v[static_cast<std::size_t>(i)] = std::sin(std::log(f[static_cast<std::size_t>(i)]));
  }
  SnapshotItem item;
  std::array<double, SnapshotItem::kPoints> peerData{};
  Alternate(
      state, [&] { item.SetData(v.data(), f.data(), 1000, 1, store.F); },
      [&] {
        // Peer: ln f of the source and the grid, then a linear walk.
        std::vector<double> lnF(f.size());
        for (std::size_t i = 0; i < f.size(); ++i) lnF[i] = std::log(f[i]);
        std::size_t k = 0;
        for (int j = 0; j < SnapshotItem::kPoints; ++j) {
          const double x = std::log(store.F[static_cast<std::size_t>(j)]);
          if (x <= lnF.front()) {
            peerData[static_cast<std::size_t>(j)] = v.front();
          } else if (x >= lnF.back()) {
            peerData[static_cast<std::size_t>(j)] = v.back();
          } else {
            while (lnF[k + 1] < x) ++k;
            const double t = (x - lnF[k]) / (lnF[k + 1] - lnF[k]);
            peerData[static_cast<std::size_t>(j)] = v[k] * (1 - t) + v[k + 1] * t;
          }
        }
      },
      1e9 / SnapshotItem::kPoints, "ns_per_point");
  benchmark::DoNotOptimize(item.data.data());
  benchmark::DoNotOptimize(peerData.data());
}
BENCHMARK(BM_SnapshotSetData)->Name("snapshot_setdata/SetData_vs_bare_interp");

// --- snapshot_store_io -----------------------------------------------------

void BM_SnapshotStoreIo(benchmark::State& state) {
  SnapshotStore store;
  std::vector<double> f(1000), v(1000);
  for (int i = 0; i < 1000; ++i) {
    f[static_cast<std::size_t>(i)] = 20 * std::pow(1000.0, i / 999.0);
    v[static_cast<std::size_t>(i)] = 80 + 10 * std::sin(i / 37.0);
  }
  for (int g = 0; g < SnapshotStore::kGroups; ++g)
    for (int i = 0; i < SnapshotGroup::kMaxItems; ++i) {
      SnapshotItem* item = store.AddItem(v.data(), f.data(), 1000, 1, g);
      item->nickName = "item " + std::to_string(i);
    }
  long long numbers = 0;
  // Peer: the same 792 data blocks through WriteKeyData and ReadKeyData,
  // plus the grid, with no store around them.
  std::vector<double> values(SnapshotItem::kPoints);
  Alternate(
      state,
      [&] {
        std::ostringstream out;
        store.Save(out);
        std::istringstream in(out.str());
        std::string first;
        ReadLine(in, first);
        SnapshotStore loaded;
        loaded.Load(in);
        numbers += loaded.groups[0].count();
      },
      [&] {
        std::ostringstream out;
        for (int block = 0; block < SnapshotStore::kGroups * SnapshotGroup::kMaxItems + 1; ++block)
          WriteKeyData(out, "   data", store.groups[0].items[0]->data, "   ");
        std::istringstream in(out.str());
        std::string line;
        while (ReadLine(in, line)) {
          if (ReadKeyData(line, in, "data", values)) numbers += static_cast<long long>(values.size());
        }
      },
      1e6, "us");
  benchmark::DoNotOptimize(numbers);
  state.counters["numbers"] = (SnapshotStore::kGroups * SnapshotGroup::kMaxItems + 1) * SnapshotItem::kPoints;
}
BENCHMARK(BM_SnapshotStoreIo)->Name("snapshot_store_io/Save+Load_vs_key_value_layer")->Iterations(20);

// --- valueset_switch and grid_arrow_step -------------------------------------

// The ladder of about 300 components with a group of two value sets: a
// resistor across the first capacitor, 1 kohm in set 0 and 2 kohm in set 1.
struct GroupDesign {
  TGenFilter design{Context(), false};
  TComponentGroup* group = nullptr;
  GroupEditHooks hooks;

  GroupDesign() {
    DrawLadder(design, 99);
    group = TComponentGroup::Create(&design);
    group->AddList();
    TComponentBase* r = CreateComponent(CT_RESISTOR, &design);
    r->rot = 1;
    r->pt[0] = {16, 10};  // pins (16, 6) and (16, 14), as the first capacitor's
    r->UpdateGeometry();
    static_cast<TPassiveComponent*>(r)->current().val = 1000;
    group->CurrentList()->Append(r);
    group->CloneCurrentList();
    static_cast<TPassiveComponent*>(group->CurrentList()->first)->current().val = 2000;
    design.components.Append(group);
    design.editMode = false;
    design.RebuildNetwork();
    SetFreqPointCount(1000);
    design.settings->activeRange->nPoint = 1000;
    design.settings->BuildFrequencyGrid();
    design.Simulate();
  }
};

void BM_ValueSetSwitch(benchmark::State& state) {
  GroupDesign g;
  // Each side switches to the other set, so every run does the whole work.
  Alternate(
      state, [&] { SwitchValueSet(g.design, *g.group, 1 - g.group->index, g.hooks); },
      [&] {
        g.group->index = 1 - g.group->index;
        g.group->ActivateCurrentList();
        g.design.components.Rebuild();
        g.design.SolveNetwork(0);
        g.design.ComputeTotals();
      },
      1e6, "us");
  state.counters["components"] = g.design.components.count(CL_ALL);
  state.counters["points"] = GetFreqPointCount();
}
BENCHMARK(BM_ValueSetSwitch)->Name("valueset_switch/SwitchValueSet_vs_its_steps");

void BM_GridArrowStep(benchmark::State& state) {
  GroupDesign g;
  const std::vector<TComponentBase*> parts = CollectParts(*g.group);
  TComponentBase* part = parts.front();
  const TComplex* s = g.design.settings->s.data();
  int key = 37;
  Alternate(
      state,
      [&] {
        key = key == 37 ? 39 : 37;
        StepGroupGrid(parts, 1, key, s);
        g.design.SolveNetwork(0);
        g.design.ComputeTotals();
      },
      [&] {
        part->Compute(s);
        g.design.SolveNetwork(0);
        g.design.ComputeTotals();
      },
      1e6, "us");
  state.counters["components"] = g.design.components.count(CL_ALL);
}
BENCHMARK(BM_GridArrowStep)->Name("grid_arrow_step/StepGroupGrid_vs_Compute+solve");

// The T/S editor's arrow step as its grid and handler run it on the model:
// the driver's GridKeyDown on the Bl row, the unit's rule for that row
// (autocompute), the driver's Compute, one solve and the totals. Left and
// right alternate, so Bl stays where it was.
void BM_GridArrowStepTS(benchmark::State& state) {
  ProjectReadResult read = ReadProjectFile(QUENOR_BENCH_DATA "/vented_twoway.kav", Context());
  if (read.designs.empty()) {
    state.SkipWithError("cannot read vented_twoway.kav");
    return;
  }
  TGenFilter& design = *read.designs[0];
  design.editMode = false;
  SetFreqPointCount(1000);
  design.settings->activeRange->nPoint = 1000;
  design.settings->BuildFrequencyGrid();
  design.Simulate();
  TTSDriverComponent* driver = nullptr;
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (!driver && c->typeId == CT_TSDRIVER) driver = static_cast<TTSDriverComponent*>(c);
  if (!driver) {
    state.SkipWithError("no T/S driver");
    return;
  }
  const int row = TTSSpeaker::kBl;
  int key = kGridKeyLeft;
  Alternate(
      state,
      [&] {
        key = key == kGridKeyLeft ? kGridKeyRight : kGridKeyLeft;
        driver->GridKeyDown(row, key, false);
        driver->unit().modified = true;
        if (driver->unit().autoCompute) driver->ParameterChanged(row);
        driver->Compute(nullptr);
        design.SolveNetwork(0);
        design.ComputeTotals();
      },
      [&] {
        driver->Compute(nullptr);
        design.SolveNetwork(0);
        design.ComputeTotals();
      },
      1e6, "us");
  state.counters["components"] = design.components.count(CL_ALL);
  state.counters["points"] = GetFreqPointCount();
}
BENCHMARK(BM_GridArrowStepTS)->Name("grid_arrow_step/TSEditorStep_vs_Compute+solve");

}  // namespace

// The nodal solver alone: assembling and solving every point of a
// 1000-point grid, with the sparse elimination and with the dense
// reference method, on a three-way crossover and on ladders. The component
// computes run once before timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/components/active_generator.h"
#include "core/circuit/admittance_matrices.h"
#include "core/document/app_paths.h"
#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/headless_context.h"
#include "core/components/passive_component.h"
#include "core/document/program_values.h"

namespace {

class SilentPrompter : public Prompter {
 public:
  void warning(const std::string&, const std::string&) override {}
  Answer question(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }
};

// Parts placed by their pin ends in grid units, as a drawing would.
class Schematic {
 public:
  Schematic() {
    design.Settings().activeRange->nPoint = 1000;
    design.Settings().BuildFrequencyGrid();
  }

  TComponentBase* Add(int type, GridPoint o, int rot) {
    TComponentBase* c = CreateComponent(type, &design);
    c->pt[0] = o;
    c->rot = rot;
    c->UpdateGeometry();
    design.components.Append(c);
    return c;
  }
  // Two-pin part from `from`, eight units right or down.
  void Part(int type, GridPoint from, bool down, double value) {
    auto* p = static_cast<TPassiveComponent*>(
        Add(type, down ? GridPoint{from.x, from.y + 4} : GridPoint{from.x + 4, from.y}, down ? 1 : 0));
    p->current().val = value;
    if (type == CT_INDUCTOR) p->current().ri = 0.3;
    if (type == CT_CAPACITOR) {
      p->current().esr = 0.05;
      p->current().loss = 1.0;
    }
  }
  void Wire(GridPoint a, GridPoint b) {
    TComponentBase* w = Add(CT_WIRE, a, 0);
    w->pt[1] = {0, 0};
    w->pt[2] = {b.x - a.x, b.y - a.y};
    w->UpdateGeometry();
  }
  void Gnd(GridPoint p) { Add(CT_GND, {p.x, p.y + 4}, 1); }
  void Gen(GridPoint p) { Add(CT_GENERATOR, {p.x, p.y + 4}, 1); }

  // A series part and a shunt to ground per step; a shunt of two types is
  // a series pair (a Zobel). Runs right along row y from x.
  struct Step {
    int seriesType;
    double seriesValue;
    int shuntType = 0;
    double shuntValue = 0;
    int shunt2Type = 0;
    double shunt2Value = 0;
  };
  void Branch(GridPoint start, const std::vector<Step>& steps) {
    int x = start.x;
    const int y = start.y;
    for (const Step& s : steps) {
      Part(s.seriesType, {x, y}, false, s.seriesValue);
      Wire({x + 8, y}, {x + 12, y});
      if (s.shuntType) {
        Part(s.shuntType, {x + 8, y}, true, s.shuntValue);
        if (s.shunt2Type) {
          Part(s.shunt2Type, {x + 8, y + 8}, true, s.shunt2Value);
          Gnd({x + 8, y + 16});
        } else {
          Gnd({x + 8, y + 8});
        }
      }
      x += 12;
    }
    Part(CT_RESISTOR, {x, y}, true, 8.0);
    Gnd({x, y + 8});
  }

  void Ready() {
    design.RebuildNetwork();
    for (TComponentBase* c : design.components.list(CL_ALL)) c->Compute(design.Settings().s.data());
  }

  SilentPrompter prompter;
  HeadlessContext context{AppPaths("/tmp", "/tmp", "/tmp"), prompter};
  TGenFilter design{context, false};
};

// A three-way crossover of about 40 parts and 20 nodes: fourth-order
// woofer with a Zobel, band-pass mid with an L-pad, third-order tweeter
// with an L-pad.
void Crossover(Schematic& s) {
  using S = Schematic::Step;
  s.Gen({10, 10});
  s.Wire({10, 10}, {14, 10});
  s.Wire({14, 10}, {14, 40});
  s.Wire({14, 40}, {14, 70});
  s.Branch({14, 10}, {S{CT_INDUCTOR, 2.2e-3, CT_CAPACITOR, 33e-6},
                      S{CT_INDUCTOR, 1.0e-3, CT_CAPACITOR, 15e-6},
                      S{CT_RESISTOR, 0.2, CT_RESISTOR, 6.8, CT_CAPACITOR, 22e-6},
                      S{CT_INDUCTOR, 0.1e-3, CT_CAPACITOR, 4.7e-6, CT_RESISTOR, 2.2}});
  s.Branch({14, 40}, {S{CT_CAPACITOR, 22e-6, CT_INDUCTOR, 3.3e-3},
                      S{CT_INDUCTOR, 0.68e-3, CT_CAPACITOR, 6.8e-6},
                      S{CT_RESISTOR, 2.7, CT_RESISTOR, 12.0},
                      S{CT_CAPACITOR, 47e-6, CT_RESISTOR, 10.0, CT_CAPACITOR, 10e-6}});
  s.Branch({14, 70}, {S{CT_CAPACITOR, 6.8e-6, CT_INDUCTOR, 0.33e-3},
                      S{CT_CAPACITOR, 10e-6, CT_INDUCTOR, 0.22e-3},
                      S{CT_RESISTOR, 3.3, CT_RESISTOR, 8.2},
                      S{CT_INDUCTOR, 0.05e-3, CT_RESISTOR, 4.7, CT_CAPACITOR, 2.2e-6}});
}

// Series L, shunt C into 8 ohm: the pivots move along the grid.
void Ladder(Schematic& s, int sections) {
  using S = Schematic::Step;
  s.Gen({10, 10});
  s.Branch({10, 10}, std::vector<S>(sections, S{CT_INDUCTOR, 1e-3, CT_CAPACITOR, 10e-6}));
}

// How the grid is solved: the sparse elimination replayed from the point
// where it was recorded, the full sparse elimination at every point, or the
// dense reference method.
enum Method { kReplay = 0, kDense = 1, kFull = 2 };
const char* MethodName(int method) {
  return method == kDense ? "dense" : method == kFull ? "sparse full" : "sparse";
}

void SolveGrid(benchmark::State& state, Schematic& s, int method) {
  s.Ready();
  TAdmittanceMatrices& m = *s.design.matrices;
  m.SetDenseOnly(method == kDense);
  m.SetReplay(method == kReplay);
  const int points = GetFreqPointCount();
  for (auto _ : state) {
    for (int i = 0; i < points; ++i) benchmark::DoNotOptimize(m.Solve(i));
  }
  state.counters["s_per_point"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * points,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
  state.counters["unknowns"] = m.count() ? m.matrix(0).nUnknowns() : 0;
}

void BM_SolvePerPoint_Crossover(benchmark::State& state) {
  Schematic s;
  Crossover(s);
  SolveGrid(state, s, static_cast<int>(state.range(0)));
  state.SetLabel(MethodName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SolvePerPoint_Crossover)->Arg(kReplay)->Arg(kDense)->Arg(kFull)->Unit(benchmark::kMicrosecond);

void BM_SolvePerPoint_Ladder(benchmark::State& state) {
  Schematic s;
  Ladder(s, static_cast<int>(state.range(0)));
  SolveGrid(state, s, static_cast<int>(state.range(1)));
  state.SetLabel(MethodName(static_cast<int>(state.range(1))));
}
BENCHMARK(BM_SolvePerPoint_Ladder)
    ->ArgsProduct({{10, 40, 100, 200}, {kReplay, kDense, kFull}})
    ->Unit(benchmark::kMicrosecond);

// Netlist and matrices of a 1000-part drawing (a ladder of 250 sections).
void BM_RebuildNetworkLadder(benchmark::State& state) {
  Schematic s;
  Ladder(s, 200);  // about 800 parts, within the 1000-component capacity
  for (auto _ : state) s.design.RebuildNetwork();
  state.counters["parts"] = static_cast<double>(s.design.components.list(CL_ALL).size());
}
BENCHMARK(BM_RebuildNetworkLadder)->Unit(benchmark::kMillisecond);

}  // namespace

// The processor blocks' Compute on the 1000-point grid: a DriveRack XO and
// EQ, a DCX2496 and an XTA channel with their crossovers and bands on, and
// the Naim biquad. ns_per_section_point is the time of one second-order
// (or first-order) section at one grid point; allocations counts the heap
// allocations of one Compute once warmed up (none expected).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "alloc_counter.h"
#include "grid_design.h"
#include "core/components/component_array.h"
#include "core/curves/data.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/settings/gen_settings.h"
#include "dsp/dcx2496.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/naim_biquad.h"
#include "dsp/xta.h"

namespace {

constexpr int kPoints = GridDesign::kPoints;

struct Bench : GridDesign {
  explicit Bench(const std::string& name) : GridDesign("processor_" + name) {}
  template <class Block>
  Block* Add(int type) {
    auto* block = static_cast<Block*>(CreateComponent(type, &design));
    design.components.Append(block);
    design.components.Rebuild();
    return block;
  }
};

// Times compute() (the block's Compute on the design's grid) for a block
// of `sections` filter sections.
void Run(benchmark::State& state, const std::function<void()>& compute, int sections) {
  compute();  // warmed up
  const std::uint64_t before = HeapAllocationCount();
  compute();
  state.counters["allocations"] = static_cast<double>(HeapAllocationCount() - before);
  for (auto _ : state) compute();
  state.counters["sections"] = sections;
  state.counters["ns_per_section_point"] = benchmark::Counter(
      sections * kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// HP and LP "L-R 48": 8 sections.
void BM_ProcessorCompute_dr_xo(benchmark::State& state) {
  Bench b("dr_xo");
  auto* xo = b.Add<TDriveRackXOComponent>(CT_DRIVERACK_XO);
  xo->hpFilter.data[0].xoType = 12;
  xo->hpFilter.data[0].freq.val = 80;
  xo->lpFilter.data[0].xoType = 12;
  xo->lpFilter.data[0].freq.val = 3000;
  Run(state, [&] { xo->Compute(b.s()); }, 8);
}
BENCHMARK(BM_ProcessorCompute_dr_xo)->Name("BM_ProcessorCompute/dr_xo")->Unit(benchmark::kMicrosecond);

// Model 0: the four parametric bands with a gain (the response holds
// those alone): 4 sections.
void BM_ProcessorCompute_dr_eq(benchmark::State& state) {
  Bench b("dr_eq");
  auto* eq = b.Add<TDriveRackEQComponent>(CT_DRIVERACK_EQ);
  for (int k = 0; k < eq->peqCount; ++k) eq->peq[k].data[0].gain.val = 3;
  Run(state, [&] { eq->Compute(b.s()); }, eq->peqCount);
}
BENCHMARK(BM_ProcessorCompute_dr_eq)->Name("BM_ProcessorCompute/dr_eq")->Unit(benchmark::kMicrosecond);

// A device channel with both crossovers (xoSections between them) and
// every band on: bells and shelves in turn, 100 Hz to 8.1 kHz.
template <class Channel, class Traits>
void RunChannel(benchmark::State& state, const char* name, unsigned char hp, unsigned char lp,
                int xoSections) {
  Bench b(name);
  auto* channel = b.Add<Channel>(Traits::kTypeId);
  channel->hpFilter.data[0] = {hp, 80};
  channel->lpFilter.data[0] = {lp, 3000};
  int k = 0;
  for (auto& band : channel->bands) {
    band.data[0] = {static_cast<unsigned char>(k % 3), 1, 100.0 + 1000.0 * k, 3, 1.4, true};
    ++k;
  }
  Run(state, [&] { channel->Compute(b.s()); }, xoSections + Traits::kBands);
}

// HP "But 48", LP "L-R 48" and the nine bands on: 17 sections.
void BM_ProcessorCompute_dcx(benchmark::State& state) {
  RunChannel<TBehringerDCX2496Component, Dcx2496Traits>(state, "dcx", 9, 10, 4 + 4);
}
BENCHMARK(BM_ProcessorCompute_dcx)->Name("BM_ProcessorCompute/dcx")->Unit(benchmark::kMicrosecond);

// HP "24dB Link/Riley", LP "24dB Butterworth" and the eight bands on: 12 sections.
void BM_ProcessorCompute_xta(benchmark::State& state) {
  RunChannel<TXTAXOComponent, XtaTraits>(state, "xta", 7, 6, 2 + 2);
}
BENCHMARK(BM_ProcessorCompute_xta)->Name("BM_ProcessorCompute/xta")->Unit(benchmark::kMicrosecond);

// A parametric EQ: one section.
void BM_ProcessorCompute_naim(benchmark::State& state) {
  Bench b("naim");
  auto* naim = b.Add<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
  naim->biQuadType = TNaimDSPBiQuadComponent::kPeq;
  naim->K.val = 2;
  naim->SelectParams();
  Run(state, [&] { naim->Compute(b.s()); }, 1);
}
BENCHMARK(BM_ProcessorCompute_naim)->Name("BM_ProcessorCompute/naim")->Unit(benchmark::kMicrosecond);

}  // namespace

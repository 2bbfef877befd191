// The transfer-function block's Compute on the 1000-point grid, for every
// kind at its defaults and a few heavier settings. ns per grid point is the
// time over 1000 items. The FIR is timed with its taps kept (a repeated
// compute) and with a design on every compute, each beside its peer: a
// bare loop of N complex multiply-adds per point (and one FFT of the
// design's size).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grid_design.h"
#include "core/components/component_array.h"
#include "core/curves/data.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/settings/gen_settings.h"
#include "core/support/fft.h"
#include "dsp/gs_block.h"

namespace {

constexpr int kPoints = GridDesign::kPoints;

struct Bench : GridDesign {
  explicit Bench(const std::string& name) : GridDesign("gs_" + name) {
    block = static_cast<TGsComponent*>(CreateComponent(CT_GS, &design));
    design.components.Append(block);
    design.components.Rebuild();
  }
  void Kind(int kind) {
    block->data[0].gsType = kind;
    block->SelectKind();
  }

  TGsComponent* block = nullptr;
};

void Run(benchmark::State& state, Bench& b) {
  b.block->Compute(b.s());  // the first compute designs and reads
  for (auto _ : state) {
    b.block->Compute(b.s());
    benchmark::DoNotOptimize(b.block->response.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_GsCompute(benchmark::State& state) {
  Bench b("kind" + std::to_string(state.range(0)));
  b.Kind(static_cast<int>(state.range(0)));
  if (state.range(0) == 9) {
    const std::string path = b.dir + "/tf.txt";
    std::ofstream curve(path);
    for (int i = 0; i < kPoints; ++i) curve << 20 * std::pow(1000.0, i / 999.0) << " -3 -45\n";
    curve.close();
    b.block->tFuncImported.data[0].curve->fName = path;
    b.block->tFuncImported.Invalidate();
  }
  Run(state, b);
}
BENCHMARK(BM_GsCompute)->DenseRange(0, 12)->ArgName("kind");

void BM_GsComputeLpHpOrder8(benchmark::State& state) {
  Bench b("lphp8");
  b.block->lpHp.data[0].N = 8;
  Run(state, b);
}
BENCHMARK(BM_GsComputeLpHpOrder8);

void BM_GsComputeBAMatlab9(benchmark::State& state) {
  Bench b("ba9");
  b.Kind(7);
  b.block->baMatlab.data[0].aCoeffsS = "1 8 28 56 70 56 28 8 1";
  b.block->baMatlab.data[0].bCoeffsS = "1 0.5 0.25 0.125 0.0625 0.03 0.01 0.005 0.001";
  Run(state, b);
}
BENCHMARK(BM_GsComputeBAMatlab9);

// The FIR with its taps kept: one Horner pass of N taps per point.
void BM_GsComputeFir(benchmark::State& state) {
  Bench b("fir" + std::to_string(state.range(0)));
  b.Kind(12);
  b.block->fir.N = static_cast<int>(state.range(0));
  Run(state, b);
}
BENCHMARK(BM_GsComputeFir)->Arg(513)->Arg(4097)->ArgName("N");

// The FIR designed again on every compute (the band edge moves by one bin).
void BM_GsComputeFirRedesign(benchmark::State& state) {
  Bench b("firnew" + std::to_string(state.range(0)));
  b.Kind(12);
  FIR& fir = b.block->fir;
  fir.N = static_cast<int>(state.range(0));
  b.block->Compute(b.s());
  bool flip = false;
  for (auto _ : state) {
    fir.fcLp = flip ? 1000 : 1000.5;
    flip = !flip;
    b.block->Compute(b.s());
    benchmark::DoNotOptimize(b.block->response.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GsComputeFirRedesign)->Arg(513)->Arg(4097)->ArgName("N");

// The peers: N complex multiply-adds per point, with and without one
// 131072-point transform per pass.
void FirPeer(benchmark::State& state, bool transform) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> taps(static_cast<std::size_t>(n), 1e-3);
  std::vector<TComplex> z(kPoints), h(kPoints);
  for (int i = 0; i < kPoints; ++i) z[i] = std::polar(1.0, -0.001 * i);
  std::vector<TComplex> in(FIR::kBins, TComplex(1e-3, 0)), out(FIR::kBins);
  TFFT fft;
  for (auto _ : state) {
    if (transform) {
      fft.Transform(in.data(), out.data(), FIR::kBins, true);
      benchmark::DoNotOptimize(out.data());
    }
    for (int i = 0; i < kPoints; ++i) {
      TComplex acc = 0;
      for (int k = n - 1; k >= 0; --k) acc = acc * z[i] + taps[static_cast<std::size_t>(k)];
      h[i] = acc;
    }
    benchmark::DoNotOptimize(h.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
void BM_GsFirPeerLoop(benchmark::State& state) { FirPeer(state, false); }
void BM_GsFirPeerLoopAndFft(benchmark::State& state) { FirPeer(state, true); }
BENCHMARK(BM_GsFirPeerLoop)->Arg(513)->Arg(4097)->ArgName("N");
BENCHMARK(BM_GsFirPeerLoopAndFft)->Arg(513)->Arg(4097)->ArgName("N");

}  // namespace

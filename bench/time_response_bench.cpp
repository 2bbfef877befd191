#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/support/fft.h"
#include "core/settings/gen_settings.h"
#include "core/support/angles.h"

// The time-response view against one bare backward transform of its size
// (2 N_): with the kernel spectrum cached, a repeated computation should
// cost at most three such transforms.

namespace {

TFFT& SharedFft() {
  static TFFT fft;
  return fft;
}

// Settings on the default 500-point grid and a second-order low-pass.
struct TimeSetup {
  std::unique_ptr<TGenSettings> settings = std::make_unique<TGenSettings>();
  std::vector<TComplex> response = std::vector<TComplex>(1000);

  TimeSetup(int n, int type) {
    for (int i = 0; i < 500; ++i) {
      const double w = 2 * kPiRounded * settings->f[static_cast<std::size_t>(i)];
      response[static_cast<std::size_t>(i)] = 1.0 / TComplex(1 - w * w * 2.5e-8, w * 2.25e-4);
    }
    settings->timedomainSettings.N_ = n;
    settings->timedomainSettings.ND = std::min(n, 8192);
    settings->timedomainSettings.type = static_cast<std::uint8_t>(type);
  }
};

void BM_TimeResponseCompute(benchmark::State& state) {
  TimeSetup setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto& td = setup.settings->timedomainSettings;
  td.Compute(*setup.settings, setup.response.data(), SharedFft());  // fills the kernel cache
  for (auto _ : state) {
    td.Compute(*setup.settings, setup.response.data(), SharedFft());
    benchmark::DoNotOptimize(td.y.data());
  }
  state.SetLabel(state.range(1) == 0 ? "impulse" : "energy-time");
}
BENCHMARK(BM_TimeResponseCompute)
    ->Args({1024, 0})
    ->Args({1024, 2})
    ->Args({65536, 0})
    ->Args({65536, 2})
    ->Unit(benchmark::kMicrosecond);

// The first computation at a size also transforms the kernel.
void BM_TimeResponseFirstCompute(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TimeSetup setup(static_cast<int>(state.range(0)), 0);
    state.ResumeTiming();
    setup.settings->timedomainSettings.Compute(*setup.settings, setup.response.data(), SharedFft());
    benchmark::DoNotOptimize(setup.settings->timedomainSettings.y.data());
  }
}
BENCHMARK(BM_TimeResponseFirstCompute)->Arg(1024)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_BareBackwardTransform(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  std::vector<TComplex, FftwAllocator<TComplex>> in(static_cast<std::size_t>(m)), out(in.size());
  for (int i = 0; i < m; ++i) in[static_cast<std::size_t>(i)] = TComplex(std::sin(i * 0.1), 0);
  for (auto _ : state) {
    SharedFft().Transform(in.data(), out.data(), m, true);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BareBackwardTransform)->Arg(2048)->Arg(131072)->Unit(benchmark::kMicrosecond);

}  // namespace

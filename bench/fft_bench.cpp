/*
 * Times 1024- and 131072-point transforms through TFFT and through a bare FFTW plan. Both TFFT
 * benchmarks, aligned and misaligned, share one static object. Each benchmark fills its input once
 * before the timed loop, so all of them transform the same numbers.
 */
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <memory>
#include <mutex>
#include <vector>

#include "core/support/fft.h"

// TFFT::Transform against FFTW run directly on a plan made for the same
// arrays: the cache's dispatch should cost next to nothing (ratio <= 1.05).

namespace {

using Buffer = std::vector<TComplex, FftwAllocator<TComplex>>;

TFFT& SharedCache() {
  static TFFT fft;
  return fft;
}

// The pattern repeats every 21 elements; x[8], for example, gets 1 and 2.
void Fill(TComplex* x, int n) {
  for (int i = 0; i < n; ++i) x[i] = {static_cast<double>(i % 7), static_cast<double>(i % 3)};
}

void BM_TFFTTransform(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Buffer in(n), out(n);
  Fill(in.data(), n);
  TFFT& fft = SharedCache();
  for (auto _ : state) {
    fft.Transform(in.data(), out.data(), n, false);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TFFTTransform)->Arg(1024)->Arg(131072);

void BM_FftwExecuteDft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Buffer in(n), out(n);
  Fill(in.data(), n);
  auto* fin = reinterpret_cast<fftw_complex*>(in.data());
  auto* fout = reinterpret_cast<fftw_complex*>(out.data());
  fftw_plan plan;
  {
    // FFTW's planner is not thread-safe, so making and destroying a plan take the lock; executing
    // one needs none.
    std::lock_guard<std::mutex> lock(FftwPlannerMutex());
    // FFTW_ESTIMATE plans without touching the arrays, so the filled input survives;
    // FFTW_PRESERVE_INPUT keeps it intact from one iteration to the next.
    plan = fftw_plan_dft_1d(n, fin, fout, FFTW_FORWARD, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
  }
  for (auto _ : state) {
    fftw_execute_dft(plan, fin, fout);
    benchmark::DoNotOptimize(out.data());
  }
  std::lock_guard<std::mutex> lock(FftwPlannerMutex());
  fftw_destroy_plan(plan);
}
BENCHMARK(BM_FftwExecuteDft)->Arg(1024)->Arg(131072);

// Eight bytes off FFTW's alignment: runs the plans made for unaligned data.
void BM_TFFTTransformUnaligned(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Two arrays of n, a gap of one element, and one more to cover the 8-byte shift.
  const std::size_t bytes = sizeof(TComplex) * (2 * n + 2);
  std::unique_ptr<char, decltype(&FftwFree)> raw(static_cast<char*>(FftwMalloc(bytes)), FftwFree);
  auto* in = reinterpret_cast<TComplex*>(raw.get() + 8);
  // A whole number of elements further on, so out is misaligned like in.
  auto* out = in + n + 1;
  Fill(in, n);
  TFFT& fft = SharedCache();
  for (auto _ : state) {
    fft.Transform(in, out, n, false);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_TFFTTransformUnaligned)->Arg(1024)->Arg(131072);

}  // namespace

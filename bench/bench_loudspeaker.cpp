// Measured curves and edge diffraction: load and compute costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/fft.h"
#include "core/text_format.h"
#include "loudspeaker/data.h"
#include "loudspeaker/data_text.h"
#include "loudspeaker/diffraction.h"

namespace {

// A 20 000-line measurement file, written once.
const std::string& MeasurementFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "quenor_bench_20000.frd").string();
    std::ofstream out(p, std::ios::binary);
    for (int k = 0; k < 20000; ++k) {
      const double f = 10 * std::pow(2400.0, k / 19999.0);
      out << FmtE(f) << '\t' << FmtE(80 + 5 * std::sin(k * 0.01)) << '\t' << FmtE(std::fmod(k * 0.7, 340) - 170)
          << "\r\n";
    }
    return p;
  }();
  return path;
}

void BM_TDataLoad(benchmark::State& state) {
  GridDataContext ctx;
  ctx.SetLogGrid(20, 20000, 1000);
  TData d(&ctx, TDataKind::Spl);
  for (auto _ : state) {
    d.LoadFromFile(MeasurementFile());
    benchmark::DoNotOptimize(d.data.data());
  }
}
BENCHMARK(BM_TDataLoad)->Unit(benchmark::kMillisecond);

// The same file read and three numbers converted per line: the floor.
void BM_TDataParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::string text;
    ReadWholeFile(MeasurementFile(), text);
    double sum = 0;
    ForEachTextLine(text, [&sum](std::string_view line) {
      std::string_view tokens[3];
      const int n = SplitDataTokens(line, tokens, 3);
      for (int k = 0; k < n; ++k) sum += ParseDouble(tokens[k]);
      return true;
    });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TDataParseOnly)->Unit(benchmark::kMillisecond);

TFFT& Fft() {
  static TFFT fft;
  return fft;
}

// A miss recomputes the histogram (the angle changes every iteration past
// the cache); the counter reports path evaluations per miss.
void BM_DiffractionMiss(benchmark::State& state, double w, double h) {
  GridDataContext ctx;
  ctx.SetLogGrid(1, 50000, 500);
  TDiffraction engine;
  TDiffraction::TState cache;
  BaffleParams b;
  b.W = w;
  b.H = h;
  b.xo = w / 2;
  b.yo = h * 0.6;
  std::vector<TComplex> out(1000);
  double distance = 10;
  for (auto _ : state) {
    distance += 0.001;  // a changed input: never a hit
    engine.Compute(cache, {ctx.f.data(), ctx.count}, Fft(), out.data(), 0.05, 0, 0, 0, distance,
                   0.3, 0.1, b);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(std::to_string(w) + " x " + std::to_string(h));
}
BENCHMARK_CAPTURE(BM_DiffractionMiss, 0.3x0.3, 0.3, 0.3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DiffractionMiss, 0.5x1.0, 0.5, 1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DiffractionMiss, 2x2, 2.0, 2.0)->Unit(benchmark::kMicrosecond);

void BM_DiffractionHit(benchmark::State& state) {
  GridDataContext ctx;
  ctx.SetLogGrid(1, 50000, 500);
  TDiffraction engine;
  TDiffraction::TState cache;
  BaffleParams b;
  std::vector<TComplex> out(1000);
  for (auto _ : state) {
    engine.Compute(cache, {ctx.f.data(), ctx.count}, Fft(), out.data(), 0.05, 0, 0, 0, 10, 0.3, 0.1, b);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_DiffractionHit)->Unit(benchmark::kMicrosecond);

}  // namespace

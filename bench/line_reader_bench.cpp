// The three line readers (a stream, text in memory, a file read piece by
// piece) over 64 MiB of text: lines of a measured curve ended by LF, by
// CR LF or by a lone CR, and nothing but line ends (LF, or lone CRs: one
// run of 64 Mi CRs). Bytes per second: every line end reads as fast as LF,
// a run of lone CRs as fast as a run of LFs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "bench_scratch.h"
#include "core/document/line_reader.h"
#include "core/document/text_line_file.h"

namespace {

constexpr std::size_t kBytes = std::size_t{64} << 20;

enum Text { kLf, kCrLf, kCr, kOnlyLf, kOnlyCr, kTexts };
const char* const kNames[kTexts] = {"LF", "CR LF", "CR", "only LF", "only CR"};

const std::string& TextOf(int which) {
  static std::string texts[kTexts];
  std::string& text = texts[which];
  if (!text.empty()) return text;
  text.reserve(kBytes + 64);
  if (which == kOnlyLf || which == kOnlyCr) {
    text.assign(kBytes, which == kOnlyLf ? '\n' : '\r');
    return text;
  }
  const std::string_view end = which == kLf ? "\n" : which == kCrLf ? "\r\n" : "\r";
  for (long i = 0; text.size() < kBytes; ++i) {
    text += "1.";
    text += std::to_string(10000 + i % 90000);
    text += "e+03 -6.51234e+00 1.2345e+02";
    text += end;
  }
  text.resize(kBytes);  // at most what a reader reads
  return text;
}

const std::string& FileOf(int which) {
  static std::string paths[kTexts];
  std::string& path = paths[which];
  if (path.empty()) {
    path = BenchScratchDir() + "/lines" + std::to_string(which) + ".txt";
    std::ofstream(path, std::ios::binary) << TextOf(which);
  }
  return path;
}

void Finish(benchmark::State& state, int which, std::size_t lines) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(TextOf(which).size()));
  state.SetLabel(kNames[which]);
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_LinesOfStream(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  std::size_t lines = 0;
  for (auto _ : state) {
    std::istringstream in(TextOf(which));
    std::string line;
    lines = 0;
    while (ReadLine(in, line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  Finish(state, which, lines);
}

void BM_LinesInMemory(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  std::size_t lines = 0;
  for (auto _ : state) {
    TextLines split(TextOf(which));
    lines = 0;
    for (std::string_view line; split.Next(line);) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  Finish(state, which, lines);
}

void BM_LinesOfFile(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::string& path = FileOf(which);
  std::size_t lines = 0;
  for (auto _ : state) {
    TextLineFile file;
    if (!file.Open(path)) {
      state.SkipWithError("the text file did not open");
      return;
    }
    lines = 0;
    for (std::string_view line; file.Next(line);) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  Finish(state, which, lines);
}

}  // namespace

BENCHMARK(BM_LinesOfStream)->DenseRange(0, kTexts - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesInMemory)->DenseRange(0, kTexts - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesOfFile)->DenseRange(0, kTexts - 1)->Unit(benchmark::kMillisecond);

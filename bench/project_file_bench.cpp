// Reading and writing a large project: 1000 component sections of about 20
// lines each after a full settings block.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/document/project_file.h"
#include "core/document/number_text.h"

namespace {

// Also the largest part count the reader is expected to accept: BM_ProjectRefusedAtPartLimit adds
// one section and requires a refusal.
constexpr int kSections = 1000;

class SilentPrompter : public Prompter {
 public:
  void warning(const std::string&, const std::string&) override {}
  Answer question(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }
};

// The index makes each section distinct and places it on a grid 200 wide: i = 457 gives number
// 458, name R458, value 458 and position 67 12.
void AppendSection(std::string& out, int i) {
  const std::string n = FmtInt(i + 1).str();
  out += " Component 21\n {\n  release=6 34 0 20080813\n";
  out += "  pt[0]=" + FmtInt(10 + i % 200).str() + " " + FmtInt(10 + i / 200).str() + "\n";
  out += "  pt[1]=-4 0\n  pt[2]=4 0\n  pt[T0]=0 -3\n";
  out += "  num=" + n + "\n gname=\nR" + n + "\n <##++--ENDOFSTRING--++##> \n";
  out += "  page=0\n  rot=0\n  optM=0\n  {\n";
  out += "   value=" + FmtE9(1.0 + i).str() + "\n   tolerance=5.000000000e-02\n";
  out += "   esr=1.000000000e-03\n   showValue=1\n   optimize=0\n  }\n }\n";
}

// The block of a design of 1000 sections, as this program writes it.
std::string MakeProject(AppContext& context) {
  TGenFilter design(context, false);
  std::ostringstream block;
  design.Save(block);
  std::string text = block.str();
  std::string sections;
  for (int i = 0; i < kSections; ++i) AppendSection(sections, i);
  // The last closing brace ends the design's block, so the sections go in just before it and
  // become part of that design. Without such a brace, insert would throw.
  text.insert(text.rfind("}\n"), sections);
  return text;
}

// The order of the members matters: the context is built with the prompter, and the text is made
// with the context.
struct Fixture {
  SilentPrompter prompter;
  HeadlessContext context{AppPaths("/tmp", "/tmp", "/tmp"), prompter};
  std::string text = MakeProject(context);
};

// Built on the first call, before any timed loop, and then reused, so the benchmarks work from the
// same text.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_ProjectLoad(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    // Reading uses up the stream, so each iteration needs a new one; copying the text into it is
    // part of the measured time, as is destroying the designs.
    std::istringstream in(f.text);
    auto designs = ReadProjectStream(in, f.context, "/tmp/");
    benchmark::DoNotOptimize(designs.data());
  }
  state.SetItemsProcessed(state.iterations() * kSections);
  // An inverted rate, that is, time divided by sections: a load of 50 ms shows as 50 us.
  state.counters["s_per_section"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSections,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
  state.SetLabel("whole file, " + std::to_string(f.text.size() / 1024) + " KiB");
}
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond);

void BM_ProjectSave(benchmark::State& state) {
  Fixture& f = Shared();
  std::istringstream in(f.text);
  // Read once outside the timing; the loop then saves this same design again and again, each time
  // into an empty stream.
  auto designs = ReadProjectStream(in, f.context, "/tmp/");
  for (auto _ : state) {
    std::ostringstream out;
    designs.front()->Save(out);
    benchmark::DoNotOptimize(out.tellp());
  }
  state.SetItemsProcessed(state.iterations() * kSections);
  state.counters["s_per_section"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSections,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

// A design one part past the limit: read up to that part, then refused
// whole (its peer BM_ProjectLoad reads the same text less that part).
void BM_ProjectRefusedAtPartLimit(benchmark::State& state) {
  Fixture& f = Shared();
  // A copy, so the shared text keeps its 1000 sections for the other benchmarks.
  std::string text = f.text;
  std::string extra;
  AppendSection(extra, kSections);
  // The last closing brace is still the design's own, so the extra section follows the thousandth.
  text.insert(text.rfind("}\n"), extra);
  for (auto _ : state) {
    std::istringstream in(text);
    std::string refusal;
    auto designs = ReadProjectStream(in, f.context, "/tmp/", &refusal);
    // A refusal must leave no design and give a reason; otherwise the time would not be that of a
    // refused read.
    if (!designs.empty() || refusal.empty()) state.SkipWithError("the text was not refused");
  }
  // Counts the section that causes the refusal too, since the reader has to get that far.
  state.SetItemsProcessed(state.iterations() * (kSections + 1));
  state.SetLabel("whole file, " + std::to_string(text.size() / 1024) + " KiB");
}
BENCHMARK(BM_ProjectRefusedAtPartLimit)->Unit(benchmark::kMillisecond);

}  // namespace

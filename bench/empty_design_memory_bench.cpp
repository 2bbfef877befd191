// Memory of an empty design: a project file of 100 "GenFilter { }" blocks
// (the most a file may hold) is read, and the heap in use after the read,
// less the heap before it, is reported per design. Heap bytes are what
// malloc hands out (mallinfo2), so the figure does not depend on timing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <sstream>
#include <string>

#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/document/project_file.h"

namespace {

constexpr int kDesigns = 100;

class SilentPrompter : public Prompter {
 public:
  void warning(const std::string&, const std::string&) override {}
  Answer question(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }
};

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_EmptyDesignMemory(benchmark::State& state) {
  SilentPrompter prompter;
  HeadlessContext context{AppPaths("/tmp", "/tmp", "/tmp"), prompter};
  std::string text;
  for (int i = 0; i < kDesigns; ++i) text += "GenFilter\n{\n}\n";
  double bytesPerDesign = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    std::istringstream in(text);
    auto designs = ReadProjectStream(in, context, "/tmp/");
    const std::size_t after = HeapInUse();
    benchmark::DoNotOptimize(designs.data());
    bytesPerDesign = static_cast<double>(after - before) / static_cast<double>(designs.size());
  }
  state.counters["bytes_per_design"] = bytesPerDesign;
  state.SetItemsProcessed(state.iterations() * kDesigns);
}
BENCHMARK(BM_EmptyDesignMemory)->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>

#include "kinds/all_kinds.h"

int main(int argc, char** argv) {
  RegisterAllKinds();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

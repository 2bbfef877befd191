// The headless benchmark program. Beside Google Benchmark's own options it
// takes --design FILE.kav: time a whole Simulate of that file's first design
// as BM_Simulate/design (reading the file is not timed).
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <vector>

#include "kinds/all_kinds.h"
#include "simulate_file.h"

int main(int argc, char** argv) {
  RegisterAllKinds();
  std::vector<char*> rest;
  for (int k = 0; k < argc; ++k) {
    if (std::strcmp(argv[k], "--design") == 0) {
      if (k + 1 == argc) {
        std::cerr << "--design needs a file\n";
        return 2;
      }
      RegisterSimulateFile(argv[++k]);
    } else {
      rest.push_back(argv[k]);
    }
  }
  int count = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#include <benchmark/benchmark.h>

#include "core/support/pool.h"

namespace {

// A borrow and a give-back with a large design's worth of arrays lent: both
// must stay cheap however full the pool is.
void BM_PoolComplexBorrowReturn(benchmark::State& state) {
  TDPoZeFiltList pool;
  for (int i = 0; i < 9000; ++i) pool.GetComplexArray();
  for (auto _ : state) {
    TComplex* a = pool.GetComplexArray();
    benchmark::DoNotOptimize(a);
    pool.ReleaseComplexArray(a);
  }
}
BENCHMARK(BM_PoolComplexBorrowReturn);

}  // namespace

#include "sparse_lu_lanes.h"

#include <atomic>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUENOR_LANES_X86 1
#define QUENOR_BASELINE_BITS(m) _mm_movemask_pd((__m128d)(m))
#else
#define QUENOR_BASELINE_BITS(m) (((m)[0] ? 1 : 0) | ((m)[1] ? 2 : 0))
#endif

namespace {

namespace baseline {
#define LANE_TARGET
#define LANE_WIDTH 2
#define LANE_BITS(m) QUENOR_BASELINE_BITS(m)
#include "sparse_lu_lanes.inc"
#undef LANE_TARGET
#undef LANE_WIDTH
#undef LANE_BITS
}  // namespace baseline

#if QUENOR_LANES_X86
namespace avx2 {
#define LANE_TARGET __attribute__((target("avx2")))
#define LANE_WIDTH 4
#define LANE_BITS(m) _mm256_movemask_pd((__m256d)(m))
#include "sparse_lu_lanes.inc"
#undef LANE_TARGET
#undef LANE_WIDTH
#undef LANE_BITS
}  // namespace avx2
#endif

std::atomic<bool> baselineAsked{false};

bool Avx2() {
#if QUENOR_LANES_X86
  static const bool has = __builtin_cpu_supports("avx2");
  return has && !baselineAsked.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

}  // namespace

bool LaneSweepUsesAvx2() { return Avx2(); }

void SetLaneSweepBaseline(bool on) { baselineAsked.store(on, std::memory_order_relaxed); }

unsigned LoadLaneSweep(const TLaneLoad& load) {
#if QUENOR_LANES_X86
  if (Avx2()) return avx2::Load(load);
#endif
  return baseline::Load(load);
}

unsigned ReplayLaneSweep(const TLaneSweep& sweep, unsigned live, const double* scale) {
#if QUENOR_LANES_X86
  if (Avx2()) return avx2::Replay(sweep, live, scale);
#endif
  return baseline::Replay(sweep, live, scale);
}

void SubstituteLaneSweep(const TLaneSweep& sweep, const TComplex* rhs, int stride) {
#if QUENOR_LANES_X86
  if (Avx2()) return avx2::Substitute(sweep, rhs, stride);
#endif
  baseline::Substitute(sweep, rhs, stride);
}

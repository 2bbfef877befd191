#include "sparse_lu_lanes.h"

#include "lane_assembly.h"

#include <algorithm>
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
#include "lane_assembly.inc"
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
#include "lane_assembly.inc"
#undef LANE_TARGET
#undef LANE_WIDTH
#undef LANE_BITS
}  // namespace avx2

namespace avx512 {
#define LANE_TARGET __attribute__((target("avx512f,avx512dq")))
#define LANE_WIDTH 8
#define LANE_BITS(m) _mm512_movepi64_mask((__m512i)(m))
#include "sparse_lu_lanes.inc"
#include "lane_assembly.inc"
#undef LANE_TARGET
#undef LANE_WIDTH
#undef LANE_BITS
}  // namespace avx512
#endif

std::atomic<LaneKernels> widestAllowed{LaneKernels::kAvx512};

LaneKernels Widest() {
#if QUENOR_LANES_X86
  static const LaneKernels has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")
                                     ? LaneKernels::kAvx512
                                 : __builtin_cpu_supports("avx2") ? LaneKernels::kAvx2
                                                                  : LaneKernels::kBaseline;
  return has;
#else
  return LaneKernels::kBaseline;
#endif
}

}  // namespace

std::vector<LaneKernels> AvailableLaneKernels() {
  std::vector<LaneKernels> sets;
  for (LaneKernels k : {LaneKernels::kBaseline, LaneKernels::kAvx2, LaneKernels::kAvx512}) {
    if (k <= Widest()) sets.push_back(k);
  }
  return sets;
}

void LimitLaneKernels(LaneKernels widest) { widestAllowed.store(widest, std::memory_order_relaxed); }

LaneKernels LaneKernelsInUse() { return std::min(Widest(), widestAllowed.load(std::memory_order_relaxed)); }

const char* LaneKernelsName(LaneKernels kernels) {
  switch (kernels) {
    case LaneKernels::kAvx512: return "AVX-512";
    case LaneKernels::kAvx2: return "AVX2";
    case LaneKernels::kBaseline: break;
  }
  return "baseline";
}

unsigned LoadLaneSweep(const TLaneLoad& load) {
  switch (LaneKernelsInUse()) {
#if QUENOR_LANES_X86
    case LaneKernels::kAvx512: return avx512::Load(load);
    case LaneKernels::kAvx2: return avx2::Load(load);
#endif
    default: return baseline::Load(load);
  }
}

unsigned ReplayLaneSweep(const TLaneSweep& sweep, unsigned live, const double* scale, int from) {
  switch (LaneKernelsInUse()) {
#if QUENOR_LANES_X86
    case LaneKernels::kAvx512: return avx512::Replay(sweep, live, scale, from);
    case LaneKernels::kAvx2: return avx2::Replay(sweep, live, scale, from);
#endif
    default: return baseline::Replay(sweep, live, scale, from);
  }
}

unsigned SubstituteLaneSweep(const TLaneSweep& sweep, const double* rhs) {
  switch (LaneKernelsInUse()) {
#if QUENOR_LANES_X86
    case LaneKernels::kAvx512: return avx512::Substitute(sweep, rhs);
    case LaneKernels::kAvx2: return avx2::Substitute(sweep, rhs);
#endif
    default: return baseline::Substitute(sweep, rhs);
  }
}

void StartLaneAssembly(const TLaneAssembly& assembly) {
  switch (LaneKernelsInUse()) {
#if QUENOR_LANES_X86
    case LaneKernels::kAvx512: return avx512::StartAssembly(assembly);
    case LaneKernels::kAvx2: return avx2::StartAssembly(assembly);
#endif
    default: return baseline::StartAssembly(assembly);
  }
}

void AddPlainLanes(const TLaneAssembly& assembly, const TLanePlain* begin, const TLanePlain* end) {
  switch (LaneKernelsInUse()) {
#if QUENOR_LANES_X86
    case LaneKernels::kAvx512: return avx512::AddPlain(assembly, begin, end);
    case LaneKernels::kAvx2: return avx2::AddPlain(assembly, begin, end);
#endif
    default: return baseline::AddPlain(assembly, begin, end);
  }
}

void CompleteLaneDiagonals(const TLaneAssembly& assembly) {
  switch (LaneKernelsInUse()) {
#if QUENOR_LANES_X86
    case LaneKernels::kAvx512: return avx512::CompleteDiagonals(assembly);
    case LaneKernels::kAvx2: return avx2::CompleteDiagonals(assembly);
#endif
    default: return baseline::CompleteDiagonals(assembly);
  }
}

void SumPlainLanes(const TLaneAssembly& assembly, const TLanePairSum* begin, const TLanePairSum* end,
                   const TComplex* const* responses) {
  switch (LaneKernelsInUse()) {
#if QUENOR_LANES_X86
    case LaneKernels::kAvx512: return avx512::SumPlain(assembly, begin, end, responses);
    case LaneKernels::kAvx2: return avx2::SumPlain(assembly, begin, end, responses);
#endif
    default: return baseline::SumPlain(assembly, begin, end, responses);
  }
}

void DrawLaneJitter(std::uint32_t* states, int n, std::uint32_t multiplier, std::uint32_t increment,
                    double* draws) {
  switch (LaneKernelsInUse()) {
#if QUENOR_LANES_X86
    case LaneKernels::kAvx512: return avx512::DrawJitter(states, n, multiplier, increment, draws);
    case LaneKernels::kAvx2: return avx2::DrawJitter(states, n, multiplier, increment, draws);
#endif
    default: return baseline::DrawJitter(states, n, multiplier, increment, draws);
  }
}

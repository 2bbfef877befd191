/*
 * Compiles the same kernel sources once per instruction set and picks one of the resulting sets at
 * run time. Each namespace (baseline, avx2, avx512) defines the LANE_ macros, includes the .inc
 * files that are written in terms of them, and undefines them for the next. The functions at the
 * end forward their arguments to the set LaneKernelsInUse names, which is the lesser of what the
 * processor supports and the limit in widestAllowed. Outside x86-64 only the baseline set exists.
 */
#include "sparse_lu_lanes.h"

#include "complex_ops.h"
#include "lane_assembly.h"
#include "lane_reciprocals.h"
#include "lane_residual.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUENOR_LANES_X86 1
// Gathers the sign bit of each double, lane i into bit i: a comparison true in lane 1 alone gives
// 2.
#define QUENOR_BASELINE_BITS(m) _mm_movemask_pd((__m128d)(m))
#define QUENOR_BASELINE_SQRT(v) ((Vec)_mm_sqrt_pd((__m128d)(v)))
#else
// Without a movemask, each part is tested for non-zero; for comparison masks, all ones or all
// zeros per lane, this gives the same bits.
#define QUENOR_BASELINE_BITS(m) (((m)[0] ? 1 : 0) | ((m)[1] ? 2 : 0))
#define QUENOR_BASELINE_SQRT(v) (Vec{std::sqrt((v)[0]), std::sqrt((v)[1])})
#endif

namespace {

namespace baseline {
#define LANE_TARGET
#define LANE_WIDTH 2
#define LANE_BITS(m) QUENOR_BASELINE_BITS(m)
#define LANE_SQRT(v) QUENOR_BASELINE_SQRT(v)
#include "sparse_lu_lanes.inc"
#include "lane_assembly.inc"
#include "lane_residual.inc"
#include "lane_reciprocals.inc"
#undef LANE_TARGET
#undef LANE_WIDTH
#undef LANE_BITS
#undef LANE_SQRT
}  // namespace baseline

#if QUENOR_LANES_X86
namespace avx2 {
// Enables AVX2 for the marked functions alone, so they may be called only once the processor is
// known to have it.
#define LANE_TARGET __attribute__((target("avx2")))
#define LANE_WIDTH 4
#define LANE_BITS(m) _mm256_movemask_pd((__m256d)(m))
#define LANE_SQRT(v) ((Vec)_mm256_sqrt_pd((__m256d)(v)))
#include "sparse_lu_lanes.inc"
#include "lane_assembly.inc"
#include "lane_residual.inc"
#include "lane_reciprocals.inc"
#undef LANE_TARGET
#undef LANE_WIDTH
#undef LANE_BITS
#undef LANE_SQRT
}  // namespace avx2

namespace avx512 {
// The dq part is needed besides f: the mask move in LANE_BITS and the fpclass tests belong to it.
#define LANE_TARGET __attribute__((target("avx512f,avx512dq")))
#define LANE_WIDTH 8
#define LANE_BITS(m) _mm512_movepi64_mask((__m512i)(m))
// Classed at once: NaN, ±infinity (0x99), or ±0 in both parts (0x06).
#define LANE_UNUSUAL(lr, li)                                                                  \
  (_mm512_fpclass_pd_mask((__m512d)(lr), 0x99) | _mm512_fpclass_pd_mask((__m512d)(li), 0x99) | \
   (_mm512_fpclass_pd_mask((__m512d)(lr), 0x06) & _mm512_fpclass_pd_mask((__m512d)(li), 0x06)))
// (The masked form: the plain one starts from an undefined vector, which
// GCC names as used uninitialized.)
#define LANE_SQRT(v) ((Vec)_mm512_maskz_sqrt_pd((__mmask8)0xFF, (__m512d)(v)))
#include "sparse_lu_lanes.inc"
#include "lane_assembly.inc"
#include "lane_residual.inc"
#include "lane_reciprocals.inc"
#undef LANE_TARGET
#undef LANE_WIDTH
#undef LANE_BITS
#undef LANE_UNUSUAL
#undef LANE_SQRT
}  // namespace avx512
#endif

// Starts at the widest set, so nothing is limited until LimitLaneKernels is called.
std::atomic<LaneKernels> widestAllowed{LaneKernels::kAvx512};

LaneKernels Widest() {
#if QUENOR_LANES_X86
  // Asked once and kept, as every dispatch comes through here. A processor with avx512f but not
  // avx512dq falls to the AVX2 test.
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

// What the processor can run, narrowest first; the limit is not applied.
std::vector<LaneKernels> AvailableLaneKernels() {
  std::vector<LaneKernels> sets;
  for (LaneKernels k : {LaneKernels::kBaseline, LaneKernels::kAvx2, LaneKernels::kAvx512}) {
    if (k <= Widest()) sets.push_back(k);
  }
  return sets;
}

// Relaxed order is enough, since no other data is handed over through this value.
void LimitLaneKernels(LaneKernels widest) { widestAllowed.store(widest, std::memory_order_relaxed); }

LaneKernels LaneKernelsInUse() {
  // Needs the enumerators to rise with width. A limit of kAvx512 on an AVX2 processor still gives
  // kAvx2.
  return std::min(Widest(), widestAllowed.load(std::memory_order_relaxed));
}

const char* LaneKernelsName(LaneKernels kernels) {
  switch (kernels) {
    case LaneKernels::kAvx512: return "AVX-512";
    case LaneKernels::kAvx2: return "AVX2";
    case LaneKernels::kBaseline: break;
  }
  return "baseline";
}

// The kernel `call` of the set in use.
#if QUENOR_LANES_X86
#define QUENOR_LANE_DISPATCH(call)                                   \
  switch (LaneKernelsInUse()) {                                      \
    case LaneKernels::kAvx512: return avx512::call;                  \
    case LaneKernels::kAvx2: return avx2::call;                      \
    default: return baseline::call;                                  \
  }
#else
#define QUENOR_LANE_DISPATCH(call) return baseline::call;
#endif

// The macro brings its own return and semicolons, so none follows it.
unsigned LoadLaneSweep(const TLaneLoad& load) { QUENOR_LANE_DISPATCH(Load(load)) }

unsigned ReplayLaneSweep(const TLaneSweep& sweep, unsigned live, const double* scale, int from,
                         const double* rhs) {
  QUENOR_LANE_DISPATCH(Replay(sweep, live, scale, from, rhs))
}

// The set is chosen anew at each call, so what a replay leaves in the sweep for this step must be
// laid out alike in every set.
unsigned SubstituteLaneSweep(const TLaneSweep& sweep, const double* rhs, double limit) {
  QUENOR_LANE_DISPATCH(Substitute(sweep, rhs, limit))
}

unsigned LaneResidualSweep(const TLaneResidual& r) { QUENOR_LANE_DISPATCH(Residual(r)) }

void AddReciprocalsOver(const TComplex* z, TComplex* sum, int count) {
  QUENOR_LANE_DISPATCH(AddReciprocals(z, sum, count))
}

void InvertWithModulusOver(TComplex* z, double* modulus, int count) {
  QUENOR_LANE_DISPATCH(InvertWithModulus(z, modulus, count))
}

void StartLaneAssembly(const TLaneAssembly& assembly) { QUENOR_LANE_DISPATCH(StartAssembly(assembly)) }

void AddPlainLanes(const TLaneAssembly& assembly, const TLanePlain* begin, const TLanePlain* end) {
  QUENOR_LANE_DISPATCH(AddPlain(assembly, begin, end))
}

void CompleteLaneDiagonals(const TLaneAssembly& assembly) { QUENOR_LANE_DISPATCH(CompleteDiagonals(assembly)) }

void SumPlainLanes(const TLaneAssembly& assembly, const TLanePairSum* begin, const TLanePairSum* end,
                   const TLaneResponse* responses) {
  QUENOR_LANE_DISPATCH(SumPlain(assembly, begin, end, responses))
}

// As for the other kernels, every case of the switch is compiled, so each namespace must define
// DrawJitter.
void DrawLaneJitter(std::uint32_t* states, int n, std::uint32_t multiplier, std::uint32_t increment,
                    double* draws) {
  QUENOR_LANE_DISPATCH(DrawJitter(states, n, multiplier, increment, draws))
}

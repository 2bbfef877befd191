#pragma once
#include <cstddef>

// Exhaustive sweeps over hostile input (a file cut after every line, ...)
// run in full in the optimised tree. Under the sanitizers every step costs
// ten to twenty times as much, so there they take every kSweepStride-th
// step, the same steps in every run, plus the last one; the optimised tree
// still runs all of them.
#if defined(__SANITIZE_ADDRESS__)
#define QUENOR_SWEEP_SAMPLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENOR_SWEEP_SAMPLED 1
#endif
#endif

#ifdef QUENOR_SWEEP_SAMPLED
inline constexpr int kSweepStride = 5;
#else
inline constexpr int kSweepStride = 1;
#endif

// Whether step `index` of a sweep runs; `last` marks its final step.
constexpr bool SweepStepRuns(std::size_t index, bool last = false) {
  return last || index % kSweepStride == 0;
}

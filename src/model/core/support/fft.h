#pragma once
#include <array>
#include <cstddef>
#include <mutex>
#include <new>

#include "core/circuit/complex.h"

// Ready-made FFTW plans for every power of two from 2 to 131072 in both
// directions, made once in the constructor so that no caller ever plans.
// Unnormalised: a forward and a backward transform in a row multiply by n.
// Forward uses e^(-j...). Arrays aligned like fftw_malloc's run SIMD plans;
// any other alignment runs a second set of plans made for unaligned data.
class TFFT {
 public:
  static constexpr int kMaxLog2 = 17;
  static constexpr int kMaxSize = 1 << kMaxLog2;

  TFFT();
  ~TFFT();
  TFFT(const TFFT&) = delete;
  TFFT& operator=(const TFFT&) = delete;

  // Transforms n values of in into out. Refuses (false, out untouched) any n
  // that is not a power of two in 2..131072, and in == out. Thread-safe: the
  // audio thread uses it too.
  bool Transform(const TComplex* in, TComplex* out, int n, bool inverse) const;

  // Plan slot of a size: 1..17 forward, 19..35 backward; -1 when refused.
  static int PlanSlot(int n, bool inverse);

 private:
  struct Plans;
  Plans* plans_;
};

// FFTW's planner is not thread-safe: hold this while making or destroying any
// FFTW plan anywhere in the program. Executing plans needs no lock.
std::mutex& FftwPlannerMutex();

// FFTW-aligned storage for buffers handed to TFFT.
void* FftwMalloc(std::size_t bytes);
void FftwFree(void* p);

template <typename T>
struct FftwAllocator {
  using value_type = T;
  FftwAllocator() = default;
  template <typename U>
  FftwAllocator(const FftwAllocator<U>&) {}
  T* allocate(std::size_t n) {
    void* p = FftwMalloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { FftwFree(p); }
  template <typename U>
  bool operator==(const FftwAllocator<U>&) const { return true; }
};

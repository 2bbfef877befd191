#include "fft.h"

#include <fftw3.h>

#include <cstring>
#include <mutex>

namespace {

constexpr int kBackwardOffset = 18;
constexpr int kSlots = 36;

fftw_complex* AsFftw(const TComplex* p) {
  return reinterpret_cast<fftw_complex*>(const_cast<TComplex*>(p));
}

int AlignmentOf(const TComplex* p) {
  return fftw_alignment_of(reinterpret_cast<double*>(const_cast<TComplex*>(p)));
}

}  // namespace

std::mutex& FftwPlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

struct TFFT::Plans {
  // Two plan sets over the same sizes: SIMD plans that need arrays aligned
  // like the planning arrays, and plans that accept any alignment.
  fftw_plan aligned[kSlots] = {};
  fftw_plan unaligned[kSlots] = {};
  int alignment = 0;
  // The arrays the plans are made on.
  TComplex* bufIn = nullptr;
  TComplex* bufOut = nullptr;
};

TFFT::TFFT() : plans_(new Plans) {
  const std::size_t bytes = sizeof(TComplex) * kMaxSize;
  plans_->bufIn = static_cast<TComplex*>(FftwMalloc(bytes));
  plans_->bufOut = static_cast<TComplex*>(FftwMalloc(bytes));
  // Without memory there are no plans, and every transform is refused.
  if (!plans_->bufIn || !plans_->bufOut) return;
  std::memset(static_cast<void*>(plans_->bufIn), 0, bytes);
  std::memset(static_cast<void*>(plans_->bufOut), 0, bytes);
  plans_->alignment = AlignmentOf(plans_->bufIn);

  // Out-of-place complex plans preserve their input, which Transform's const
  // input relies on; say so explicitly rather than trust the default.
  const unsigned flags = FFTW_ESTIMATE | FFTW_PRESERVE_INPUT;
  std::lock_guard<std::mutex> lock(FftwPlannerMutex());
  for (int i = 1; i <= kMaxLog2; ++i) {
    const int n = 1 << i;
    fftw_complex* in = AsFftw(plans_->bufIn);
    fftw_complex* out = AsFftw(plans_->bufOut);
    for (int backward = 0; backward <= 1; ++backward) {
      const int slot = i + backward * kBackwardOffset;
      const int sign = backward ? FFTW_BACKWARD : FFTW_FORWARD;
      plans_->aligned[slot] = fftw_plan_dft_1d(n, in, out, sign, flags);
      plans_->unaligned[slot] = fftw_plan_dft_1d(n, in, out, sign, flags | FFTW_UNALIGNED);
    }
  }
}

TFFT::~TFFT() {
  {
    std::lock_guard<std::mutex> lock(FftwPlannerMutex());
    for (int slot = 0; slot < kSlots; ++slot) {
      if (plans_->aligned[slot]) fftw_destroy_plan(plans_->aligned[slot]);
      if (plans_->unaligned[slot]) fftw_destroy_plan(plans_->unaligned[slot]);
    }
  }
  FftwFree(plans_->bufIn);
  FftwFree(plans_->bufOut);
  delete plans_;
}

int TFFT::PlanSlot(int n, bool inverse) {
  if (n < 2 || n > kMaxSize || (n & (n - 1)) != 0) return -1;
  int log2 = 0;
  while ((1 << log2) < n) ++log2;
  return inverse ? log2 + kBackwardOffset : log2;
}

bool TFFT::Transform(const TComplex* in, TComplex* out, int n, bool inverse) const {
  const int slot = PlanSlot(n, inverse);
  if (slot < 0 || !in || !out || in == out) return false;
  // New-array execution reads nothing from the plan but its recipe, so two
  // threads may run the same plan at once on their own arrays.
  const bool sameAlignment =
      AlignmentOf(in) == plans_->alignment && AlignmentOf(out) == plans_->alignment;
  const fftw_plan plan = sameAlignment ? plans_->aligned[slot] : plans_->unaligned[slot];
  if (!plan) return false;
  fftw_execute_dft(plan, AsFftw(in), AsFftw(out));
  return true;
}

void* FftwMalloc(std::size_t bytes) { return fftw_malloc(bytes); }
void FftwFree(void* p) { fftw_free(p); }

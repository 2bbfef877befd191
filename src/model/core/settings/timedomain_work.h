#pragma once
#include <vector>

#include "core/circuit/complex.h"
#include "core/support/fft.h"

namespace gensettings {

// What the time view's computation needs only while it runs, shared by the
// views of every design (one set per thread): two transform buffers of
// 2 N values and the energy-time sums, sized by the largest view computed so
// far, and the windowed kernel's spectrum of each sample count used. The
// buffers are FFTW-aligned, so the transforms run the same plans, and give
// the same bits, as on buffers of a design's own.
class TimeViewWork {
 public:
  using Buffer = std::vector<TComplex, FftwAllocator<TComplex>>;

  // The work of this thread, its buffers holding at least 2 n values and the
  // energy sums n.
  static TimeViewWork& ForSamples(int n);

  // The spectrum of the kernel for n samples (2 n bins): it depends on n
  // alone, so it is made once per sample count and kept. Uses a() as work.
  const TComplex* Kernel(int n, TFFT& fft);

  TComplex* a() { return a_.data(); }
  TComplex* b() { return b_.data(); }
  double* energy() { return energy_.data(); }

 private:
  void Fit(int n);
  Buffer a_;
  Buffer b_;
  std::vector<double> energy_;
  // kernels_[k] belongs to the sample count 2^k (empty until used).
  std::vector<Buffer> kernels_;
};

}  // namespace gensettings

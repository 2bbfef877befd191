#pragma once
#include <array>

#include "core/circuit/complex.h"

// The seven shared transform buffers (131072 values each, FFTW-aligned,
// zeroed when made): 0 and 1 belong to the emulator's real-time path, 3 to 6
// to the filter design. The shell owns one set; headless tools make their
// own.
class TFftWorkBuffers {
 public:
  static constexpr int kCount = 7;
  static constexpr int kSize = 131072;

  TFftWorkBuffers();
  ~TFftWorkBuffers();
  TFftWorkBuffers(const TFftWorkBuffers&) = delete;
  TFftWorkBuffers& operator=(const TFftWorkBuffers&) = delete;

  TComplex* buffer(int index) const { return buffers_.at(static_cast<std::size_t>(index)); }

 private:
  std::array<TComplex*, kCount> buffers_{};
};

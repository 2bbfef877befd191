/*
 * Allocates the transform buffers through FFTW's allocator, clears each one, and frees them
 * through the matching call.
 */
#include "fft_work.h"

#include <algorithm>
#include <new>

#include "fft.h"

TFftWorkBuffers::TFftWorkBuffers() {
  for (TComplex*& b : buffers_) {
    b = static_cast<TComplex*>(FftwMalloc(sizeof(TComplex) * kSize));
    if (!b) throw std::bad_alloc();
    std::fill(b, b + kSize, TComplex{});
  }
}

TFftWorkBuffers::~TFftWorkBuffers() {
  for (TComplex* b : buffers_) FftwFree(b);
}

#pragma once
#include "core/circuit/complex.h"

// A signal block whose output follows its input through a response H(i):
// the processor models (42..46) and the Naim biquad (130). Their classes
// implement this; the solver takes the array once per rebuild, so a block
// keeps the same array for its lifetime and fills it before each solve.
class TBlockResponse {
 public:
  virtual ~TBlockResponse() = default;
  // H per grid point, at least FreqPointCount entries.
  virtual const TComplex* ResponseArray() const = 0;
  // Where the solved vector holds the block's output current (0 when the
  // block is in no solved sub-circuit).
  virtual void SetCurrentIndex(int index) = 0;
};

#pragma once
#include <cstdint>

#include "complex.h"

// How a plain part's admittance array follows from the grid's s, so that
// the lanes compute each value where they add it instead of reading the
// array back: a long network's arrays outgrow the caches, and reading them
// cost more than the elimination. The lanes take the part's operations in
// its order (TPassiveComponent::Compute), so they give the array's bits;
// a rule of kind None, or one made for another grid, leaves them reading
// the array.
struct TAdmittanceRule {
  enum class Kind : std::uint8_t {
    None,
    Constant,   // y = value + 0j
    Coil,       // y = 1 / (r + s·value)
    Capacitor,  // y = s·value / (1 + s·value·r + j·lossImag)
  };
  Kind kind = Kind::None;
  const TComplex* s = nullptr;  // the grid the array was computed from
  int count = 0;                // the array holds indices 0, step, … below count
  int step = 0;
  double value = 0;
  double r = 0;         // the coil's series resistance, the capacitor's esr
  double lossImag = 0;  // the capacitor's 0.01 · loss
};

#pragma once
#include <cmath>
#include <complex>

#include "angles.h"

// The phase of a response in degrees, as every curve and table shows it.
// The real part is offset by 1e-12 so that a response of exactly 0 shows 0
// degrees; stored curves hold these bits.
inline double PhaseDegrees(std::complex<double> v) {
  return std::atan2(v.imag(), v.real() + 1e-12) * kDegreesPerRadian;
}

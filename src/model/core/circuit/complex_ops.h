#pragma once
#include <cmath>

#include "complex.h"

// Complex arithmetic written out, so that the solver's dense and sparse
// paths round identically and no library call checks for NaN recovery in
// the inner loops (the solver rejects non-finite systems before it
// factors).
namespace cplx {

inline TComplex Mul(TComplex a, TComplex b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// sum - a·b
inline TComplex MulSub(TComplex sum, TComplex a, TComplex b) {
  return {sum.real() - (a.real() * b.real() - a.imag() * b.imag()),
          sum.imag() - (a.real() * b.imag() + a.imag() * b.real())};
}

// 1/(g² + h²), the one division shared by 1/(g + jh) and x/(g + jh).
inline double InverseNorm(TComplex z) { return 1.0 / (z.real() * z.real() + z.imag() * z.imag()); }

// 1/(g + jh) = (g - jh)/(g² + h²), with q = InverseNorm(g + jh).
inline TComplex Reciprocal(TComplex z, double q) { return {z.real() * q, -z.imag() * q}; }
inline TComplex Reciprocal(TComplex z) { return Reciprocal(z, InverseNorm(z)); }

// (x + jy)/(g + jh) = ((xg + yh) + j(yg - xh))/(g² + h²), with
// q = InverseNorm(g + jh).
inline TComplex Div(TComplex num, TComplex den, double q) {
  return {(num.real() * den.real() + num.imag() * den.imag()) * q,
          (num.imag() * den.real() - num.real() * den.imag()) * q};
}

inline double Modulus(TComplex z) { return std::sqrt(z.real() * z.real() + z.imag() * z.imag()); }

inline double AbsSum(TComplex z) { return std::fabs(z.real()) + std::fabs(z.imag()); }

inline bool IsZero(TComplex z) { return z.real() == 0.0 && z.imag() == 0.0; }

// std::abs(z) < limit (limit > 0), exactly as the modulus decides it, NaN
// included, without computing it when one part alone reaches the limit
// (|z| is never below either part's magnitude).
inline bool ModulusBelow(TComplex z, double limit) {
  return !(std::fabs(z.real()) >= limit || std::fabs(z.imag()) >= limit) && std::abs(z) < limit;
}

}  // namespace cplx

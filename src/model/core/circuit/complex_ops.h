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

// std::abs(z) to within an ulp, without the library's scaling where
// neither square can overflow nor lose digits below the normal range
// (every result of a grid point's curves); std::abs itself elsewhere
// (infinite, NaN, huge or tiny parts).
inline double Abs(TComplex z) {
  const double a = std::fabs(z.real()), b = std::fabs(z.imag());
  const double big = a > b ? a : b;
  if (big > 1e-150 && big < 1e150) return std::sqrt(a * a + b * b);
  return std::abs(z);
}

// num / den to within a few ulps, written out (Div) where no product or
// square can overflow or fall below the normal range; the library's
// division, with its scaling and its recovery of infinities, elsewhere.
inline TComplex Quotient(TComplex num, TComplex den) {
  const double c = std::fabs(den.real()), d = std::fabs(den.imag());
  const double big = c > d ? c : d;
  const double x = std::fabs(num.real()), y = std::fabs(num.imag());
  const double top = x > y ? x : y;
  if (big > 1e-100 && big < 1e100 && (top == 0.0 || (top > 1e-100 && top < 1e100))) {
    return Div(num, den, InverseNorm(den));
  }
  return num / den;
}

inline double AbsSum(TComplex z) { return std::fabs(z.real()) + std::fabs(z.imag()); }

inline bool IsZero(TComplex z) { return z.real() == 0.0 && z.imag() == 0.0; }

// std::abs(z) < limit (limit > 0), exactly as the modulus decides it, NaN
// included, without computing it when one part alone reaches the limit
// (|z| is never below either part's magnitude).
inline bool ModulusBelow(TComplex z, double limit) {
  return !(std::fabs(z.real()) >= limit || std::fabs(z.imag()) >= limit) && std::abs(z) < limit;
}

}  // namespace cplx

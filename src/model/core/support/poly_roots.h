#pragma once
#include "core/circuit/complex.h"

// Polynomial numerics of the emulator's IIR filter: roots by the eigenvalues
// of the balanced companion matrix (Francis double-shift QR), products of
// roots, stabilisation, and the Cholesky solve of its normal equations.
namespace poly_roots {

inline constexpr int kMaxDegree = 30;
inline constexpr int kMaxSolve = 61;  // row stride of CholeskySolve's matrix

// The n roots of z^n + c[0] z^(n-1) + ... + c[n-1] (n <= 30), sorted by
// ascending real part (a conjugate pair stays together, -j first). False when
// the QR iteration does not converge within 30 n iterations or a root is not
// finite (roots then undefined).
bool FindRoots(const double* c, int n, TComplex* roots);

// Radix-2 balancing of an n x n matrix (row stride kMaxDegree), in place.
void BalanceMatrix(double* a, int n);
// All eigenvalues of an upper Hessenberg matrix (row stride kMaxDegree),
// destroying it. False after 30 n iterations without convergence.
bool HessenbergEigenvalues(double* a, int n, double* re, double* im);

// Multiplies out (z - r_1)...(z - r_n); the real parts of the coefficients of
// z^(n-1)..z^0 go to c[0..n-1].
void PolyFromRoots(const TComplex* roots, int n, double* c);

// poly[0..n], poly[0] = 1: roots outside the unit circle are reflected
// (gain divided by their radius), then every root is kept below 0.9999.
// False (poly untouched, gain 1) when the roots cannot be found.
bool StabilizePoly(double* poly, int n, double& gain);

// Solves the symmetric positive definite n x n system (row stride 61),
// overwriting the lower triangle of a. False, x untouched, when a pivot is
// not positive.
bool CholeskySolve(double* a, const double* rhs, int n, double* x);

}  // namespace poly_roots

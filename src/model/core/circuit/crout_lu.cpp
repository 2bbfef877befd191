/*
 * Factors a dense complex matrix in place and solves right-hand sides against the factors.
 * CroutDecompose leaves the multipliers below the diagonal, whose own diagonal of 1 is implied,
 * and the upper factor on and above it. CroutSubstitute needs that matrix with the pivots and
 * norms of the same run; it only reads them, so one decomposition serves many substitutions.
 */
#include "crout_lu.h"

#include <utility>

#include "complex_ops.h"

bool CroutDecompose(TComplex* a, int dim, int n, int* pivots, double* scale, double* norms) {
  auto at = [a, dim](int r, int c) -> TComplex& { return a[r * dim + c]; };
  for (int r = 1; r <= n; ++r) {
    double big = 0.0;
    for (int c = 1; c <= n; ++c) {
      const double v = cplx::AbsSum(at(r, c));
      if (v > big) big = v;
    }
    if (big == 0.0) return true;
    scale[r] = 1.0 / big;
  }
  for (int j = 1; j <= n; ++j) {
    for (int r = 1; r < j; ++r) {
      TComplex sum = at(r, j);
      for (int k = 1; k < r; ++k) {
        const TComplex f = at(r, k);
        if (!cplx::IsZero(f)) sum = cplx::MulSub(sum, f, at(k, j));
      }
      at(r, j) = sum;
    }
    double big = 0.0;
    int imax = j;
    for (int r = j; r <= n; ++r) {
      TComplex sum = at(r, j);
      for (int k = 1; k < j; ++k) {
        const TComplex f = at(r, k);
        if (!cplx::IsZero(f)) sum = cplx::MulSub(sum, f, at(k, j));
      }
      at(r, j) = sum;
      const double dum = scale[r] * cplx::Modulus(sum);
      // In a column of zeros every row ties at 0, so imax ends at n and the pivot is replaced
      // below.
      if (dum >= big) {
        big = dum;
        imax = r;
      }
    }
    if (imax != j) {
      for (int c = 1; c <= n; ++c) std::swap(at(imax, c), at(j, c));
      // scale[j] can stay stale: later columns search only rows below j.
      scale[imax] = scale[j];
    }
    pivots[j] = imax;
    if (cplx::IsZero(at(j, j))) at(j, j) = TComplex(1e-30, 0.0);
    // Taken after the replacement, so a zero pivot gives a finite 1e60.
    norms[j] = cplx::InverseNorm(at(j, j));
    if (j < n) {
      const TComplex inv = cplx::Reciprocal(at(j, j), norms[j]);
      for (int r = j + 1; r <= n; ++r) at(r, j) = cplx::Mul(at(r, j), inv);
    }
  }
  return false;
}

void CroutSubstitute(const TComplex* a, int dim, int n, const int* pivots, const double* norms,
                     TComplex* b) {
  auto at = [a, dim](int r, int c) { return a[r * dim + c]; };
  int first = 0;
  for (int r = 1; r <= n; ++r) {
    const int ip = pivots[r];
    TComplex sum = b[ip];
    b[ip] = b[r];
    // Rows before the first non-zero entry have nothing to subtract: with b = (0, 0, 5) the
    // products start at row 4.
    if (first != 0) {
      for (int k = first; k < r; ++k) {
        const TComplex f = at(r, k);
        if (!cplx::IsZero(f)) sum = cplx::MulSub(sum, f, b[k]);
      }
    } else if (!cplx::IsZero(sum)) {
      first = r;
    }
    b[r] = sum;
  }
  for (int r = n; r >= 1; --r) {
    TComplex sum = b[r];
    for (int k = r + 1; k <= n; ++k) {
      const TComplex f = at(r, k);
      if (!cplx::IsZero(f)) sum = cplx::MulSub(sum, f, b[k]);
    }
    b[r] = cplx::Div(sum, at(r, r), norms[r]);
  }
}

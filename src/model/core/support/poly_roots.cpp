/*
 * Finds the roots of real polynomials, rebuilds polynomials from roots, and solves symmetric
 * linear systems. FindRoots fills a companion matrix, balances it, takes its eigenvalues and sorts
 * them. StabilizePoly runs that, moves the roots inward and multiplies them out again with
 * PolyFromRoots. CholeskySolve stands apart and has its own, wider row stride. Matrices are
 * row-major with a fixed stride whatever n is, so callers must lay theirs out the same way.
 */
#include "poly_roots.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace poly_roots {

namespace {

constexpr int kStride = kMaxDegree;

// One-based view of a row-major matrix, so the published QR routine reads
// as it is usually written.
struct Mat1 {
  double* a;
  // a(2, 1) is element kStride of the storage, the first of the second row.
  double& operator()(int r, int c) const { return a[(r - 1) * kStride + (c - 1)]; }
};

double Sign(double a, double b) { return b >= 0 ? std::abs(a) : -std::abs(a); }

}  // namespace

// Scales row i by 1/f and column i by f, which leaves the eigenvalues alone, until their
// off-diagonal sums are of similar size. Powers of two keep the scaling free of rounding. Column
// sum 1 and row sum 64 give f = 8, and both become 8.
void BalanceMatrix(double* a, int n) {
  constexpr double kRadix = 2.0;
  constexpr double kSqrdx = kRadix * kRadix;
  bool done = false;
  while (!done) {
    done = true;
    for (int i = 0; i < n; ++i) {
      double c = 0;
      double r = 0;
      for (int j = 0; j < n; ++j) {
        if (j == i) continue;
        c += std::abs(a[j * kStride + i]);
        r += std::abs(a[i * kStride + j]);
      }
      // A non-finite sum would scale forever; such a matrix stays as it is
      // and the QR iteration reports it.
      if (!(c != 0 && r != 0) || !std::isfinite(c) || !std::isfinite(r)) continue;
      double g = r / kRadix;
      double f = 1.0;
      const double s = c + r;
      while (c < g) {
        f *= kRadix;
        c *= kSqrdx;
      }
      g = r * kRadix;
      while (c > g) {
        f /= kRadix;
        c /= kSqrdx;
      }
      // c now holds the column sum times f squared, so the left side is the new column plus row
      // sum. Demanding a gain of over 5% stops the passes from going on for trifles; an accepted
      // scaling disturbs other rows and calls for another pass.
      if ((c + r) / f < 0.95 * s) {
        done = false;
        const double inv = 1.0 / f;
        for (int j = 0; j < n; ++j) a[i * kStride + j] *= inv;
        for (int j = 0; j < n; ++j) a[j * kStride + i] *= f;
      }
    }
  }
}

// Works from the bottom up. nn is the last row still unsolved and l the start of the block that
// ends there. A block of one or two rows yields its eigenvalues at once; a larger one gets a
// double-shift QR sweep and is examined again. t collects the shifts taken off the diagonal and is
// added back to each result.
bool HessenbergEigenvalues(double* storage, int n, double* wr0, double* wi0) {
  const Mat1 a{storage};
  double* wr = wr0 - 1;
  double* wi = wi0 - 1;
  double anorm = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = std::max(i - 1, 1); j <= n; ++j) anorm += std::abs(a(i, j));
  const int maxIterations = 30 * n;
  int total = 0;
  int nn = n;
  double t = 0;
  double p = 0, q = 0, r = 0, s = 0, w = 0, x = 0, y = 0, z = 0;
  while (nn >= 1) {
    int its = 0;
    int l = 0;
    do {
      for (l = nn; l >= 2; --l) {
        s = std::abs(a(l - 1, l - 1)) + std::abs(a(l, l));
        if (s == 0.0) s = anorm;
        // A subdiagonal element counts as zero once adding it to its diagonal neighbours no longer
        // changes their sum. If none does, l ends at 1.
        if (std::abs(a(l, l - 1)) + s == s) {
          a(l, l - 1) = 0.0;
          break;
        }
      }
      x = a(nn, nn);
      if (l == nn) {
        wr[nn] = x + t;
        // Lowering nn also ends the inner loop, whose condition reads the new value.
        wi[nn--] = 0.0;
      } else {
        y = a(nn - 1, nn - 1);
        w = a(nn, nn - 1) * a(nn - 1, nn);
        if (l == nn - 1) {
          p = 0.5 * (y - x);
          q = p * p + w;
          z = std::sqrt(std::abs(q));
          x += t;
          if (q >= 0.0) {
            // Giving the root p's sign avoids cancellation, and the second root follows from the
            // product. The block 2, 1; 1, 2 has p = 0, w = 1 and z = 1, so the roots are 3 and 1.
            z = p + Sign(z, p);
            wr[nn - 1] = wr[nn] = x + z;
            if (z != 0) wr[nn] = x - w / z;
            wi[nn - 1] = wi[nn] = 0.0;
          } else {
            wr[nn - 1] = wr[nn] = x + p;
            // The negative imaginary part goes first. The stable sort in FindRoots keeps that
            // order.
            wi[nn - 1] = -(wi[nn] = z);
          }
          nn -= 2;
        } else {
          // its restarts for each block solved, while total runs over the whole matrix and bounds
          // the work.
          if (++total > maxIterations) return false;
          // After 10 or 20 sweeps without a split, an exceptional shift breaks a possible cycle.
          if (its == 10 || its == 20) {
            t += x;
            for (int i = 1; i <= nn; ++i) a(i, i) -= x;
            s = std::abs(a(nn, nn - 1)) + std::abs(a(nn - 1, nn - 2));
            y = x = 0.75 * s;
            w = -0.4375 * s * s;
          }
          ++its;
          int m = nn - 2;
          // Looks upwards for a row m where the sweep can start because the elements to its left
          // are negligible in effect. p, q and r are the first column of the doubly shifted
          // matrix, scaled to avoid overflow.
          for (; m >= l; --m) {
            z = a(m, m);
            r = x - z;
            s = y - z;
            p = (r * s - w) / a(m + 1, m) + a(m, m + 1);
            q = a(m + 1, m + 1) - z - r - s;
            r = a(m + 2, m + 1);
            s = std::abs(p) + std::abs(q) + std::abs(r);
            p /= s;
            q /= s;
            r /= s;
            if (m == l) break;
            const double u = std::abs(a(m, m - 1)) * (std::abs(q) + std::abs(r));
            const double v = std::abs(p) * (std::abs(a(m - 1, m - 1)) + std::abs(z) + std::abs(a(m + 1, m + 1)));
            if (u + v == v) break;
          }
          for (int i = m + 2; i <= nn; ++i) {
            a(i, i - 2) = 0.0;
            if (i != m + 2) a(i, i - 3) = 0.0;
          }
          // Each step reflects rows and columns k to k+2 to push the bulge down one place; the
          // last step, k = nn - 1, has only two rows left.
          for (int k = m; k <= nn - 1; ++k) {
            if (k != m) {
              p = a(k, k - 1);
              q = a(k + 1, k - 1);
              r = 0.0;
              if (k != nn - 1) r = a(k + 2, k - 1);
              if ((x = std::abs(p) + std::abs(q) + std::abs(r)) != 0.0) {
                p /= x;
                q /= x;
                r /= x;
              }
            }
            if ((s = Sign(std::sqrt(p * p + q * q + r * r), p)) != 0.0) {
              if (k == m) {
                if (l != m) a(k, k - 1) = -a(k, k - 1);
              } else {
                a(k, k - 1) = -s * x;
              }
              p += s;
              x = p / s;
              y = q / s;
              z = r / s;
              q /= p;
              r /= p;
              for (int j = k; j <= nn; ++j) {
                p = a(k, j) + q * a(k + 1, j);
                if (k != nn - 1) {
                  p += r * a(k + 2, j);
                  a(k + 2, j) -= p * z;
                }
                a(k + 1, j) -= p * y;
                a(k, j) -= p * x;
              }
              const int mmin = nn < k + 3 ? nn : k + 3;
              // Rows above l are left stale, since only eigenvalues are wanted, and the bulge
              // reaches no lower than k+3.
              for (int i = l; i <= mmin; ++i) {
                p = x * a(i, k) + y * a(i, k + 1);
                if (k != nn - 1) {
                  p += z * a(i, k + 2);
                  a(i, k + 2) -= p * r;
                }
                a(i, k + 1) -= p * q;
                a(i, k) -= p;
              }
            }
          }
        }
      }
    } while (l < nn - 1);
  }
  return true;
}

bool FindRoots(const double* c, int n, TComplex* roots) {
  if (n <= 0) return true;
  if (n > kMaxDegree) return false;
  std::array<double, kMaxDegree * kMaxDegree> m{};
  // The coefficients go negated into the first row, with ones below the diagonal. z^2 - 3z + 2
  // gives rows 3, -2 and 1, 0, whose eigenvalues are 1 and 2.
  for (int j = 0; j < n; ++j) m[static_cast<std::size_t>(j)] = -c[j];
  for (int i = 1; i < n; ++i) m[static_cast<std::size_t>(i * kStride + i - 1)] = 1.0;
  BalanceMatrix(m.data(), n);
  std::array<double, kMaxDegree> re{};
  std::array<double, kMaxDegree> im{};
  if (!HessenbergEigenvalues(m.data(), n, re.data(), im.data())) return false;
  for (int i = 0; i < n; ++i) {
    roots[i] = {re[static_cast<std::size_t>(i)], im[static_cast<std::size_t>(i)]};
    // A small matrix of non-finite values can split off without iterating.
    if (!std::isfinite(roots[i].real()) || !std::isfinite(roots[i].imag())) return false;
  }
  // Straight insertion: equal real parts keep their order.
  for (int i = 1; i < n; ++i) {
    const TComplex v = roots[i];
    int j = i - 1;
    while (j >= 0 && roots[j].real() > v.real()) {
      roots[j + 1] = roots[j];
      --j;
    }
    roots[j + 1] = v;
  }
  return true;
}

void PolyFromRoots(const TComplex* roots, int n, double* c) {
  std::array<TComplex, kMaxDegree + 1> p{};
  p[0] = 1.0;
  for (int i = 0; i < n; ++i) {
    // k runs downwards so that p[k-1] still belongs to the product without this root. Roots 1 and
    // 2 give 1, -3, 2.
    for (int k = i + 1; k >= 1; --k) p[static_cast<std::size_t>(k)] -= roots[i] * p[static_cast<std::size_t>(k - 1)];
  }
  // Dropping the imaginary parts is exact only if complex roots come with their conjugates.
  for (int k = 1; k <= n; ++k) c[k - 1] = p[static_cast<std::size_t>(k)].real();
}

bool StabilizePoly(double* poly, int n, double& gain) {
  gain = 1.0;
  std::array<TComplex, kMaxDegree> roots{};
  if (!FindRoots(poly + 1, n, roots.data())) return false;
  for (int i = 0; i < n; ++i) {
    TComplex& r = roots[static_cast<std::size_t>(i)];
    const double radius = std::abs(r);
    if (radius > 1) {
      // On the unit circle reflection only scales the magnitude, so gain over the new polynomial
      // matches 1 over the old. A root at 2 moves to 0.5 and halves gain.
      r = 1.0 / std::conj(r);
      gain /= radius;
    }
  }
  for (int i = 0; i < n; ++i) {
    TComplex& r = roots[static_cast<std::size_t>(i)];
    // This also catches roots just reflected: 1.00001 becomes 0.99999, then about 0.99989. gain
    // does not account for this shift.
    if (std::abs(r) > 0.9999) r *= 0.9999;
  }
  PolyFromRoots(roots.data(), n, poly + 1);
  return true;
}

// Reads the diagonal and upper triangle of a and writes the factor below the diagonal, keeping the
// reciprocals of its diagonal in inv. n must not exceed kMaxSolve.
bool CholeskySolve(double* a, const double* rhs, int n, double* x) {
  std::array<double, kMaxSolve> inv{};
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j) {
      double sum = a[i * kMaxSolve + j];
      for (int k = i - 1; k >= 0; --k) sum -= a[i * kMaxSolve + k] * a[j * kMaxSolve + k];
      if (i == j) {
        // Written as a negation so that NaN is refused too.
        if (!(sum > 0)) return false;
        inv[static_cast<std::size_t>(i)] = 1.0 / std::sqrt(sum);
      } else {
        a[j * kMaxSolve + i] = sum * inv[static_cast<std::size_t>(i)];
      }
    }
  }
  std::array<double, kMaxSolve> y{};
  for (int i = 0; i < n; ++i) {
    double sum = rhs[i];
    for (int k = i - 1; k >= 0; --k) sum -= a[i * kMaxSolve + k] * y[static_cast<std::size_t>(k)];
    y[static_cast<std::size_t>(i)] = sum * inv[static_cast<std::size_t>(i)];
  }
  // Back substitution with the transposed factor, in place: entries above i already hold the
  // solution, those below are still intermediate.
  for (int i = n - 1; i >= 0; --i) {
    double sum = y[static_cast<std::size_t>(i)];
    for (int k = i + 1; k < n; ++k) sum -= a[k * kMaxSolve + i] * y[static_cast<std::size_t>(k)];
    y[static_cast<std::size_t>(i)] = sum * inv[static_cast<std::size_t>(i)];
  }
  // x is written only after the last read of rhs, so the two may be the same array.
  for (int i = 0; i < n; ++i) x[i] = y[static_cast<std::size_t>(i)];
  return true;
}

}  // namespace poly_roots

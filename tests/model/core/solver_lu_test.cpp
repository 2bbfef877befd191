/*
 * Checks the complex LU solver in two forms: the dense Crout routines, which choose pivots as they
 * go, and a plan that reuses a pivot order found earlier and works on stored entries. Random
 * systems are solved densely, the resulting pivots and the nonzero pattern build the plan, and
 * both solutions must agree to the last bit. Matrices are flat arrays with dim = n + 1 entries per
 * row and indices from 1, so row 0 and column 0 stay unused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "core/complex.h"
#include "core/crout_lu.h"
#include "core/crout_plan.h"
#include "core/random.h"

namespace {

// A random system whose rows are dominated by their diagonal, scaled by
// row so that the pivot rule has work to do, with some entries left out.
struct RandomSystem {
  int n;
  int dim;
  std::vector<TComplex> a;  // dim·dim
  std::vector<TComplex> b;  // dim

  // dim is declared before a and b, so it is already set when it gives their sizes.
  RandomSystem(int size, TRandom& rng, int sparsityPercent) : n(size), dim(size + 1), a(dim * dim), b(dim) {
    auto uniform = [&rng] { return rng.Next() / 32767.0 - 0.5; };
    for (int r = 1; r <= n; ++r) {
      // With draws of 0 to 32767 the exponent runs from -3 to 3, so row sizes range from 0.001 to
      // 1000.
      const double rowScale = std::pow(10.0, 6.0 * uniform());
      double sum = 0.0;
      for (int c = 1; c <= n; ++c) {
        if (c != r && rng.Next() % 100 < sparsityPercent) continue;
        const TComplex v(uniform(), uniform());
        a[r * dim + c] = v * rowScale;
        sum += std::abs(v);
      }
      // Replaces the diagonal drawn in the loop. Before scaling, its real part exceeds the sum of
      // the other magnitudes in the row by at least 1, so no row is zero and the system has a
      // unique solution.
      a[r * dim + r] = TComplex(sum + 1.0, uniform()) * rowScale;
      b[r] = TComplex(uniform(), uniform());
    }
  }

  double Residual(const std::vector<TComplex>& x) const {
    double worst = 0.0;
    for (int r = 1; r <= n; ++r) {
      TComplex sum;
      for (int c = 1; c <= n; ++c) sum += a[r * dim + c] * x[c];
      worst = std::max(worst, std::abs(sum - b[r]) / RowNorm(r));
    }
    return worst;
  }
  double RowNorm(int r) const {
    double m = 0.0;
    for (int c = 1; c <= n; ++c) m = std::max(m, std::abs(a[r * dim + c]));
    return m;
  }
  double BNorm() const {
    double m = 0.0;
    for (int r = 1; r <= n; ++r) m = std::max(m, std::abs(b[r]));
    return m;
  }
  std::vector<std::vector<int>> Pattern() const {
    std::vector<std::vector<int>> rows(dim);
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c)
        if (a[r * dim + c] != TComplex()) rows[r].push_back(c);
    return rows;
  }
};

// False from CroutDecompose means success. Both routines overwrite their input, so they get copies
// and s stays intact for Residual; pivots goes back to the caller, which can build a plan from it.
std::vector<TComplex> SolveDense(const RandomSystem& s, std::vector<int>& pivots) {
  std::vector<TComplex> lu = s.a;
  std::vector<double> scale(s.dim), norms(s.dim);
  pivots.assign(s.dim, 0);
  EXPECT_FALSE(CroutDecompose(lu.data(), s.dim, s.n, pivots.data(), scale.data(), norms.data()));
  std::vector<TComplex> x = s.b;
  CroutSubstitute(lu.data(), s.dim, s.n, pivots.data(), norms.data(), x.data());
  return x;
}

TEST(SolverLu, RandomSystemsOfSize1To60SolveToRoundingAndThePlanMatchesBitForBit) {
  TRandom rng(7);
  for (int n = 1; n <= 60; ++n) {
    for (int sparsity : {0, 70}) {
      RandomSystem s(n, rng, sparsity);
      std::vector<int> pivots;
      const std::vector<TComplex> x = SolveDense(s, pivots);
      // Rows are scaled over six decades; the residual is taken per row
      // against the row's size, then against |b|.
      EXPECT_LE(s.Residual(x), 1e-12 * s.BNorm()) << "n " << n;

      TCroutPlan plan;
      plan.Build(n, s.Pattern(), pivots);
      std::vector<TComplex> lu(plan.Size());
      std::vector<double> scale(s.dim);
      for (int r = 1; r <= n; ++r) {
        double big = 0.0;
        // The size of an entry is |re| + |im|, not the modulus: 3 + 4i counts as 7. The plan takes
        // scale from its caller, whereas CroutDecompose gets an empty array to fill.
        for (int c = 1; c <= n; ++c) big = std::max(big, std::fabs(s.a[r * s.dim + c].real()) + std::fabs(s.a[r * s.dim + c].imag()));
        scale[r] = 1.0 / big;
        for (int c = 1; c <= n; ++c) {
          if (s.a[r * s.dim + c] != TComplex()) lu[plan.SlotOf(r, c)] = s.a[r * s.dim + c];
        }
      }
      std::vector<double> norms(s.dim);
      ASSERT_TRUE(plan.Decompose(lu.data(), scale.data(), norms.data())) << "n " << n;
      std::vector<TComplex> y(s.dim);
      // The plan expects the right side already in pivot order, while CroutSubstitute is handed
      // the pivots instead. Only rows move, so y[c] and x[c] are the same unknown.
      for (int f = 1; f <= n; ++f) y[f] = s.b[plan.RowAt(f)];
      plan.Substitute(lu.data(), norms.data(), y.data());
      for (int c = 1; c <= n; ++c) {
        EXPECT_EQ(std::memcmp(&y[c], &x[c], sizeof(TComplex)), 0) << "n " << n << " unknown " << c;
      }
    }
  }
}

TEST(SolverLu, PivotRuleTiesZeroPivotsAndZeroRows) {
  // Equal scaled candidates: the later row wins, so rows 1 and 2 swap.
  {
    const int n = 2, dim = 3;
    std::vector<TComplex> a(dim * dim);
    a[1 * dim + 1] = 1.0;
    a[1 * dim + 2] = 1.0;
    a[2 * dim + 1] = 1.0;
    std::vector<int> pivots(dim);
    std::vector<double> scale(dim), norms(dim);
    ASSERT_FALSE(CroutDecompose(a.data(), dim, n, pivots.data(), scale.data(), norms.data()));
    EXPECT_EQ(pivots[1], 2);
  }
  // A pivot that becomes exactly 0 is replaced by 1e-30 instead of failing.
  {
    const int n = 2, dim = 3;
    std::vector<TComplex> a(dim * dim);
    a[1 * dim + 1] = 1.0;
    a[1 * dim + 2] = 1.0;
    a[2 * dim + 1] = 1.0;
    a[2 * dim + 2] = 1.0;
    std::vector<int> pivots(dim);
    std::vector<double> scale(dim), norms(dim);
    ASSERT_FALSE(CroutDecompose(a.data(), dim, n, pivots.data(), scale.data(), norms.data()));
    // Elimination leaves 1 - 1·1 = 0 in the last place, which is where the substitute value shows.
    EXPECT_EQ(a[2 * dim + 2], TComplex(1e-30, 0.0));
  }
  // A row of zeros is singular.
  {
    const int n = 2, dim = 3;
    std::vector<TComplex> a(dim * dim);
    a[1 * dim + 1] = 1.0;
    std::vector<int> pivots(dim);
    std::vector<double> scale(dim), norms(dim);
    // True reports the failure: row 2 has no largest entry to scale by.
    EXPECT_TRUE(CroutDecompose(a.data(), dim, n, pivots.data(), scale.data(), norms.data()));
  }
}

TEST(SolverLu, APlanRefusesValuesThatWantAnotherPivot) {
  TRandom rng(3);
  // Sparsity 0 keeps every entry, so the changed copy below has the same pattern and its values
  // fit the plan's slots.
  RandomSystem s(6, rng, 0);
  std::vector<int> pivots;
  SolveDense(s, pivots);
  TCroutPlan plan;
  plan.Build(6, s.Pattern(), pivots);
  // Make the row the plan pivots first tiny in column 1 and another row
  // dominant there: the rule now wants a different row.
  RandomSystem t = s;
  const int first = plan.RowAt(1);
  const int other = first == 1 ? 2 : 1;
  t.a[first * t.dim + 1] *= 1e-9;
  // This entry becomes the largest of its row, so scaled it is 1, while the candidate in the
  // planned row is close to 0.
  t.a[other * t.dim + 1] = t.RowNorm(other) * 10.0;
  std::vector<TComplex> lu(plan.Size());
  std::vector<double> scale(t.dim);
  for (int r = 1; r <= 6; ++r) {
    double big = 0.0;
    for (int c = 1; c <= 6; ++c) {
      big = std::max(big, std::fabs(t.a[r * t.dim + c].real()) + std::fabs(t.a[r * t.dim + c].imag()));
      if (t.a[r * t.dim + c] != TComplex()) lu[plan.SlotOf(r, c)] = t.a[r * t.dim + c];
    }
    scale[r] = 1.0 / big;
  }
  std::vector<double> norms(t.dim);
  EXPECT_FALSE(plan.Decompose(lu.data(), scale.data(), norms.data()));
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

#include "core/circuit/complex.h"
#include "core/circuit/complex_ops.h"
#include "core/circuit/crout_lu.h"
#include "core/circuit/sparse_lu.h"
#include "core/support/random.h"

namespace {

// A random system whose rows are dominated by their diagonal, scaled by
// row so that the pivot rule has work to do, with some entries left out.
struct RandomSystem {
  int n;
  int dim;
  std::vector<TComplex> a;  // dim·dim
  std::vector<TComplex> b;  // dim

  explicit RandomSystem(int size) : n(size), dim(size + 1), a(dim * dim), b(dim) {}
  RandomSystem(int size, TRandom& rng, int sparsityPercent) : n(size), dim(size + 1), a(dim * dim), b(dim) {
    auto uniform = [&rng] { return rng.Next() / 32767.0 - 0.5; };
    for (int r = 1; r <= n; ++r) {
      const double rowScale = std::pow(10.0, 6.0 * uniform());
      double sum = 0.0;
      for (int c = 1; c <= n; ++c) {
        if (c != r && rng.Next() % 100 < sparsityPercent) continue;
        const TComplex v(uniform(), uniform());
        a[r * dim + c] = v * rowScale;
        sum += std::abs(v);
      }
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

std::vector<TComplex> SolveDense(const RandomSystem& s, std::vector<int>& pivots) {
  std::vector<TComplex> lu = s.a;
  std::vector<double> scale(s.dim), norms(s.dim);
  pivots.assign(s.dim, 0);
  EXPECT_FALSE(CroutDecompose(lu.data(), s.dim, s.n, pivots.data(), scale.data(), norms.data()));
  std::vector<TComplex> x = s.b;
  CroutSubstitute(lu.data(), s.dim, s.n, pivots.data(), norms.data(), x.data());
  return x;
}

// The sparse decomposition of the same system, bit for bit.
std::vector<TComplex> SolveSparse(const RandomSystem& s, TSparseLU& lu) {
  std::vector<double> scale(s.dim);
  for (int r = 1; r <= s.n; ++r) {
    double big = 0.0;
    for (int c = 1; c <= s.n; ++c) {
      big = std::max(big, std::fabs(s.a[r * s.dim + c].real()) + std::fabs(s.a[r * s.dim + c].imag()));
    }
    scale[r] = 1.0 / big;
  }
  lu.Clear();
  for (int r = 1; r <= s.n; ++r)
    for (int c = 1; c <= s.n; ++c)
      if (s.a[r * s.dim + c] != TComplex()) lu.Set(r, c, s.a[r * s.dim + c]);
  lu.Decompose(scale.data());
  std::vector<TComplex> x(s.dim);
  lu.Substitute(s.b.data(), x.data());
  return x;
}

bool SameBits(const std::vector<TComplex>& x, const std::vector<TComplex>& y, int n) {
  return std::memcmp(&x[1], &y[1], n * sizeof(TComplex)) == 0;
}

TEST(SolverLu, RandomSystemsOfSize1To60SolveToRoundingAndTheSparseRunMatchesBitForBit) {
  TRandom rng(7);
  for (int n = 1; n <= 60; ++n) {
    for (int sparsity : {0, 70, 90}) {
      RandomSystem s(n, rng, sparsity);
      std::vector<int> pivots;
      const std::vector<TComplex> x = SolveDense(s, pivots);
      // Rows are scaled over six decades; the residual is taken per row
      // against the row's size, then against |b|.
      EXPECT_LE(s.Residual(x), 1e-12 * s.BNorm()) << "n " << n;

      TSparseLU lu;
      lu.Prepare(n, s.Pattern());
      EXPECT_TRUE(SameBits(SolveSparse(s, lu), x, n)) << "n " << n << " sparsity " << sparsity;
      // Another system of the same pattern, wanting other pivots, in the
      // same object: nothing of the first run stays behind.
      RandomSystem t = s;
      for (auto& v : t.a) v = TComplex(v.imag(), -v.real()) * (1.0 + 0.5 * ((&v - t.a.data()) % 3));
      std::vector<int> otherPivots;
      EXPECT_TRUE(SameBits(SolveSparse(t, lu), SolveDense(t, otherPivots), n)) << "n " << n;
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
    EXPECT_EQ(a[2 * dim + 2], TComplex(1e-30, 0.0));
  }
  // A row of zeros is singular.
  {
    const int n = 2, dim = 3;
    std::vector<TComplex> a(dim * dim);
    a[1 * dim + 1] = 1.0;
    std::vector<int> pivots(dim);
    std::vector<double> scale(dim), norms(dim);
    EXPECT_TRUE(CroutDecompose(a.data(), dim, n, pivots.data(), scale.data(), norms.data()));
  }
}

TEST(SolverLu, SparseRunFollowsTiesAndZeroColumnsLikeTheDenseOne) {
  // Column 1 holds two equal candidates (the later row wins) and column 2
  // ends with only zeros below the diagonal after elimination.
  const int n = 4, dim = 5;
  RandomSystem s(n);
  s.b.assign(dim, TComplex(1.0, 0.5));
  auto at = [&](int r, int c) -> TComplex& { return s.a[r * dim + c]; };
  at(1, 1) = 1.0;
  at(1, 2) = 1.0;
  at(3, 1) = 1.0;
  at(3, 2) = 1.0;
  at(2, 3) = 2.0;
  at(4, 4) = 3.0;
  at(2, 2) = TComplex(0.0, 0.0);
  at(4, 3) = 1.0;
  std::vector<int> pivots;
  const std::vector<TComplex> x = SolveDense(s, pivots);
  TSparseLU lu;
  lu.Prepare(n, s.Pattern());
  EXPECT_TRUE(SameBits(SolveSparse(s, lu), x, n));
  EXPECT_EQ(lu.PivotRow(1), 3);
}

}  // namespace

namespace {

// The written-out modulus and quotient agree with the library's to a few
// ulps where they take over, and are the library's where a part is huge,
// tiny, infinite or not a number.
TEST(ComplexOps, ModulusAndQuotientFollowTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<TComplex> values = {
      {3.0, 4.0},     {-1e-3, 2.5e-7}, {0.0, -7.0},   {1e-160, 1e-161}, {1e160, -3e159}, {1e-200, 1.0},
      {0.0, 0.0},     {-0.0, 0.0},     {inf, 1.0},    {1.0, -inf},      {nan, 1.0},      {1e-320, 0.0},
      {8.0, 1e-9},    {1e99, 1e-99},   {2.0, -1e150}};
  auto same = [](double fast, double library) {
    if (std::isnan(library)) return std::isnan(fast);
    if (std::isinf(library)) return fast == library;
    return std::abs(fast - library) <= 4e-16 * std::abs(library);
  };
  for (const TComplex& z : values) {
    SCOPED_TRACE(testing::Message() << z.real() << ", " << z.imag());
    EXPECT_TRUE(same(cplx::Abs(z), std::abs(z)));
    for (const TComplex& w : values) {
      SCOPED_TRACE(testing::Message() << " / " << w.real() << ", " << w.imag());
      const TComplex fast = cplx::Quotient(z, w);
      const TComplex library = z / w;
      const double size = std::abs(library);
      if (std::isfinite(size)) {
        EXPECT_LE(std::abs(fast - library), 8e-16 * size);
      } else {
        EXPECT_EQ(std::isnan(fast.real()), std::isnan(library.real()));
        EXPECT_EQ(std::isnan(fast.imag()), std::isnan(library.imag()));
        if (!std::isnan(library.real())) {
          EXPECT_EQ(fast.real(), library.real());
        }
        if (!std::isnan(library.imag())) {
          EXPECT_EQ(fast.imag(), library.imag());
        }
      }
    }
  }
}

}  // namespace

// The reciprocals over grid points against cplx::Quotient and cplx::Abs
// point by point, bit for bit, with every kernel set the processor runs:
// runs of every length around the vector widths, and points whose parts
// leave the range where the arithmetic is written out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/circuit/complex_ops.h"
#include "core/circuit/lane_reciprocals.h"
#include "core/circuit/sparse_lu_lanes.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBits(TComplex a, TComplex b) { return SameBits(a.real(), b.real()) && SameBits(a.imag(), b.imag()); }

// Impedances as a crossover gives them, with one odd point at `odd`.
std::vector<TComplex> Points(int count, int odd, TComplex oddValue) {
  std::vector<TComplex> z;
  for (int i = 0; i < count; ++i) z.emplace_back(3.0 + 0.37 * i, std::sin(0.3 * i) * 40.0 - 0.5);
  if (odd >= 0 && odd < count) z[static_cast<std::size_t>(odd)] = oddValue;
  return z;
}

TEST(LaneReciprocals, EveryPointHasTheBitsOfThePointByPointRoad) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  // Within range, then each way out of it: tiny, huge, infinite, not a
  // number, zero (both signs) and a reciprocal whose modulus leaves the
  // range where Abs writes the square root out.
  const TComplex odd[] = {{2.0, -7.0},  {1e-120, 0.0}, {0.0, 1e120},  {kInf, 1.0},  {nan, 2.0},
                          {0.0, 0.0},   {-0.0, -0.0},  {1e-160, 1e-90}, {-1e-99, 5.0}, {1e99, -1e99}};
  for (const LaneKernels kernels : AvailableLaneKernels()) {
    LimitLaneKernels(kernels);
    SCOPED_TRACE(LaneKernelsName(LaneKernelsInUse()));
    for (const int count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33}) {
      for (const TComplex value : odd) {
        for (const int at : {0, count / 2, count - 1}) {
          SCOPED_TRACE(::testing::Message() << count << " points, " << value << " at " << at);
          const std::vector<TComplex> z = Points(count, at, value);
          std::vector<TComplex> sum = Points(count, count - 1 - at, value * 0.5), expected = sum;
          AddReciprocalsOver(z.data(), sum.data(), count);
          for (std::size_t i = 0; i < z.size(); ++i) expected[i] += cplx::Quotient(1.0, z[i]);
          std::vector<double> modulus(z.size(), -1.0), expectedModulus(z.size());
          std::vector<TComplex> inverted = z;
          InvertWithModulusOver(inverted.data(), modulus.data(), count);
          for (std::size_t i = 0; i < z.size(); ++i) {
            ASSERT_TRUE(SameBits(sum[i], expected[i])) << i << ": " << sum[i] << " against " << expected[i];
            const TComplex reciprocal = cplx::Quotient(1.0, z[i]);
            ASSERT_TRUE(SameBits(inverted[i], reciprocal)) << i << ": " << inverted[i] << " against " << reciprocal;
            ASSERT_TRUE(SameBits(modulus[i], cplx::Abs(reciprocal))) << i;
          }
        }
      }
    }
  }
  LimitLaneKernels(LaneKernels::kAvx512);
}

}  // namespace

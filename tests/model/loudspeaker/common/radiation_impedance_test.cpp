// The radiation loads against the exact baffled piston: R1 = 1 - J1(2ka)/ka
// and X1 = H1(2ka)/ka. Free space radiates half the baffled resistance (the
// 4π convention) and the unflanged end correction is 0.613a against 0.849a.
#include <gtest/gtest.h>

#include <cmath>

#include "loudspeaker/common/acoustics.h"
#include "core/support/angles.h"

namespace {

// Struve H1 by its power series (ample for the small arguments used).
double StruveH1(double x) {
  double sum = 0;
  double term = std::pow(x / 2, 2) / (std::tgamma(1.5) * std::tgamma(2.5));
  for (int k = 0; k < 30; ++k) {
    sum += term;
    term *= -(x / 2) * (x / 2) / ((k + 1.5) * (k + 2.5));
  }
  return sum;
}

TEST(RadiationImpedance, AgainstTheBaffledPiston) {
  const double a = 0.05;
  const double area = kPiExact * a * a;
  for (double ka : {0.01, 0.05, 0.1}) {
    const double f = ka * acoustics::kSoundSpeed / (2 * kPiExact * a);
    const TComplex z = acoustics::PistonRadiation(f, a) * area / (1.18 * acoustics::kSoundSpeed);
    const double r1 = 1 - std::cyl_bessel_j(1, 2 * ka) / ka;
    const double x1 = StruveH1(2 * ka) / ka;
    EXPECT_NEAR(z.real() / r1, 0.499, 0.001) << ka;
    EXPECT_NEAR(z.imag() / x1, 0.725, 0.002) << ka;
  }
}

}  // namespace

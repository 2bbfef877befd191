// The shared cookbook biquad helper: designs, options, clamps, quantisation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "dsp/biquad_cookbook.h"
#include "core/support/angles.h"

namespace {

// The gain is compared relatively. The other coefficients may be near zero, so adding 1 gives them
// an absolute tolerance there.
void ExpectSame(const NormalizedBiquad& a, const NormalizedBiquad& b, double tol = 1e-12) {
  EXPECT_NEAR(a.g, b.g, tol * std::fabs(b.g));
  EXPECT_NEAR(a.b1, b.b1, tol * (1 + std::fabs(b.b1)));
  EXPECT_NEAR(a.b2, b.b2, tol * (1 + std::fabs(b.b2)));
  EXPECT_NEAR(a.a1, b.a1, tol * (1 + std::fabs(b.a1)));
  EXPECT_NEAR(a.a2, b.a2, tol * (1 + std::fabs(b.a2)));
}

bool PolesInside(const NormalizedBiquad& b) {
  // These are the roots of z² + a1 z + a2. The complex square root also covers a negative
  // discriminant, where the poles form a conjugate pair; the section is stable when both lie
  // inside the unit circle.
  const std::complex<double> d = std::sqrt(std::complex<double>(b.a1 * b.a1 - 4 * b.a2));
  return std::abs((-b.a1 + d) / 2.0) < 1 && std::abs((-b.a1 - d) / 2.0) < 1;
}

TEST(BiquadCookbook, AlphaOptionsEqualTheDefaultWithAnotherQ) {
  for (BiquadKind kind : {BiquadKind::LowPass2, BiquadKind::HighPass2, BiquadKind::Peaking, BiquadKind::AllPass2}) {
    BiquadParams p{kind, 48000, 1500, 0.9, 3};
    BiquadOptions root2, overQ;
    root2.alpha = BiquadOptions::Alpha::OverRoot2Q;
    overQ.alpha = BiquadOptions::Alpha::OverQ;
    BiquadParams q2 = p, q1 = p;
    // The default alpha is sin w / (2Q). Dividing Q by the root of 2 turns this into sin w / (root
    // 2 times Q), and halving Q, here from 0.9 to 0.45, turns it into sin w / Q.
    q2.q = p.q / std::sqrt(2.0);
    q1.q = p.q / 2;
    ExpectSame(DesignBiquad(p, root2).normalized, DesignBiquad(q2).normalized);
    ExpectSame(DesignBiquad(p, overQ).normalized, DesignBiquad(q1).normalized);
  }
}

TEST(BiquadCookbook, ShelfCornerOptionsMoveTheFrequency) {
  for (BiquadKind kind : {BiquadKind::LowShelf, BiquadKind::HighShelf}) {
    BiquadParams p{kind, 48000, 800, 0.707, 4, 0.8};
    BiquadOptions up, down;
    up.shelfCorner = BiquadOptions::ShelfCorner::TimesRoot2;
    down.shelfCorner = BiquadOptions::ShelfCorner::OverRoot2;
    BiquadParams pu = p, pd = p;
    // The corner of 800 Hz moves to about 1131 Hz, and to about 566 Hz for the opposite option.
    pu.fo = p.fo * std::sqrt(2.0);
    pd.fo = p.fo / std::sqrt(2.0);
    ExpectSame(DesignBiquad(p, up).normalized, DesignBiquad(pu).normalized);
    ExpectSame(DesignBiquad(p, down).normalized, DesignBiquad(pd).normalized);
  }
}

TEST(BiquadCookbook, FloatOptionRoundsSinCosAndAlpha) {
  BiquadOptions f;
  f.floatTrig = true;
  const double w = kTwoPiRounded * 1000 / 48000;
  // The values are rounded to float but kept in doubles, so everything after them runs in double
  // precision. Alpha is formed from the sine already rounded and then rounded itself; another
  // order could change the last bits and break the exact comparisons below.
  const double sn = static_cast<float>(std::sin(w)), cs = static_cast<float>(std::cos(w));
  const double al = static_cast<float>(sn / (2 * 0.707));
  const BiquadCoeffs c = DesignBiquad({BiquadKind::LowPass2, 48000, 1000, 0.707}, f).raw;
  EXPECT_EQ(c.b0, (1 - cs) / 2);
  EXPECT_EQ(c.a0, 1 + al);
  EXPECT_EQ(c.a1, -2 * cs);
  BiquadOptions ld;
  ld.longDoubleInvPi = true;
  // The first-order low pass has a0 = 1 + k, with k = rate / (pi * frequency), about 15.28 here.
  const double k = DesignBiquad({BiquadKind::LowPass1, 48000, 1000}, ld).raw.a0 - 1;
  EXPECT_NEAR(k, 48000 / (kPiExact * 1000), 1e-12);
}

TEST(BiquadCookbook, SteepShelvesUseTheLargestRealSlope) {
  // The argument is the square root of the linear gain, so 10 belongs to a gain of 100. With A =
  // 10 the term under the root of alpha, (A + 1/A)(1/S - 1) + 2, reaches zero at S = 1 / (1 -
  // 2/10.1) = 1.246914. The expected limit is slightly smaller, so the term stays positive and
  // alpha real.
  EXPECT_NEAR(ShelfSlopeLimit(10), 1.246898, 1e-6);
  EXPECT_NEAR(ShelfSlopeLimit(std::sqrt(1e5)), 1.006364, 1e-6);
  EXPECT_NEAR(ShelfSlopeLimit(std::sqrt(10.0)), 2.352558, 1e-6);
  // A slope of 2 exceeds the limit of about 1.2469 for this gain, so the design must equal the one
  // given the limit itself.
  const BiquadDesign steep = DesignBiquad({BiquadKind::LowShelf, 48000, 1000, 0.707, 100, 2});
  BiquadParams held{BiquadKind::LowShelf, 48000, 1000, 0.707, 100, ShelfSlopeLimit(10)};
  ExpectSame(steep.normalized, DesignBiquad(held).normalized);
  EXPECT_TRUE(std::isfinite(steep.normalized.g));
  EXPECT_TRUE(PolesInside(steep.normalized));
  const NormalizedBiquad& n = steep.normalized;
  // At zero frequency z is 1 and the response is this ratio of sums. Holding the slope must not
  // change the shelf's height: a gain of 100 is still 40 dB.
  EXPECT_NEAR(20 * std::log10(n.g * (1 + n.b1 + n.b2) / (1 + n.a1 + n.a2)), 40.0, 1e-3);
  // A gain of 10 allows slopes up to about 2.35, so 2 passes unchanged.
  EXPECT_EQ(DesignBiquad({BiquadKind::LowShelf, 48000, 1000, 0.707, 10, 2}).sEffective, 2);
}

TEST(BiquadCookbook, FrequenciesAtOrAboveHalfTheRateAreHeldBelowIt) {
  // The frequency is held at 0.499 of the rate: 48000 * 0.499 = 23952.
  const BiquadDesign high = DesignBiquad({BiquadKind::LowPass2, 48000, 30000, 0.707});
  ExpectSame(high.normalized, DesignBiquad({BiquadKind::LowPass2, 48000, 23952, 0.707}).normalized);
  EXPECT_TRUE(PolesInside(high.normalized));
  EXPECT_TRUE(std::isfinite(DesignBiquad({BiquadKind::LowPass2, 48000, 48000, 0.707}).normalized.g));
}

TEST(BiquadCookbook, QuantisationSharesOneScalePerSet) {
  double a[] = {-1.8153, 0.83101};
  QuantizeCoefficients(a, 16);
  // The larger value needs a scale of 2, and the smaller one shares it, so both land on multiples
  // of 2 / 32768.
  for (double v : a) EXPECT_EQ(std::fmod(v * 32768 / 2, 1.0), 0.0);
  double halves[] = {0.625, -0.625};  // scale 1, steps of 1/4 at 3 bits: halves away from 0
  QuantizeCoefficients(halves, 3);
  EXPECT_EQ(halves[0], 0.75);
  EXPECT_EQ(halves[1], -0.75);
  // A negative bit count switches rounding off and leaves the values as they are.
  double untouched[] = {0.123456789};
  QuantizeCoefficients(untouched, -1);
  EXPECT_EQ(untouched[0], 0.123456789);
}

TEST(BiquadCookbook, CascadeMultipliesItsSectionsAtVisitedPoints) {
  const NormalizedBiquad lp = DesignBiquad({BiquadKind::LowPass2, 48000, 1000, 0.707}).normalized;
  const NormalizedBiquad hp = DesignBiquad({BiquadKind::HighPass2, 48000, 200, 0.5}).normalized;
  std::vector<TComplex> s(10), out(10, TComplex(7, 7));
  for (int i = 0; i < 10; ++i) s[i] = TComplex(0, kTwoPiRounded * 100 * (i + 1));
  const NormalizedBiquad both[] = {lp, hp};
  // A step of 3 over 10 points visits 0, 3, 6 and 9. The prefilled 7s show that the points between
  // are not written.
  EvaluateCascade(both, 48000, s.data(), 10, 3, out.data());
  for (int i = 0; i < 10; ++i) {
    if (i % 3 != 0) {
      EXPECT_EQ(out[i], TComplex(7, 7));
      continue;
    }
    // The points hold j times the angular frequency, so dividing by the rate gives the angle per
    // sample; for i = 3 that is 2 pi * 400 / 48000, about 0.0524.
    const double theta = s[i].imag() / 48000;
    EXPECT_LT(std::abs(out[i] - EvaluateBiquad(lp, theta) * EvaluateBiquad(hp, theta)), 1e-15);
  }
}

}  // namespace

// The devices' sections hold sin w0, cos w0 and α in single precision
// (an optimizer once dropped the rounding of the sin/cos pair).
TEST(CookbookSection, SinglePrecisionTrigIsKept) {
  BiquadOptions o;
  o.floatTrig = true;
  const double w0 = kTwoPiRounded * 1500 / 96000;
  const double cs = static_cast<float>(std::cos(w0));
  const double sn = static_cast<float>(std::sin(w0));
  const double al = static_cast<float>(sn / (2 * 0.541));
  const BiquadCoeffs c = CookbookSection(BiquadKind::LowPass2, w0, 0.541, 1, 1, o);
  // Exact equality is intended: a tolerance wide enough for double rounding noise could also hide
  // a small change in the order of operations.
  EXPECT_EQ(c.b1, 1 - cs);
  EXPECT_EQ(c.a1, -2 * cs);
  EXPECT_EQ(c.a0, 1 + al);
  const BiquadCoeffs shelf = CookbookSection(BiquadKind::HighShelf, w0, 1, 2, 0.5, o);
  // The fourth argument enters the shelf formula directly as A, with no square root taken. This
  // coefficient contains no alpha, so it tests the rounded cosine alone.
  EXPECT_EQ(shelf.a1, 2 * ((2 - 1) - (2 + 1) * cs));
}

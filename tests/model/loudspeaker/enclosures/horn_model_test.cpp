// The horn's wave terms and dependency rule against closed forms of a
// uniform tube, the infinite exponential horn and the reversed twin.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "loudspeaker/enclosures/horn_model.h"
#include "core/support/angles.h"

namespace {

constexpr double kC = 340.0;
constexpr double kRhoC = horn::kRho * kC;

// Throat impedance of the two-port with the load zLoad across the mouth
// (the mouth flow U_M leaves into the load: p_M = zLoad U_M).
TComplex ThroatImpedance(const horn::Profile& p, double loss, double f, TComplex zLoad) {
  const TComplex s(0, 2 * kPiExact * f);
  const horn::TwoPort n = horn::Combine(horn::Terms(p, horn::Constants(p), loss, kC, s));
  const TComplex uM = n.sTerm / (zLoad + n.t);  // per unit p_T
  return n.w / (n.q + n.r * uM);
}

horn::Profile Exponential(double sT, double m, double length, double shape = 1.0) {
  horn::Profile p{length, sT, 0, m, shape, false};
  p.mouthArea = horn::MouthAreaFromFlare(p);
  return p;
}

TEST(HornModel, UniformTubeIsTheTransmissionLine) {
  const horn::Profile p{1.0, 0.01, 0.01, 0, 1, true};
  const double zc = kRhoC / 0.01;
  const TComplex zl = zc * TComplex(0.3, 0.2);
  for (double f : {50.0, 123.0, 400.0}) {
    const double t = std::tan(2 * kPiExact * f / kC * 1.0);
    const TComplex expected = zc * (zl + TComplex(0, zc * t)) / (zc + TComplex(0, 1) * zl * t);
    const TComplex z = ThroatImpedance(p, 0, f, zl);
    EXPECT_LT(std::abs(z - expected), 1e-9 * std::abs(expected)) << f;
  }
}

TEST(HornModel, InfiniteExponentialHorn) {
  const horn::Profile p = Exponential(1e-3, 2, 1.5);
  for (double f : {200.0, 500.0, 2000.0}) {
    const TComplex s(0, 2 * kPiExact * f);
    const horn::WaveTerms t = horn::Terms(p, horn::Constants(p), 0, kC, s);
    const double k = 2 * kPiExact * f / kC;
    const TComplex expected =
        kRhoC / 1e-3 * TComplex(std::sqrt(1 - (2 / k) * (2 / k)), 2 / k);
    const TComplex z = ThroatImpedance(p, 0, f, t.zFwdMouth);
    EXPECT_LT(std::abs(z - expected), 1e-9 * std::abs(expected)) << f;
  }
}

TEST(HornModel, SlopeTermsOfConeAndExponential) {
  const horn::Profile cone{1.0, 1e-3, 0.1, 0, 1, true};
  const double rT = std::sqrt(1e-3 / kPiExact), rM = std::sqrt(0.1 / kPiExact);
  const horn::WaveConstants c = horn::Constants(cone);
  EXPECT_NEAR(c.f, (rM - rT) / (1.0 * rT), 1e-12);
  EXPECT_NEAR(c.h, (rM - rT) / (1.0 * rM), 1e-12);
  EXPECT_EQ(c.l, 0);
  const horn::WaveConstants e = horn::Constants(Exponential(1e-3, 2, 1.5));
  EXPECT_NEAR(e.f, 2, 1e-12);
  EXPECT_NEAR(e.h, 2, 1e-12);
  EXPECT_EQ(e.l, 2);
}

TEST(HornModel, ReciprocalForEveryFamily) {
  for (const horn::Profile& p :
       {Exponential(1e-3, 2, 1.0), Exponential(1e-3, 2, 1.0, 0.5), Exponential(1e-3, 2, 1.0, 0.0),
        horn::Profile{1.0, 1e-3, 0.1, 0, 1, true}, Exponential(1e-3 * std::exp(4), -2, 1.0)}) {
    for (double f : {30.0, 107.0, 1000.0, 3000.0}) {
      const horn::TwoPort n =
          horn::Combine(horn::Terms(p, horn::Constants(p), 0, kC, TComplex(0, 2 * kPiExact * f)));
      EXPECT_LE(std::abs(n.sTerm - n.r / n.w), 1e-12 * std::abs(n.sTerm)) << f;
    }
  }
}

// A narrowing horn is its expanding twin driven at the mouth.
TEST(HornModel, NarrowingHornIsTheReversedTwin) {
  for (double shape : {1.0, 0.5}) {
    const horn::Profile grow = Exponential(1e-3, 2, 1.0, shape);
    horn::Profile narrow{1.0, grow.mouthArea, 1e-3, -2, shape, false};
    EXPECT_NEAR(horn::MouthAreaFromFlare(narrow), 1e-3, 1e-15);
    const horn::WaveConstants g = horn::Constants(grow), n = horn::Constants(narrow);
    EXPECT_NEAR(n.f, -g.h, 1e-12);
    EXPECT_NEAR(n.h, -g.f, 1e-12);
    for (double f : {100.0, 300.0, 1000.0}) {
      const TComplex zl = kRhoC / 1e-3 * TComplex(0.5, 0.3);
      // The twin: the same horn turned round, p and U of its ends swapped.
      const TComplex s(0, 2 * kPiExact * f);
      const horn::TwoPort t = horn::Combine(horn::Terms(grow, g, 0, kC, s));
      // Expanding horn driven at the mouth, small end loaded by zl:
      // p_T = -zl U_T and U_T = (q p_T + r U_M)/w, p_M = sTerm p_T - t U_M,
      // with U_M the flow entering at the mouth taken as -U_M.
      const TComplex pT = 1.0;
      const TComplex uT = -pT / zl;
      const TComplex uM = (uT * t.w - t.q * pT) / t.r;
      const TComplex pM = t.sTerm * pT - t.t * uM;
      const TComplex expected = pM / -uM;
      const TComplex z = ThroatImpedance(narrow, 0, f, zl);
      EXPECT_LT(std::abs(z - expected), 1e-9 * std::abs(expected)) << shape << " " << f;
    }
  }
}

TEST(HornModel, MatchedLossyTubeDecays) {
  const horn::Profile p{1.0, 0.01, 0.01, 0, 1, true};
  const double f = 500;
  const TComplex s(0, 2 * kPiExact * f);
  const horn::TwoPort n = horn::Combine(horn::Terms(p, horn::Constants(p), 0.01, kC, s));
  const TComplex zc = kRhoC / 0.01;
  const TComplex uM = n.sTerm / (zc + n.t);
  const TComplex uT = (n.q + n.r * uM) / n.w;
  const double k = 2 * kPiExact * f / kC;
  EXPECT_NEAR(std::abs(uM / uT), std::exp(-0.01 * std::sqrt(k) * 1.0), 1e-9);
}

TEST(HornModel, CutOffExactlyGivesFiniteTerms) {
  const horn::Profile p = Exponential(1e-3, 2, 1.0);
  EXPECT_EQ(horn::Propagation(2, 2), TComplex(0, 0));
  const horn::WaveTerms t = horn::Terms(p, horn::Constants(p), 0.5, kC, TComplex(0, 2 * kC));
  EXPECT_TRUE(t.Finite());
  // Below the cut-off the terms are evanescent and the loss term is 0.
  EXPECT_GT(horn::Propagation(2, 1).real(), 0);
  EXPECT_EQ(horn::Propagation(2, 1).imag(), 0);
}

TEST(HornModel, DependencyRule) {
  horn::Profile p{2.0, 1e-4, 4.0, 0.1, 1.0, false};
  EXPECT_NEAR(horn::FlareFromAreas(p).flare, std::log(40000.0) / 4, 1e-12);
  p.flare = -1;
  EXPECT_NEAR(horn::MouthAreaFromFlare(p), 1.831564e-6, 1e-12);
  const horn::Profile small{2.0, 1e-3, 1e-4, 0.1, 0.3, false};
  EXPECT_NEAR(horn::FlareFromAreas(small).shape, 0.521909, 1e-6);
}

}  // namespace

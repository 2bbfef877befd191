/*
 * Computes a horn section from its profile without keeping any state. FlareFromAreas and
 * MouthAreaFromFlare serve the editing side, each deriving one quantity from the others. For the
 * network, Constants reduces the profile to slope terms once per horn, Terms evaluates both wave
 * directions at one frequency, and Combine merges them into the two-port. Unusable input is not
 * reported: a result that is no number travels on until the caller tests for it.
 */
#include "horn_model.h"

#include <algorithm>
#include <cmath>

namespace horn {
namespace {

double RadiusOfArea(double area) { return std::sqrt(std::max(0.0, area) / kPiExact); }

// A = (1 + T)/2 and B = (1 - T)/2 of the hyperbolic-exponential family.
double A(double shape) { return (1 + shape) / 2; }
double B(double shape) { return (1 - shape) / 2; }

bool Finite(TComplex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

}  // namespace

double Radius(const Profile& p, double x) {
  const double rT = RadiusOfArea(p.throatArea), rM = RadiusOfArea(p.mouthArea);
  if (p.conical) return rT + x * (rM - rT) / p.length;
  const double a = A(p.shape), b = B(p.shape);
  // A + B = 1 makes the root 1 where y is 1, which pins the radius to the throat for a positive
  // flare rate and to the mouth otherwise.
  if (p.flare > 0) {
    const double y = std::exp(2 * p.flare * x);
    return rT * std::sqrt(a * y + b / y);
  }
  const double y = std::exp(2 * std::abs(p.flare) * (p.length - x));
  return rM * std::sqrt(a * y + b / y);
}

double AreaSlope(const Profile& p, double x) {
  if (p.conical) {
    const double a = RadiusOfArea(p.throatArea);
    const double b = (RadiusOfArea(p.mouthArea) - a) / p.length;
    return 2 * kPiExact * (a * b + b * b * x);
  }
  const double m = std::abs(p.flare);
  const double s0 = std::min(p.throatArea, p.mouthArea);
  const double a = A(p.shape), b = B(p.shape);
  if (p.flare >= 0) {
    return 2 * m * s0 * (a * a * std::exp(2 * m * x) - b * b * std::exp(-2 * m * x));
  }
  const double y = p.length - x;
  return -2 * m * s0 * (a * a * std::exp(2 * m * y) - b * b * std::exp(-2 * m * y));
}

Derived FlareFromAreas(const Profile& p) {
  Derived d;
  d.shape = p.shape;
  // The bound turns positive once the mouth is below 7/16 of the throat, and it keeps the
  // logarithm's argument above zero. For an area ratio of 0.25 it is about 0.244, so shape 0 is
  // raised to that and a 2 m horn gets a flare rate of about -0.596.
  const double bound = 1 - std::sqrt(16 * p.mouthArea / (7 * p.throatArea));
  // Negated so that a NaN bound also lands in the shape, where UpdateDependentParameters finds and
  // refuses it.
  if (!(d.shape > bound)) d.shape = bound;
  const double a = A(d.shape), b = B(d.shape);
  d.flare = std::log((std::sqrt(p.mouthArea / p.throatArea - 0.75 * b * b) - 0.5 * b) / a) /
            p.length;
  d.mouthArea = p.mouthArea;
  return d;
}

double MouthAreaFromFlare(const Profile& p) {
  // A flare rate of 0 makes grow 1, so the second branch returns the throat area unchanged.
  const double u = 2 * std::abs(p.flare) * p.length;
  const double grow = A(p.shape) * std::exp(u) + B(p.shape) * std::exp(-u);
  return p.flare > 0 ? p.throatArea * grow : p.throatArea / grow;
}

// The mass M1 (with 1e-6 ohm in series) in parallel with R2 in series with
// the pair R1 || C1. C1 carries c squared: with one factor the compliance
// has the wrong dimension and the resistance at ka = 0.1 is 44 % high.
TComplex MouthImpedance(double mouthArea, double c, TComplex s) {
  const double a = RadiusOfArea(mouthArea);
  const double m1 = 8 * kRho / (29.60881320327198 * a);
  const double r1 = 0.1404 * kRho * c / (a * a);
  const double r2 = kRho * c / (kPiRounded * a * a);
  const double c1 = 5.94 * a * a * a / (kRho * c * c);
  const TComplex one(1, 0);
  return one / (one / (r2 + one / (1 / r1 + s * c1)) + one / (s * m1 + 1e-6));
}

WaveConstants Constants(const Profile& p) {
  WaveConstants w;
  w.f = AreaSlope(p, 0) / (2 * p.throatArea);
  w.h = AreaSlope(p, p.length) / (2 * p.mouthArea);
  w.l = p.conical ? 0.0 : std::abs(p.flare);
  w.rS = std::sqrt(p.mouthArea / p.throatArea);
  return w;
}

TComplex Propagation(double l, double k) {
  const double x = l * l - k * k;
  if (x == 0) return {0, 0};
  // The angle is 0 or 90 degrees: l = 5, k = 3 gives the real 4, a wave that only decays, while l
  // = 3, k = 5 gives 4j, a travelling one.
  return std::polar(std::sqrt(std::abs(x)), 0.5 * std::atan2(0.0, x));
}

WaveTerms Terms(const Profile& p, const WaveConstants& w, double loss, double c, TComplex s) {
  const double k = s.imag() / c;
  const TComplex g0 = Propagation(w.l, k);
  // Loss sets in only above the cutoff k = l; the clamp keeps the root real below it.
  const double alpha = loss * std::sqrt(std::max(0.0, k - w.l));
  const TComplex e = std::exp(-(g0 + alpha) * p.length);
  const TComplex throat = kRho * s / p.throatArea;
  const TComplex mouth = kRho * s / p.mouthArea;
  WaveTerms t;
  t.fwdTransfer = w.rS * (g0 + w.h) / (g0 + w.f) * e;
  // In an expanding exponential horn f, h and l all equal the flare rate, so at k = 0 this becomes
  // 0 / 0, a case Finite catches.
  t.bwdTransfer = (1 / w.rS) * (g0 - w.f) / (g0 - w.h) * e;
  t.zFwdThroat = throat / (g0 + w.f);
  t.zFwdMouth = mouth / (g0 + w.h);
  t.zBwdThroat = throat / (g0 - w.f);
  t.zBwdMouth = mouth / (g0 - w.h);
  return t;
}

bool WaveTerms::Finite() const {
  // The qualifier is needed, because plain Finite would name the member itself here.
  return horn::Finite(fwdTransfer) && horn::Finite(bwdTransfer) && horn::Finite(zFwdThroat) &&
         horn::Finite(zFwdMouth) && horn::Finite(zBwdThroat) && horn::Finite(zBwdMouth);
}

TwoPort Combine(const WaveTerms& t) {
  TwoPort n;
  // The order is fixed by use: sTerm and t are built from w, q and r.
  n.w = 1.0 + t.zBwdThroat * t.fwdTransfer * t.bwdTransfer / t.zFwdThroat;
  n.q = (1.0 - t.fwdTransfer * t.bwdTransfer) / t.zFwdThroat;
  n.r = (t.zFwdMouth + t.zBwdMouth) * t.fwdTransfer / t.zFwdThroat;
  n.sTerm = (1.0 + t.zBwdThroat * n.q / n.w) * t.bwdTransfer;
  n.t = t.zBwdMouth - t.bwdTransfer * t.zBwdThroat * n.r / n.w;
  return n;
}

}  // namespace horn

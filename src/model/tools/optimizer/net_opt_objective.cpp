/*
 * Builds a target curve from the filter, EQ and slope settings, solves the circuit for its
 * response and reduces the distance between the two to one number. The stages communicate through
 * the member arrays: ComputeTarget fills target and phaseTarget, ComputeResponse fills the summed
 * level, the phase and the crossings, and ComputeError reads them all, so it must come last.
 * ComputeError also writes back into the settings, namely the fitted level and the crossover level
 * windows.
 */
#include "net_opt_objective.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/document/program_values.h"
#include "dsp/biquad_cookbook.h"
#include "net_opt_source.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {

constexpr double kPeqRate = 100000;  // prototype sample rate of the EQ sections

// R. Bristow-Johnson's cookbook: low shelf, peaking, high shelf.
BiquadCoeffs DesignSection(const NetOptPeq& q) {
  const double w0 = kTwoPiExact * q.f / kPeqRate;
  // A is the square root of the linear gain: +6 dB gives A = 1.41, and a peaking section reaches A
  // * A = 2 at its centre.
  const double A = std::pow(10.0, q.dB / 40);
  const double cw = std::cos(w0);
  if (q.peqType == NetOptPeq::kParametric) return PeakingSection(std::sin(w0) / (2 * q.Q), A, cw);
  // A slope of 12 gives S = 1, where the (1 / S - 1) term vanishes. The lower bound keeps 1 / S
  // finite for a slope of 0.
  const double S = std::max(0.001, q.slope / 12);
  const double k = std::sin(w0) * std::sqrt(A) * std::sqrt((A + 1 / A) * (1 / S - 1) + 2);
  return ShelfSection(q.peqType == NetOptPeq::kLowShelf, A, k, cw);
}

TComplex Evaluate(const BiquadCoeffs& q, double f) {
  const TComplex zi = std::polar(1.0, -kTwoPiExact * f / kPeqRate);  // z^-1
  return (q.b0 + zi * (q.b1 + zi * q.b2)) / (q.a0 + zi * (q.a1 + zi * q.a2));
}

// The variable-Q and variable-slope shapes do not use the order, so they apply even when it is 0.
bool Applies(const NetOptFilter& filter) {
  return filter.enable &&
         (filter.order > 0 || filter.align == kAlignVariableQ || filter.align == kAlignVariableSlope);
}

double FlatDelayK(int order) { return NetOptObjective::kFlatDelayK[std::clamp(order, 0, 8)]; }

// dB of the low-pass target at x = f / fc.
double LowPassDb(const NetOptFilter& lp, double x) {
  // At x = 1, X is 1 for every order: Butterworth gives -3.01 dB and Linkwitz -6.02 dB there.
  const double X = std::pow(x, lp.order);
  switch (lp.align) {
    case kAlignButterworth: return -20 * std::log10(std::sqrt(X * X + 1));
    case kAlignLinkwitz: return -20 * std::log10(X + 1);
    case kAlignFlatDelay: {
      const double k = FlatDelayK(lp.order);
      // At x = 1 this is -6.02 / k dB: order 1 with k = 2 gives -3.01 dB, order 2 with k = 1.33
      // gives -4.53 dB.
      return -20 * std::log10(std::pow(std::pow(X, k) + 1, 1 / k));
    }
    case kAlignVariableQ: {
      const double d = 1 - x * x;
      return 10 * std::log10(1 / (d * d + (x / lp.Q) * (x / lp.Q)));
    }
    default: {
      // A low-pass slope is negative: -12 gives e = 4, which is -12.3 dB at x = 2. A positive
      // slope is clamped to e = 0, a constant -3.01 dB.
      const double e = std::max(0.0, -lp.slope / 3);
      return 10 * std::log10(1 / (std::pow(x, e) + 1));
    }
  }
}

// The low-pass shapes with the matching power of x in the numerator, so the level falls towards
// low frequencies. x must be above 0, as log10(0) is minus infinity.
double HighPassDb(const NetOptFilter& hp, double x) {
  const double X = std::pow(x, hp.order);
  switch (hp.align) {
    case kAlignButterworth: return 20 * std::log10(X / std::sqrt(X * X + 1));
    case kAlignLinkwitz: return 20 * std::log10(X / (X + 1));
    case kAlignFlatDelay: {
      const double k = FlatDelayK(hp.order);
      return 20 * std::log10(X / std::pow(std::pow(X, k) + 1, 1 / k));
    }
    case kAlignVariableQ: {
      const double d = 1 - x * x;
      return 10 * std::log10(x * x * x * x / (d * d + (x / hp.Q) * (x / hp.Q)));
    }
    default: {
      const double e = std::max(0.0, hp.slope / 3);
      return 10 * std::log10(std::pow(x, e) / (std::pow(x, e) + 1));
    }
  }
}

bool Within(double f, const NetOptRange& r) { return r.fl <= f && f <= r.fu; }

}  // namespace

// The cap keeps loop indices inside the fixed arrays when the source has more than kPoints
// frequencies.
int NetOptObjective::Points() const { return std::min(source_.pointCount(), kPoints); }

void NetOptObjective::ComputePeqTarget(const NetOptSettings& s) {
  const int n = Points();
  std::array<TComplex, kPoints> h;
  h.fill(TComplex(1, 0));
  for (int k = 0; k < NetOptSettings::kStoredPeq; ++k) {
    const NetOptPeq& q = s.peq[k];
    // A section at 0 dB has unity gain, so skipping it changes nothing.
    if (!q.on || q.dB == 0) continue;
    const BiquadCoeffs section = DesignSection(q);
    for (int i = 0; i < n; ++i) h[i] *= Evaluate(section, source_.frequency(i));
  }
  for (int i = 0; i < n; ++i) peqTarget[i] = 20 * std::log10(std::abs(h[i]));
}

void NetOptObjective::ComputeTarget(const NetOptSettings& s) {
  ComputePeqTarget(s);
  const int n = Points();
  const bool impedance = s.netOptTo == NetOptTarget::Impedance;
  double fr = 1000;
  // fr is where the slope term is 0 dB, moved from 1000 Hz by geometric means. A high-pass at 100
  // Hz gives 316 Hz; a low-pass at 10000 Hz as well then gives 1778 Hz.
  if (s.hp.order > 0) fr = std::sqrt(fr * s.hp.fc);
  if (s.lp.order > 0) fr = std::sqrt(fr * s.lp.fc);
  const bool lowPass = Applies(s.lp), highPass = Applies(s.hp);
  for (int i = 0; i < n; ++i) {
    const double f = source_.frequency(i);
    double t = 0;
    if (!impedance) {
      if (lowPass) t += LowPassDb(s.lp, f / s.lp.fc);
      if (highPass) t += HighPassDb(s.hp, f / s.hp.fc);
      // log10(2) * 3.333 is about 1, so slope is in dB per octave.
      t += std::log10(f / fr) * 3.3333333333333335 * s.slope;
      t += peqTarget[i];
    }
    // Grid points beyond the end of a shorter imported target get no contribution from it.
    if (s.targetEnable && i < static_cast<int>(targetMagnitude.size())) t += targetMagnitude[i];
    if (impedance) t += s.targetZOffset;
    target[i] = t;
    zMinLine[i] = s.zMin.val;
  }
  if (s.netOptTo == NetOptTarget::DriverOutput && s.phase.enable_) {
    for (int i = 0; i < n; ++i) {
      double phi = -360 * s.phase.delay * source_.frequency(i);
      if (s.phase.enableImported && i < static_cast<int>(importedPhase.size()))
        phi += importedPhase[i];
      // Into -180..180 as the repeated turns would take it (180 stays).
      if (phi > 180) phi -= 360 * std::ceil((phi - 180) / 360);
      // A delay of 0.001 s at 700 Hz gives -252 degrees; one turn is added, which makes 108.
      if (phi < -180) phi += 360 * std::ceil((-180 - phi) / 360);
      phaseTarget[i] = phi;
    }
  } else if (impedance && s.targetZOptPhase) {
    for (int i = 0; i < n; ++i)
      phaseTarget[i] = i < static_cast<int>(targetPhase.size()) ? targetPhase[i] : 0.0;
  }
}

SimulationStatus NetOptObjective::ComputeResponse(const NetOptSettings& s, int node) {
  const int n = Points();
  // A step below 1 would keep the loops from advancing. Indices between steps keep whatever an
  // earlier call stored.
  const int step = std::max(1, GetFreqStep());
  if (s.netOptTo != NetOptTarget::DriverOutput) {
    const SimulationStatus status = source_.solve(0);
    const bool impedance = s.netOptTo == NetOptTarget::Impedance;
    for (int i = 0; i < n; i += step) {
      summed[i] = impedance ? source_.impedanceMagnitude(i) : source_.transferDb(i);
      if (impedance) responsePhase[i] = source_.impedancePhase(i);
      // With response equal to summed, the interference factor in ComputeError is 1 in these
      // modes.
      response[i] = summed[i];
    }
    return status;
  }
  const SimulationStatus status = source_.solve(node);
  const int radiators = std::min(source_.radiatorCount(), NetOptResponseSource::kMaxRadiators);
  for (int i = 0; i < n; i += step) sum[i] = TComplex(kLevelFloor, 0);
  for (int k = 0; k < radiators; ++k) {
    if (!source_.radiatorSelected(k)) continue;
    for (int i = 0; i < n; i += step) sum[i] += source_.radiatorResponse(k, i);
  }
  for (int i = 0; i < n; i += step) {
    const double re = sum[i].real() + kLevelFloor, im = sum[i].imag();
    summed[i] = 20 * std::log10(std::sqrt(re * re + im * im));
    responsePhase[i] = PhaseDegrees(sum[i]);
    response[i] = summed[i];
  }
  for (int k = 0; k < radiators; ++k) {
    if (!source_.radiatorSelected(k)) continue;
    // response becomes the loudest of the sum and the selected radiators, so response - summed
    // tells how far cancellation pulls the sum below the loudest radiator.
    for (int i = 0; i < n; i += step) response[i] = std::max(response[i], source_.radiatorLevel(k, i));
  }
  // Reads radiator levels, so it has to follow the solve above.
  FindCrossings();
  return status;
}

// One crossing per pair (j selected, k after j): where their level
// difference, once within 3 dB, changes sign.
void NetOptObjective::FindCrossings() {
  xoCount = 0;
  const int n = Points();
  const int step = std::max(1, GetFreqStep());
  const int radiators = std::min(source_.radiatorCount(), NetOptResponseSource::kMaxRadiators);
  for (int j = 0; j < radiators; ++j) {
    if (!source_.radiatorSelected(j)) continue;
    for (int k = j + 1; k < radiators; ++k) {
      auto d = [&](int o) { return source_.radiatorLevel(j, o) - source_.radiatorLevel(k, o); };
      // The search starts at the first index where the two levels are less than 3 dB apart; a pair
      // that never gets that close yields no crossing.
      int o = 0;
      while (o < n && std::fabs(d(o)) >= 3) o += step;
      if (o >= n) continue;
      while (o < n - step && d(o + step) * d(o) > 0) o += step;
      if (o < n - step) o += step;  // the first index of the other sign (or 0)
      Crossing c{source_.frequency(0), source_.radiatorLevel(j, 0)};
      if (o > 0) {
        const int p = o - step;
        const double t = d(p), here = d(o);
        // Linear interpolation towards the zero of the difference. With 2 dB at 1000 Hz and -1 dB
        // at 1030 Hz, g = 2/3 and f = 1020 Hz; a level of j going from 80 to 77 dB gives 78. The
        // tiny addend avoids 0 / 0 when both differences are 0.
        const double g = std::fabs(t) / (std::fabs(t) + std::fabs(here) + 1e-31);
        c.f = source_.frequency(p) + (source_.frequency(o) - source_.frequency(p)) * g;
        c.level = source_.radiatorLevel(j, p) * (1 - g) + source_.radiatorLevel(j, o) * g;
      }
      if (xoCount < kMaxCrossings) xoFound[xoCount++] = c;
    }
  }
}

// Starts from the mean absolute deviation over the included range, adds the crossover penalties,
// then multiplies by the minimum-impedance, interference and phase factors. The order matters,
// since the factors scale the crossover penalties too. Impedance fits return early with none of
// these.
double NetOptObjective::ComputeError(NetOptSettings& s) {
  const int n = Points();
  const int step = std::max(1, GetFreqStep());
  auto included = [&](int i) {
    const double f = source_.frequency(i);
    return Within(f, s.incl) && !Within(f, s.excl);
  };
  if (s.netOptTo == NetOptTarget::Impedance) {
    // Weight of one degree of phase error against one unit of impedance magnitude; 0 leaves phase
    // out.
    const double w = s.targetZOptPhase ? s.targetZOptPhasePrecedence - 0.01 : 0.0;
    std::copy_n(target.begin(), n, targetShown.begin());
    double e = 0;
    int count = 0;
    for (int i = 0; i < n; i += step) {
      if (!included(i)) continue;
      e += std::fabs(target[i] - summed[i]) + w * std::fabs(responsePhase[i] - phaseTarget[i]);
      ++count;
    }
    xoInUse = false;
    // With no point in range the count is taken as 1 and the error is 0, not a division by zero.
    return e / std::max(count, 1);
  }

  double level = s.level_;
  if (!s.levelLock) {
    double total = 0;
    int count = 0;
    for (int i = 0; i < n; i += step) {
      if (!included(i)) continue;
      total += summed[i] - target[i];
      ++count;
    }
    // The mean offset removes overall loudness, so the error judges shape: differences of 3 and 5
    // dB give a level of 4 and leave 1 dB of error at each point. A locked level stays as it was.
    level = total / std::max(count, 1);
    s.level_ = level;
  }
  for (int i = 0; i < n; ++i) targetShown[i] = target[i] + level;
  double e = 0;
  int count = 0;
  for (int i = 0; i < n; i += step) {
    if (!included(i)) continue;
    e += std::fabs(targetShown[i] - summed[i]);
    ++count;
  }
  e /= std::max(count, 1);

  for (NetOptXoPoint& c : s.xoPoint) {
    if (!c.inUse || n == 0) continue;
    int b = n - 1;  // above the grid: the last index
    for (int i = 0; i < n; ++i) {
      if (source_.frequency(i) > c.f_) {
        b = i;
        break;
      }
    }
    if (c.gapInUse) {
      // With the shown target at 90 dB, a gap of 6 and a tolerance of 1, the window is 83 to 85
      // dB.
      c.levelHigh = targetShown[b] - (c.gap_ - c.gapTol);
      c.levelLow = targetShown[b] - (c.gap_ + c.gapTol);
    } else {
      c.levelHigh = c.levelLow = targetShown[b] - 6;
    }
  }
  xoInUse = false;
  for (const NetOptXoPoint& c : s.xoPoint) {
    if (!c.inUse) continue;
    xoInUse = true;
    const Crossing* nearest = nullptr;
    for (int k = 0; k < xoCount; ++k) {
      if (!nearest || std::fabs(xoFound[k].f - c.f_) < std::fabs(nearest->f - c.f_))
        nearest = &xoFound[k];
    }
    if (!nearest) continue;
    const double u = c.f_ * (1 + c.fTol), v = c.f_ * (1 - c.fTol);
    // x stays 1 inside the tolerance band. For 1000 Hz with fTol 0.1, a crossing at 1200 Hz is
    // measured from 900 Hz: x = 1.3, p = 4, and the error grows by 15.
    double x = 1;
    if (nearest->f > u) x = 1 + std::fabs(v - nearest->f) / c.f_;
    if (nearest->f < v) x = 1 + std::fabs(u - nearest->f) / c.f_;
    if (c.gapInUse) {
      // The level counts fully when the frequency fits and fades to nothing at x = 1.1. At x = 1,
      // a crossing 2 dB above the window gives dl = 3.
      const double w = std::max(0.0, 1 - 10 * (x - 1));
      double dl = 1;
      if (nearest->level > c.levelHigh) dl = 1 + w * (nearest->level - c.levelHigh);
      if (nearest->level < c.levelLow) dl = 1 + w * (c.levelLow - nearest->level);
      x *= dl;
    }
    const double p = 10 * (x - 1) + 1;
    e += p * p - 1;
  }
  if (s.zMin.val > 1e-12) {
    for (int i = 0; i < n; i += step) {
      const double f = source_.frequency(i);
      const double z = source_.impedanceMagnitude(i);
      // Each grid point below the limit multiplies the error again: 3 ohms against a limit of 4
      // doubles it. The factor exceeds 1 because z is below the limit.
      if (s.zMin.fl <= f && f <= s.zMin.fu && z < s.zMin.val) e *= s.zMin.val + 1 - z;
    }
  }
  if (s.negInterference) {
    // A sum 2 dB below the loudest radiator triples the error at that grid point; without
    // cancellation the factor is 1.
    for (int i = 0; i < n; i += step) e *= 1 + std::max(0.0, response[i] - summed[i]);
  }
  if (s.phase.enable_) {
    double total = 0;
    int phaseCount = 0;
    for (int i = 0; i < n; i += step) {
      const double f = source_.frequency(i);
      if (f < s.phase.fl || f > s.phase.fu) continue;
      double d = std::fabs(phaseTarget[i] - responsePhase[i]);
      if (d > 180) d -= 180 * std::ceil((d - 180) / 180);  // reduced by 180, not 360
      total += d;
      ++phaseCount;
    }
    // A mean phase error of 3 degrees with precedence 0.5 doubles the error; precedence 0 switches
    // the factor off.
    e *= std::pow(1 + total / std::max(phaseCount, 1), s.phase.precedence);
  }
  return e;
}

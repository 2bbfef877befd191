/*
 * Small calculations on colours, text, edit steps, group delay and directivity. The two group
 * delay functions share one central difference and the grid's point count and step, so a partial
 * update gives the same numbers as a full pass. The two directivity functions share one loss
 * factor for angles behind the source.
 */
#include "helpers.h"

#include <algorithm>
#include <cmath>

#include "core/document/program_values.h"
#include "random.h"
#include "angles.h"

int RandomColor() {
  TRandom& r = ProgramRandom();
  int blue = (r.Next() % 16) * 16;
  int green = (r.Next() % 16) * 16;
  int red = (r.Next() % 16) * 16;
  return (blue << 16) | (green << 8) | red;
}

std::string RightChars(std::string_view text, int n) {
  // A negative n would become a huge size_t and return the whole text.
  if (n < 0) n = 0;
  auto count = static_cast<std::size_t>(n);
  if (text.size() <= count) return std::string(text);
  return std::string(text.substr(text.size() - count));
}

void SpacesToUnderscores(std::string& text) { std::replace(text.begin(), text.end(), ' ', '_'); }

void StepSizesForValue(double v, double* step, double* bigStep) {
  double a = std::fabs(v);
  // The 0.0001 keeps an exact power of ten from being truncated one decade too low by rounding.
  // For v = 250 d is 100, so the steps are 1 and 10.
  double d = a > 1e-32 ? std::pow(10.0, std::trunc(std::log10(a) + 0.0001)) : 1e-32;
  // trunc rounds towards zero, which is one decade too high below 1: 0.05 gives 0.1 here and needs
  // 0.01.
  if (a < 1) d *= 0.1;
  *step = 0.01 * d;
  *bigStep = 0.1 * d;
}

namespace {

double CentralGroupDelay(const double* freq, const double* phaseDeg, int i, int s) {
  double d = phaseDeg[i + s] - phaseDeg[i - s];
  // A jump beyond 100 degrees is taken as a phase wrap: from -175 to 175 is -10, not 350.
  if (d > 100) d -= 360;
  if (d < -100) d += 360;
  // The factor is -1000/360, from degrees per Hz to ms: -36 degrees over 10 Hz gives 10 ms.
  return -2.7777777777777777 * d / (freq[i + s] - freq[i - s]);
}

}  // namespace

void GroupDelayFromPhase(const double* freq, const double* phaseDeg, double* gdMs) {
  const int n = GetFreqPointCount();
  const int s = GetFreqStep();
  if (n < 2 * s + 1) return;  // no interior point to difference over
  for (int i = s; i < n - s; i += s) gdMs[i] = CentralGroupDelay(freq, phaseDeg, i, s);
  gdMs[0] = gdMs[s];
  gdMs[n - s] = gdMs[n - 2 * s];
}

void GroupDelayAround(const double* freq, const double* phaseDeg, double* gdMs, int index) {
  const int n = GetFreqPointCount();
  const int s = GetFreqStep();
  if (n < 2 * s + 1) return;
  // A central difference at index does not read its own phase, so only the two neighbours change.
  for (int i : {index - s, index + s}) {
    if (i >= s && i < n - s && i % s == 0) gdMs[i] = CentralGroupDelay(freq, phaseDeg, i, s);
  }
  gdMs[0] = gdMs[s];
  gdMs[n - s] = gdMs[n - 2 * s];
}

namespace {

double RearFactor(double a, double f, double rearLoss) {
  if (a <= kHalfPiRounded) return 1.0;
  // The cap leaves at least 1% of the pressure however high the frequency.
  return 1.0 - std::min(0.99, (a - kHalfPiRounded) * f * rearLoss * 0.001);
}

}  // namespace

double PistonDirectivity(double f, double radius, double angle, double rearLoss) {
  double a = std::fabs(angle);
  // Folding keeps sin(a) from going negative between pi and two pi, where x would wrongly pass the
  // small-x test.
  if (a > kPiRounded) a = kTwoPiRounded - a;
  const double h = RearFactor(a, f, rearLoss);
  const double x = kTwoPiRounded * f * radius * std::sin(a) / 344;
  // This also keeps the polynomial's 1/x term away from zero.
  if (x < 0.1) return h;
  if (x >= 10) return 0.0001 * h;
  // The fitted polynomial in Horner form: the listening positions call
  // this twice per unit and grid point.
  const double p =
      0.5145569695737198 - 0.0009372764250588446 / x +
      x * (-0.04323232845879938 +
           x * (-0.01114776570548265 +
                x * (-0.03088107103632868 +
                     x * (0.01294351468631708 +
                          x * (-0.00194825958778522 +
                               x * (0.0001297416684277242 + x * -3.243294897905338e-6))))));
  return h * std::fabs(2 * p);
}

double LineSourceDirectivity(double f, double size, double angle, double rearLoss) {
  const double a = std::fabs(angle);
  const double h = RearFactor(a, f, rearLoss);
  const double x = std::sin(a) * size * kTwoPiRounded * f / 344;
  if (x == 0) return h;
  return h * std::sin(x) / x;
}

int PowerOfTwoAtMost(int v) {
  // Comparing with v / 2 means doubling never passes v or overflows: v = 100 stops at 64.
  int p = 1;
  while (p <= v / 2) p *= 2;
  return p;
}

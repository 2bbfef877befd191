#pragma once
#include <span>

#include "core/circuit/complex.h"
#include "core/support/angles.h"

// The Audio EQ Cookbook biquads, the first-order sections by the bilinear
// transform and the pole shifter, shared by the transfer-function block and
// the processor models. 2π is kTwoPiRounded throughout, as in every filter
// of the program.

enum class BiquadKind {
  LowPass2,
  HighPass2,
  AllPass2,
  Peaking,
  LowShelf,
  HighShelf,
  LowPass1,
  HighPass1,
  AllPass1,
  PoleShifter,
};

// Variants the processor models need; the defaults are the block's design.
struct BiquadOptions {
  // α = sn/(2Q), sn/(√2·Q) or sn/Q.
  enum class Alpha { HalfOverQ, OverRoot2Q, OverQ } alpha = Alpha::HalfOverQ;
  // The shelves' corner frequency × 1, × √2 or ÷ √2.
  enum class ShelfCorner { AsGiven, TimesRoot2, OverRoot2 } shelfCorner = ShelfCorner::AsGiven;
  // sin, cos and α rounded to float, as single-precision devices compute them.
  bool floatTrig = false;
  // 1/π taken in long double for the first-order k = fs/(π·fo).
  bool longDoubleInvPi = false;
};

struct BiquadParams {
  BiquadKind kind = BiquadKind::LowPass2;
  double fs = 48000;
  double fo = 1000;  // centre or corner frequency, Hz
  double q = 0.707;
  double k = 1;      // linear gain of the peaking filter and the shelves
  double s = 1;      // shelf slope
  double fp1 = 100, qp1 = 0.707;  // pole shifter: the new poles
  double fp2 = 100, qp2 = 0.707;  // and the poles being moved
};

struct BiquadCoeffs {
  double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
};

// g·(1 + b1 z⁻¹ + b2 z⁻²)/(1 + a1 z⁻¹ + a2 z⁻²).
struct NormalizedBiquad {
  double g = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

struct BiquadDesign {
  BiquadCoeffs raw;
  NormalizedBiquad normalized;
  double sEffective = 1;  // the shelf slope actually used
};

// Every frequency is designed at most at 0.499·fs (above fs/2 the poles
// leave the unit circle, at fs the normalisation divides by zero), and the
// shelf slope is held at ShelfSlopeLimit so that the design stays real.
// Values that are not positive and finite take their lower limits.
BiquadDesign DesignBiquad(const BiquadParams& p, const BiquadOptions& options = {});

// The largest shelf slope whose equivalent Q stays within 100, for A = √K.
double ShelfSlopeLimit(double a);

// Fixed-point coefficients of nBits (−1: unchanged): one power-of-two scale
// for the whole set, each value rounded to the nearest step (halves away
// from zero).
void QuantizeCoefficients(std::span<double> values, int nBits);

// R. Bristow-Johnson's bell and shelves from their pieces: alpha of the
// bell, a = sqrt K, cs = cos w0, and the shelves' k = sin w0 * beta, beta =
// sqrt a * sqrt((1/s - 1)(1/a + a) + 2) for the slope s. The caller computes
// alpha and k in its own order of operations (the bits are its own).
BiquadCoeffs PeakingSection(double alpha, double a, double cs);
BiquadCoeffs ShelfSection(bool low, double a, double k, double cs);

// The raw coefficients of a bell, shelf or second-order low- or high-pass
// at w0 radians per sample as given (the devices' own ranges, no clamps):
// the shelf-corner option scales w0, and with floatTrig sin w0, cos w0 and
// α are rounded to float. a is √K, s the shelf slope.
BiquadCoeffs CookbookSection(BiquadKind kind, double w0, double q, double a, double s,
                             const BiquadOptions& options);

// Multiplies out[i] by (b0 + b1 z1 + b2 z2)/(a0 + a1 z1 + a2 z2) with
// z1 = cos w − j sin w, w = Im(s[i])·sampleTime, at i = 0, step, … below count.
void MultiplySection(const BiquadCoeffs& c, double sampleTime, const TComplex* s, int count,
                     int step, TComplex* out);

// One section at θ = 2πf/fs.
TComplex EvaluateBiquad(const NormalizedBiquad& section, double theta);

// The product of the sections at z = e^{jθ}, θ = Im(s_i)/fs, written into
// out at i = 0, step, 2·step, … below count.
void EvaluateCascade(std::span<const NormalizedBiquad> sections, double fs, const TComplex* s,
                     int count, int step, TComplex* out);

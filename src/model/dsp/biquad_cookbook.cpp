/*
 * Designs second-order and first-order filter sections from musical parameters and evaluates their
 * responses on a frequency grid. DesignBiquad cleans its inputs, picks the formulas by kind and
 * returns both the raw coefficients and the form Normalize makes of them; CookbookSection builds
 * raw coefficients from values taken as they come. The raw form goes to MultiplySection, the
 * normalized one to EvaluateBiquad or EvaluateCascade. MultiplySection and EvaluateCascade share a
 * small per-thread cache of unit-circle points, so sections evaluated on one grid reuse its sines
 * and cosines.
 */
#include "biquad_cookbook.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>
#include <cmath>

namespace {

constexpr double kLowestFrequency = 1.0;
constexpr double kLowestQ = 0.01;
constexpr double kLowestK = 1e-5;
constexpr double kLowestSlope = 1e-3;

double PositiveOr(double v, double lowest) { return std::isfinite(v) && v > 0 ? v : lowest; }

// The cap comes last, so it holds for every input: at fs = 48000, an f of 30000 becomes 23952, and
// an f of 0 becomes 1.
double DesignFrequency(double f, double fs) {
  return std::min(PositiveOr(f, kLowestFrequency), 0.499 * fs);
}

// Out of line on purpose: inlined, GCC 12 at -O2 vectorizes a sin/cos pair
// and drops both double→float→double round trips (CookbookSection lost its
// single-precision rounding that way).
[[gnu::noinline]] double RoundedToFloat(double v) { return static_cast<double>(static_cast<float>(v)); }

// Every optional rounding goes through here, so the double and the single-precision design share
// the same formulas.
double Rounded(double v, bool toFloat) { return toFloat ? RoundedToFloat(v) : v; }

struct Trig {
  double sn, cs;
};

// The angle itself stays in double; only the finished sine and cosine are rounded.
Trig TrigOf(double f, double fs, bool toFloat) {
  const double w = kTwoPiRounded * f / fs;
  return {Rounded(std::sin(w), toFloat), Rounded(std::cos(w), toFloat)};
}

// The sine that comes in may already be rounded to float; the quotient is then rounded once more,
// so the order of the two roundings shows in the last bits.
double Alpha(double sn, double q, const BiquadOptions& o) {
  double a = sn / (2 * q);
  if (o.alpha == BiquadOptions::Alpha::OverRoot2Q) a = sn / (std::sqrt(2.0) * q);
  if (o.alpha == BiquadOptions::Alpha::OverQ) a = sn / q;
  return Rounded(a, o.floatTrig);
}

// k = fs/(π·fo) of the first-order sections (bilinear, no prewarping).
double BilinearK(double fo, double fs, const BiquadOptions& o) {
  // The product and the quotient both stay in long double and are rounded to double once, at the
  // end. Either way k is about 15.28 for fs = 48000 and fo = 1000.
  if (o.longDoubleInvPi) {
    return static_cast<double>(static_cast<long double>(fs) * kInvPiLongDouble / fo);
  }
  return fs / (kPiRounded * fo);
}

// DesignBiquad applies this before its frequency cap, so a corner raised by √2 still ends at or
// below 0.499·fs.
double ShelfCorner(double fo, const BiquadOptions& o) {
  switch (o.shelfCorner) {
    case BiquadOptions::ShelfCorner::TimesRoot2: return fo * std::sqrt(2.0);
    case BiquadOptions::ShelfCorner::OverRoot2: return fo / std::sqrt(2.0);
    default: return fo;
  }
}

// The product beta·sn is formed here and handed over as ShelfSection's k.
BiquadCoeffs Shelf(bool low, double a, double beta, Trig t) { return ShelfSection(low, a, beta * t.sn, t.cs); }

NormalizedBiquad Normalize(BiquadCoeffs c) {
  // Only the allpass with α = 1 has b0 = 0; a tiny b0 keeps the product
  // g·b1 exact enough and finite.
  const double bMax = std::max(std::fabs(c.b1), std::fabs(c.b2));
  // With α = 1, a0 and b2 are 2 and b0 is 0. Here b0 becomes 2e-12, so g = 1e-12 and b2/b0 = 1e12,
  // whose product is still the wanted b2/a0 = 1. The sign of b0 is kept.
  if (std::fabs(c.b0) < 1e-12 * bMax) c.b0 = std::copysign(1e-12 * bMax, c.b0);
  return {c.b0 / c.a0, c.b1 / c.b0, c.b2 / c.b0, c.a1 / c.a0, c.a2 / c.a0};
}

}  // namespace

// With sum = a + 1/a, this slope makes (1/s - 1)·sum + 2 equal 1e-4, which is 1/Q² for Q = 100.
// The added 1e-4 also keeps the divisor above zero at a = 1, where the limit is 20000; for a = 2
// it is about 5.
double ShelfSlopeLimit(double a) {
  const double sum = a + 1 / a;
  return sum / (sum - 2 + 1e-4);
}

BiquadDesign DesignBiquad(const BiquadParams& p, const BiquadOptions& o) {
  BiquadDesign d;
  const double fs = p.fs;
  const double q = PositiveOr(p.q, kLowestQ);
  const double a = std::sqrt(PositiveOr(p.k, kLowestK));
  // Must precede the shelf case, which takes the root of a term that turns negative for slopes
  // beyond the limit.
  d.sEffective = std::min(PositiveOr(p.s, kLowestSlope), ShelfSlopeLimit(a));
  // Each case writes the raw set through this reference. Normalize later takes a copy, so its
  // change to a tiny b0 does not reach d.raw.
  BiquadCoeffs& c = d.raw;
  switch (p.kind) {
    case BiquadKind::LowPass2:
    case BiquadKind::HighPass2:
    case BiquadKind::AllPass2:
    case BiquadKind::Peaking: {
      const Trig t = TrigOf(DesignFrequency(p.fo, fs), fs, o.floatTrig);
      const double al = Alpha(t.sn, q, o);
      const double cs = t.cs;
      if (p.kind == BiquadKind::LowPass2) c = {(1 - cs) / 2, 1 - cs, (1 - cs) / 2, 1 + al, -2 * cs, 1 - al};
      if (p.kind == BiquadKind::HighPass2) c = {(1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + al, -2 * cs, 1 - al};
      if (p.kind == BiquadKind::AllPass2) c = {1 - al, -2 * cs, 1 + al, 1 + al, -2 * cs, 1 - al};
      if (p.kind == BiquadKind::Peaking) c = PeakingSection(al, a, cs);
      break;
    }
    case BiquadKind::LowShelf:
    case BiquadKind::HighShelf: {
      // PositiveOr runs before the corner is scaled, so an invalid fo counts as 1 Hz and is then
      // moved by √2 like any other.
      const double fo = DesignFrequency(ShelfCorner(PositiveOr(p.fo, kLowestFrequency), o), fs);
      const Trig t = TrigOf(fo, fs, o.floatTrig);
      const double beta = std::sqrt(a) * std::sqrt((1 / d.sEffective - 1) * (1 / a + a) + 2);
      c = Shelf(p.kind == BiquadKind::LowShelf, a, beta, t);
      break;
    }
    case BiquadKind::LowPass1:
    case BiquadKind::HighPass1:
    case BiquadKind::AllPass1: {
      // The sections come from s = k·(1 - z⁻¹)/(1 + z⁻¹). At DC the low-pass gives 2/2 = 1 and the
      // high-pass 0; at fs/2 they give 0 and 2k/2k = 1.
      const double k = BilinearK(DesignFrequency(p.fo, fs), fs, o);
      if (p.kind == BiquadKind::LowPass1) c = {1, 1, 0, 1 + k, 1 - k, 0};
      if (p.kind == BiquadKind::HighPass1) c = {k, -k, 0, 1 + k, 1 - k, 0};
      if (p.kind == BiquadKind::AllPass1) c = {1 - k, 1 + k, 0, 1 + k, 1 - k, 0};
      break;
    }
    // The numerator's zeros lie on the old poles (fp2, qp2) and cancel them, while the denominator
    // sets the new ones (fp1, qp1). The gain at DC is therefore not 1 but about (fp2/fp1)²: moving
    // 100 Hz down to 50 Hz gives about 4.
    case BiquadKind::PoleShifter: {
      const Trig t1 = TrigOf(DesignFrequency(p.fp1, fs), fs, o.floatTrig);
      const Trig t2 = TrigOf(DesignFrequency(p.fp2, fs), fs, o.floatTrig);
      const double a1 = Alpha(t1.sn, PositiveOr(p.qp1, kLowestQ), o);
      const double a2 = Alpha(t2.sn, PositiveOr(p.qp2, kLowestQ), o);
      c = {1 + a2, -2 * t2.cs, 1 - a2, 1 + a1, -2 * t1.cs, 1 - a1};
      break;
    }
  }
  d.normalized = Normalize(c);
  return d;
}

// Numerator and denominator differ only in alpha·a against alpha/a, so the gain at the centre is
// a² = K, and with a = 1 the section is exactly flat.
BiquadCoeffs PeakingSection(double alpha, double a, double cs) {
  return {1 + alpha * a, -2 * cs, 1 - alpha * a, 1 + alpha / a, -2 * cs, 1 - alpha / a};
}

// The k terms cancel in the sums for DC and fs/2. The low shelf thus has gain a² at DC and 1 at
// fs/2 whatever the slope, and the high shelf the reverse.
BiquadCoeffs ShelfSection(bool low, double a, double k, double cs) {
  if (low)
    return {a * ((a + 1) - (a - 1) * cs + k), 2 * a * ((a - 1) - (a + 1) * cs),
            a * ((a + 1) - (a - 1) * cs - k), (a + 1) + (a - 1) * cs + k,
            -2 * ((a - 1) + (a + 1) * cs), (a + 1) + (a - 1) * cs - k};
  return {a * ((a + 1) + (a - 1) * cs + k), -2 * a * ((a - 1) + (a + 1) * cs),
          a * ((a + 1) + (a - 1) * cs - k), (a + 1) - (a - 1) * cs + k,
          2 * ((a - 1) - (a + 1) * cs), (a + 1) - (a - 1) * cs - k};
}

// The slope is not limited here, so the caller must keep the root in beta real: for a = 2 that
// means s up to 5. Kinds other than the bell, the shelves, LowPass2 and HighPass2 return the
// default coefficients, a section of gain 1.
BiquadCoeffs CookbookSection(BiquadKind kind, double w0, double q, double a, double s,
                             const BiquadOptions& o) {
  const bool shelf = kind == BiquadKind::LowShelf || kind == BiquadKind::HighShelf;
  if (shelf && o.shelfCorner == BiquadOptions::ShelfCorner::TimesRoot2) w0 *= std::sqrt(2.0);
  if (shelf && o.shelfCorner == BiquadOptions::ShelfCorner::OverRoot2) w0 /= std::sqrt(2.0);
  const Trig t{Rounded(std::sin(w0), o.floatTrig), Rounded(std::cos(w0), o.floatTrig)};
  const double cs = t.cs;
  if (shelf) {
    const double beta = std::sqrt(a) * std::sqrt((1 / s - 1) * (1 / a + a) + 2);
    return Shelf(kind == BiquadKind::LowShelf, a, beta, t);
  }
  const double al = Alpha(t.sn, q, o);
  switch (kind) {
    case BiquadKind::LowPass2: return {(1 - cs) / 2, 1 - cs, (1 - cs) / 2, 1 + al, -2 * cs, 1 - al};
    case BiquadKind::HighPass2: return {(1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + al, -2 * cs, 1 - al};
    case BiquadKind::Peaking: return PeakingSection(al, a, cs);
    default: return {};
  }
}

namespace {

// z1 = e^(-jw) and z2 = z1² of one grid at one sample time, kept between
// calls: a device evaluates a dozen sections on the same grid, and the
// sin/cos pair costs more than a section. Each point is checked against
// the w it was made from, so a changed grid is recomputed point by point
// and the values are those computed afresh.
struct UnitCircleGrid {
  double sampleTime = 0;  // w = Im(s)·T, or Im(s)/fs when divides (fs here)
  bool divides = false;
  // Entry k of the vectors belongs to point k·step of the caller's arrays.
  int step = 0;
  std::vector<double> w;
  std::vector<TComplex> z1;
  std::vector<TComplex> z2;
};

// Finds the grid for this key or takes over a slot in turn. The reference holds until later calls
// on the same thread reuse the slot. An unused slot has step 0 and cannot match, since callers
// pass at least 1.
UnitCircleGrid& GridFor(double sampleTime, bool divides, int step, std::size_t points) {
  // A few rates may alternate within one design (48 and 96 kHz devices).
  thread_local std::array<UnitCircleGrid, 4> grids;
  // Slots are replaced round robin, so a fifth key displaces the one that was set up first.
  thread_local std::size_t next = 0;
  UnitCircleGrid* grid = nullptr;
  for (UnitCircleGrid& g : grids) {
    if (g.sampleTime == sampleTime && g.divides == divides && g.step == step) grid = &g;
  }
  if (!grid) {
    grid = &grids[next];
    next = (next + 1) % grids.size();
    grid->sampleTime = sampleTime;
    grid->divides = divides;
    grid->step = step;
    grid->w.clear();
  }
  if (grid->w.size() < points) {
    // NaN never equals a w, so the new points are computed on first use.
    grid->w.resize(points, std::numeric_limits<double>::quiet_NaN());
    grid->z1.resize(points);
    grid->z2.resize(points);
  }
  return *grid;
}

// Point k of the grid at angle w, computed when w is not the one it holds.
void Refresh(UnitCircleGrid& grid, std::size_t k, double w) {
  if (grid.w[k] == w) return;
  grid.w[k] = w;
  grid.z1[k] = TComplex(std::cos(w), -std::sin(w));
  grid.z2[k] = grid.z1[k] * grid.z1[k];
}

// Takes z1 and z2 ready-made, so a cascade computes them once per point and not once per section.
TComplex EvaluateBiquadAt(const NormalizedBiquad& b, TComplex z1, TComplex z2) {
  return b.g * (1.0 + b.b1 * z1 + b.b2 * z2) / (1.0 + b.a1 * z1 + b.a2 * z2);
}

}  // namespace

// Works on what out already holds, so the caller must fill it first. It divides by the raw
// denominator and needs no normalized form.
void MultiplySection(const BiquadCoeffs& c, double sampleTime, const TComplex* s, int count,
                     int step, TComplex* out) {
  step = std::max(step, 1);
  if (count <= 0) return;
  // The grid is packed while s and out are not: count = 10 and step = 4 visit i = 0, 4, 8 and need
  // (10 - 1)/4 + 1 = 3 entries.
  UnitCircleGrid& grid = GridFor(sampleTime, false, step, static_cast<std::size_t>((count - 1) / step + 1));
  for (int i = 0, k = 0; i < count; i += step, ++k) {
    Refresh(grid, static_cast<std::size_t>(k), s[i].imag() * sampleTime);
    const TComplex z1 = grid.z1[k];
    const TComplex z2 = grid.z2[k];
    out[i] *= (c.b0 + c.b1 * z1 + c.b2 * z2) / (c.a0 + c.a1 * z1 + c.a2 * z2);
  }
}

void QuantizeCoefficients(std::span<double> values, int nBits) {
  if (nBits == -1 || values.empty()) return;
  // The floor keeps the logarithm finite when all the values are zero.
  double m = 1e-6;
  for (double v : values) m = std::max(m, std::fabs(v));
  double scale = std::exp2(std::trunc(std::log(m) / std::log(2.0) + 1));
  // For an exact power of two the quotient of logarithms can fall just short of the integer,
  // leaving scale equal to m; doubling keeps the largest value below 1 once scaled.
  if (scale == m) scale *= 2;
  // With 8 bits there are 128 steps per scale. For the set {1.9, -0.3} the scale is 2: 1.9 becomes
  // 122/128·2 = 1.90625 and -0.3 becomes -19/128·2 = -0.296875.
  const double q = std::exp2(nBits - 1);
  for (double& v : values) {
    const double x = v / scale;
    const double n = x > 0 ? std::trunc(x * q + 0.5) : -std::trunc(-x * q + 0.5);
    v = n / q * scale;
  }
}

TComplex EvaluateBiquad(const NormalizedBiquad& b, double theta) {
  const TComplex z1(std::cos(theta), -std::sin(theta));
  return EvaluateBiquadAt(b, z1, z1 * z1);
}

// Overwrites out, unlike MultiplySection; with no sections each visited point becomes 1.
void EvaluateCascade(std::span<const NormalizedBiquad> sections, double fs, const TComplex* s,
                     int count, int step, TComplex* out) {
  step = std::max(step, 1);
  if (count <= 0) return;
  UnitCircleGrid& grid = GridFor(fs, true, step, static_cast<std::size_t>((count - 1) / step + 1));
  for (int i = 0, k = 0; i < count; i += step, ++k) {
    Refresh(grid, static_cast<std::size_t>(k), s[i].imag() / fs);
    TComplex h = 1.0;
    for (const NormalizedBiquad& b : sections) h *= EvaluateBiquadAt(b, grid.z1[k], grid.z2[k]);
    out[i] = h;
  }
}

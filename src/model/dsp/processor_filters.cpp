/*
 * Computes the digital crossover and EQ filters of the loudspeaker processors. Each filter is
 * split into first- and second-order sections, and MultiplySection multiplies each one onto the
 * caller's array, so the array must hold a start value, such as 1, beforehand. Bessel types can
 * have their cutoff shifted by a polynomial before the sections are built.
 */
#include "processor_filters.h"

#include <algorithm>
#include <cmath>

#include "core/support/angles.h"

// The coefficients start with the highest power, and a span too short for the degree also gives
// 1000. The range check on degree comes first, so degree + 1 cannot wrap around to 0.
double EvalPolynomial(std::span<const double> c, unsigned degree, double x) {
  if (degree < 1 || degree > 5 || c.size() < degree + 1) return 1000.0;
  const double x2 = x * x;
  const double x3 = x2 * x;
  const double x4 = x2 * x2;
  const double x5 = x4 * x;
  switch (degree) {
    case 1: return c[0] * x + c[1];
    case 2: return c[0] * x2 + c[1] * x + c[2];
    case 3: return c[0] * x3 + c[1] * x2 + c[2] * x + c[3];
    case 4: return c[0] * x4 + c[1] * x3 + c[2] * x2 + c[3] * x + c[4];
    default: return c[0] * x5 + c[1] * x4 + c[2] * x3 + c[3] * x2 + c[4] * x + c[5];
  }
}

// The devices' measured corrections, digits as they are.
const std::array<BesselCorrection, 3> kDriveRackBesselPoly = {{
    {{{{-0.01035944858754, 1.02719822960424, -0.00853188835561}, {}}},
     {{{0.01367361814443, 0.91591532746643, 0.12762342352428}, {}}}},
    {{{{-0.01447467326425, 1.04670905261389, -0.03696822891463}, {}}},
     {{{0.01835537003549, 0.87929428079986, 0.17603397237553}, {}}}},
    {{{{-0.01610430256673, 1.05586809028445, -0.02338575682323},
       {-0.01708752962878, 1.00747557227021, 0.07037600900605}}},
     {{{0.02086655801825, 0.84654683335266, 0.20626103245769},
       {0.02507447979184, 0.85002307344322, 0.2379293951946}}}},
}};

// An entry with one polynomial per output has zeros in the second place, which would map every
// cutoff to 0 Hz. A type of order 4 or more must therefore point to an entry with both filled in.
const std::array<BesselCorrection, 2> kDcx2496BesselPoly = {{
    {{{{-0.00505882461858, 1.02752816807944, -0.05742698205196}, {}}},
     {{{0.00387620018633, 0.97968756728904, 0.0439551387095}, {}}}},
    {{{{-0.00828350963264, 1.06132067453603, -0.08318610360285},
       {-0.0101268360706, 1.04571994367997, -0.08571223267567}}},
     {{{0.0055381328669, 0.95150435024576, 0.065298952407},
       {0.0065062650029, 0.9671690182342, 0.07423388655123}}}},
}};

// An absent type or order 0 leaves `out` as it was. The order must not exceed 9, because order / 2
// sections are read from an array of four.
void MultiplyCrossover(const CrossoverFilter& x, const TComplex* s, int count, int step,
                       TComplex* out) {
  if (!x.type || x.type->order == 0) return;
  const XoType& type = *x.type;
  // The correction applies only above 1000 Hz and only if the type's index lies within the
  // device's table; otherwise fc is used as it is.
  const bool corrected = type.bessel >= 0 && type.bessel < static_cast<int>(x.bessel.size()) && x.fc > 1000;
  BiquadOptions options;
  options.floatTrig = true;
  for (int i = 0; i < type.order / 2; ++i) {
    const XoSection& section = type.sections[static_cast<std::size_t>(i)];
    // The high-pass mirrors the low-pass around fc, so a factor of 1.25 becomes 0.8.
    const double m = x.lowPass ? section.m : 1 / section.m;
    double f = x.fc;
    if (corrected) {
      const BesselCorrection& b = x.bessel[static_cast<std::size_t>(type.bessel)];
      const auto& polys = x.lowPass ? b.lowPass : b.highPass;
      // Only the fourth-order types have a second section and polynomial.
      const Poly2& p = polys[static_cast<std::size_t>(std::min(i, 1))];
      // The polynomial works in kHz. For a low-pass with the first DriveRack entry, fc = 2000
      // gives x = 2 and a result of about 2.0044, so the section is built at about 2004.4 Hz.
      f = 1000 * EvalPolynomial(p, 2, x.fc * 0.001);
    }
    const double w0 = kTwoPiRounded * m * f * x.sampleTime;
    const BiquadKind kind = x.lowPass ? BiquadKind::LowPass2 : BiquadKind::HighPass2;
    MultiplySection(CookbookSection(kind, w0, section.q, 1, 1, options), x.sampleTime, s, count, step, out);
  }
  if (type.order % 2 == 0) return;
  // Odd orders end with a bilinear first-order section at the uncorrected fc. At a quarter of the
  // sampling rate the tangent is 1, so c = 1 and the low-pass becomes the mean of two successive
  // samples. fc must stay below half the sampling rate, where c would reach 0.
  const double c = 1 / std::tan(kPiRounded * x.fc * x.sampleTime);
  const BiquadCoeffs first = x.lowPass ? BiquadCoeffs{1, 1, 0, 1 + c, 1 - c, 0}
                                       : BiquadCoeffs{c, -c, 0, 1 + c, 1 - c, 0};
  MultiplySection(first, x.sampleTime, s, count, step, out);
}

BiquadCoeffs EqBandCoefficients(const EqBand& band) {
  const double w0 = kTwoPiRounded * band.freq * band.sampleTime;
  // This is the square root of the linear gain, as the cookbook formulas expect: 12 dB gives
  // 10^0.3, about 1.995, whose square is the factor of about 3.98 reached at the bell's centre.
  const double a = std::pow(10.0, band.gainDb * 0.025);
  const BiquadKind kind = band.eqType == kEqLowShelf    ? BiquadKind::LowShelf
                          : band.eqType == kEqHighShelf ? BiquadKind::HighShelf
                                                        : BiquadKind::Peaking;
  BiquadOptions options;
  options.alpha = band.alpha;
  options.floatTrig = true;
  if (band.shelfCornerScaled)
    options.shelfCorner = kind == BiquadKind::LowShelf ? BiquadOptions::ShelfCorner::TimesRoot2
                                                       : BiquadOptions::ShelfCorner::OverRoot2;
  return CookbookSection(kind, w0, band.q, a, band.slope, options);
}

void MultiplyEqBand(const EqBand& band, const TComplex* s, int count, int step, TComplex* out) {
  MultiplySection(EqBandCoefficients(band), band.sampleTime, s, count, step, out);
}

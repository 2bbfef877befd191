#pragma once
#include <array>
#include <span>

#include "biquad_cookbook.h"
#include "core/circuit/complex.h"

// Pieces shared by the loudspeaker-processor models (DriveRack, DCX2496,
// XTA): the crossover type tables, the Bessel cutoff corrections and the
// raw digital sections the devices compute, kept exactly as the devices do.

// c0·x^n + … + cn for degree n = 1..5 (powers formed as x², x²·x, x²·x²,
// x⁴·x); any other degree gives 1000.
double EvalPolynomial(std::span<const double> coeffs, unsigned degree, double x);

// One second-order section of a crossover: frequency factor and Q.
struct XoSection {
  double m = 1.0;
  double q = 0.707;
};

// A crossover type: its name, order and second-order sections (order / 2
// of them are used), and which Bessel correction it takes (-1: none).
struct XoType {
  const char* name;
  int order;
  std::array<XoSection, 4> sections;
  int bessel = -1;
};

// Second-degree cutoff corrections in kHz, highest power first; per output
// and section (the one-polynomial types use section 0 for every section).
using Poly2 = std::array<double, 3>;
struct BesselCorrection {
  std::array<Poly2, 2> lowPass;
  std::array<Poly2, 2> highPass;
};

// The corrections of the DriveRack's and the XTA's 12, 18 and 24 dB/octave
// Bessel types (both devices use the same values).
extern const std::array<BesselCorrection, 3> kDriveRackBesselPoly;
// The DCX2496's "Bes 12" and "Bes 24".
extern const std::array<BesselCorrection, 2> kDcx2496BesselPoly;

// The crossover filter of a device: every second-order section at its
// (corrected) frequency, then one first-order section at fc for odd orders.
// The product multiplies out at i = 0, step, … below count.
struct CrossoverFilter {
  const XoType* type = nullptr;
  std::span<const BesselCorrection> bessel;
  bool lowPass = true;
  double fc = 1000;
  double sampleTime = 1.0 / 48000;
};
void MultiplyCrossover(const CrossoverFilter& filter, const TComplex* s, int count, int step,
                       TComplex* out);

// The codes of an EQ band's type and of a crossover filter's type "Off", as
// the processors keep them and write them into their files.
inline constexpr int kEqLowShelf = 0;
inline constexpr int kEqBell = 1;
inline constexpr int kEqHighShelf = 2;
inline constexpr int kXoOff = 0;

// An EQ band: bell, low shelf or high shelf (the codes above) with the device's
// α and shelf corner; sin w0, cos w0 and α in single precision,
// A = 10^(0.025·gain).
struct EqBand {
  int eqType = kEqBell;
  double freq = 1000;
  double gainDb = 0;
  double q = 1;
  double slope = 1;  // the shelf slope S
  double sampleTime = 1.0 / 48000;
  BiquadOptions::Alpha alpha = BiquadOptions::Alpha::HalfOverQ;
  // The low shelf's w0 × √2 and the high shelf's ÷ √2 (the DCX2496).
  bool shelfCornerScaled = false;
};
BiquadCoeffs EqBandCoefficients(const EqBand& band);
void MultiplyEqBand(const EqBand& band, const TComplex* s, int count, int step, TComplex* out);

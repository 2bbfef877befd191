#pragma once
#include <cmath>

#include "core/circuit/complex.h"
#include "core/support/angles.h"

// Constants of the acoustic network, as the element models use them.
namespace acoustics {

inline constexpr double kRho = 1.18;          // air density, kg/m^3
inline constexpr double kSoundSpeed = 344.0;  // m/s, for ka and the radiation loads
inline constexpr double kRhoC2Unit = 140000;  // rho c^2 (Pa) of the unit, port and radiator relations
inline constexpr double kRhoC2Box = 142000;   // rho c^2 (Pa) of the box compliance
inline constexpr double kRefPressure = 0.00002;  // 20 uPa

// The compliance of a box's air: its volume (m^3), raised by a filling
// (a fraction; fibre makes the compression isothermal in part), over the
// stiffness rhoC2 (rho c^2, Pa, times whatever the caller refers it to).
inline double BoxCompliance(double volume, double fill, double rhoC2) {
  return volume * (1 + 0.2 * fill) / rhoC2;
}

// Radiation impedance of one piston side of radius a at frequency f (Hz):
// the low-ka resistance rolled off at ka ~ 2 and the unflanged end mass.
inline TComplex PistonRadiation(double f, double a) {
  const double ka = kTwoPiRounded * a * f / kSoundSpeed;
  return {0.04304 * f * f / (ka * ka + 4.0), 1.45 * f / a};
}

}  // namespace acoustics

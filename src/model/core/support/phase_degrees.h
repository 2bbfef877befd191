#pragma once
#include <cmath>
#include <complex>

#include "angles.h"

// The phase rule: a value's phase in degrees, atan2 of its imaginary part
// over its real part. The rule holds in three forms, each for the values
// whose stored results hold its bits (adding even 1e-12 to a real part of a
// few ohms changes the last bits of the phase, so the forms are not merged).

// The responses' curves and tables (SPL, transfer, the listening positions):
// the real part is offset by 1e-12 so that a response of exactly 0, or -0,
// shows 0 degrees instead of 180.
inline double PhaseDegrees(std::complex<double> v) {
  return std::atan2(v.imag(), v.real() + 1e-12) * kDegreesPerRadian;
}

// Impedances, and values already kept off exactly 0 where they are made
// (kLevelFloor added, level_floor.h): no offset, so the phase of a tiny real part is
// the value's own.
inline double PhaseDegreesNoOffset(std::complex<double> v) {
  return std::atan2(v.imag(), v.real()) * kDegreesPerRadian;
}

// The measured-data driver's terminal voltage (its voltage-phase curve): its
// own offset, which that curve has always been computed with; the offset
// only moves a phase whose real part is within a few 1e-12 of 0.
inline constexpr double kDriverVoltagePhaseOffset = 1.23456e-12;
inline double DriverVoltagePhaseDegrees(std::complex<double> v) {
  return std::atan2(v.imag(), v.real() + kDriverVoltagePhaseOffset) * kDegreesPerRadian;
}

#pragma once
// The horn's physics as pure functions: the profile, the dependency rule
// between areas and flare rate, the mouth radiation load and the wave terms
// of Webster's equation that the network stamps as a two-port.
#include "core/circuit/complex.h"
#include "core/support/angles.h"

namespace horn {

inline constexpr double kRho = 1.18;  // air density, kg/m^3

// The geometry of one horn section.
struct Profile {
  double length = 2.0;      // L, m
  double throatArea = 1e-4;  // S_T, m^2
  double mouthArea = 1.0;    // S_M, m^2
  double flare = 0.1;        // m, 1/m (negative: narrowing towards the mouth)
  double shape = 1.0;        // T, 0..1 (1: exponential, 0: catenoidal)
  bool conical = false;
};

// Radius (m) at distance x from the throat; r_T at 0 and r_M at L.
double Radius(const Profile& p, double x);
// dS/dx of the slope model at x. A narrowing horn counts from the mouth,
// so that it is exactly its expanding twin turned round.
double AreaSlope(const Profile& p, double x);

// The values UpdateDependentParameters derives.
struct Derived {
  double flare = 0;
  double shape = 0;
  double mouthArea = 0;
};
// After length or an area changed: shape raised to its bound, then the
// flare rate that joins the two areas.
Derived FlareFromAreas(const Profile& p);
// After the speed of sound, flare rate or shape changed: the mouth area.
double MouthAreaFromFlare(const Profile& p);

// Mouth radiation impedance of a piston of area mouthArea (acoustic ohms).
TComplex MouthImpedance(double mouthArea, double c, TComplex s);

// The per-horn constants of the wave terms.
struct WaveConstants {
  double f = 0;   // slope term at the throat
  double h = 0;   // slope term at the mouth
  double l = 0;   // |m|, 0 when conical
  double rS = 1;  // sqrt(S_M / S_T)
};
WaveConstants Constants(const Profile& p);

// The six wave terms of one grid point, in the network's order.
struct WaveTerms {
  TComplex fwdTransfer, bwdTransfer, zFwdThroat, zFwdMouth, zBwdThroat, zBwdMouth;
  bool Finite() const;
};
// Principal square root of the real number l^2 - k^2 (0 when exactly 0).
TComplex Propagation(double l, double k);
WaveTerms Terms(const Profile& p, const WaveConstants& w, double loss, double c, TComplex s);

// The two-port as the network sees it: U_T = (q p_T + r U_M)/w and
// p_M = sTerm p_T - t U_M.
struct TwoPort {
  TComplex w, q, r, sTerm, t;
};
TwoPort Combine(const WaveTerms& terms);

}  // namespace horn

#pragma once
#include <array>

#include "core/circuit/complex.h"

// One factor 1 + c1 z^-1 (+ c2 z^-2) of a cascade: it divides in a pole
// cascade (recursive form) and multiplies in a zero cascade (transversal
// form). Both program channels run through it with their own state.
struct TFilterSection {
  double c1 = 0;
  double c2 = 0;
  double stateL1 = 0;
  double stateL2 = 0;
  double stateR1 = 0;
  double stateR2 = 0;
  int order = 1;

  void Reset();
  // The pair p, conj(p).
  void SetComplexRoot(TComplex p);
  void SetRealRoot(double x);
  // Input and output may be the same array.
  void RunPoles(const double* inL, double* outL, const double* inR, double* outR, int n);
  void RunZeros(const double* inL, double* outL, const double* inR, double* outR, int n);
};

struct TFilterCascade {
  static constexpr int kMaxSections = 30;

  int count = 0;
  std::array<TFilterSection, kMaxSections> sections{};

  void Reset();
  void RunPoles(const double* inL, double* outL, const double* inR, double* outR, int n);
  // Then scales both outputs by gain unless it is exactly 1.
  void RunZeros(const double* inL, double* outL, const double* inR, double* outR, int n,
                double gain);
  // Roots in the finder's order: a conjugate pair stands together and makes
  // one second-order section; a lone complex root standing last does too.
  void BuildFromRoots(const TComplex* roots, int n);
};

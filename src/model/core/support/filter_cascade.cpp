/*
 * Runs stereo blocks of samples through a chain of first- and second-order sections built from
 * polynomial roots. BuildFromRoots turns the roots into coefficients and clears the state it will
 * use; RunPoles and RunZeros then send the input through section 0 and the result through the
 * other sections in place. Each section carries its last two values per channel from one call to
 * the next, so consecutive blocks join without a seam until a reset.
 */
#include "filter_cascade.h"

#include <cmath>

void TFilterSection::Reset() { stateL1 = stateL2 = stateR1 = stateR2 = 0; }

// Multiplies out (1 - p z^-1)(1 - conj(p) z^-1): p = 0.5+0.5j gives c1 = -1 and c2 = 0.5.
void TFilterSection::SetComplexRoot(TComplex p) {
  order = 2;
  c1 = -2 * p.real();
  c2 = p.real() * p.real() + p.imag() * p.imag();
  Reset();
}

// c2 and the second state values keep what they held, since a first-order section reads neither.
void TFilterSection::SetRealRoot(double x) {
  order = 1;
  c1 = -x;
  stateL1 = stateR1 = 0;
}

namespace {

// s1 and s2 are the previous two outputs. in[k] is read before out[k] is written, which is what
// lets both be one array.
void PolesOne(double c1, double c2, int order, double& s1, double& s2, const double* in,
              double* out, int n) {
  if (order == 2) {
    for (int k = 0; k < n; ++k) {
      const double y = in[k] - c2 * s2 - c1 * s1;
      s2 = s1;
      s1 = y;
      out[k] = y;
    }
  } else {
    for (int k = 0; k < n; ++k) {
      const double y = in[k] - c1 * s1;
      s1 = y;
      out[k] = y;
    }
  }
}

void ZerosOne(double c1, double c2, int order, double& s1, double& s2, const double* in,
              double* out, int n) {
  if (order == 2) {
    for (int k = 0; k < n; ++k) {
      // The input is saved first because out[k] may overwrite it, and the state needs the input,
      // not the output.
      const double x = in[k];
      out[k] = x + c1 * s1 + c2 * s2;
      s2 = s1;
      s1 = x;
    }
  } else {
    for (int k = 0; k < n; ++k) {
      const double x = in[k];
      out[k] = x + c1 * s1;
      s1 = x;
    }
  }
}

}  // namespace

void TFilterSection::RunPoles(const double* inL, double* outL, const double* inR, double* outR,
                              int n) {
  PolesOne(c1, c2, order, stateL1, stateL2, inL, outL, n);
  PolesOne(c1, c2, order, stateR1, stateR2, inR, outR, n);
}

void TFilterSection::RunZeros(const double* inL, double* outL, const double* inR, double* outR,
                              int n) {
  ZerosOne(c1, c2, order, stateL1, stateL2, inL, outL, n);
  ZerosOne(c1, c2, order, stateR1, stateR2, inR, outR, n);
}

void TFilterCascade::Reset() {
  for (TFilterSection& s : sections) s.Reset();
}

namespace {

void CopyBlock(const double* in, double* out, int n) {
  if (in == out) return;
  for (int k = 0; k < n; ++k) out[k] = in[k];
}

}  // namespace

void TFilterCascade::RunPoles(const double* inL, double* outL, const double* inR, double* outR,
                              int n) {
  // An empty cascade is the factor 1, so the input passes through unchanged.
  if (count <= 0) {
    CopyBlock(inL, outL, n);
    CopyBlock(inR, outR, n);
    return;
  }
  sections[0].RunPoles(inL, outL, inR, outR, n);
  for (int s = 1; s < count; ++s) sections[static_cast<std::size_t>(s)].RunPoles(outL, outL, outR, outR, n);
}

void TFilterCascade::RunZeros(const double* inL, double* outL, const double* inR, double* outR,
                              int n, double gain) {
  if (count <= 0) {
    CopyBlock(inL, outL, n);
    CopyBlock(inR, outR, n);
  } else {
    sections[0].RunZeros(inL, outL, inR, outR, n);
    for (int s = 1; s < count; ++s) sections[static_cast<std::size_t>(s)].RunZeros(outL, outL, outR, outR, n);
  }
  if (gain == 1.0) return;
  for (int k = 0; k < n; ++k) {
    outL[k] *= gain;
    outR[k] *= gain;
  }
}

void TFilterCascade::BuildFromRoots(const TComplex* roots, int n) {
  count = 0;
  int i = 0;
  while (i < n && count < kMaxSections) {
    const TComplex p = roots[i];
    const bool last = i == n - 1;
    // A complex root counts as a pair only when the next root is its conjugate. Roots 0.5-0.2j,
    // 0.5+0.2j, 0.9 give a second-order section (c1 = -1, c2 = 0.29) and a first-order one (c1 =
    // -0.9).
    const bool pair = std::abs(p.imag()) > 1e-12 && (last || std::abs(p - std::conj(roots[i + 1])) < 1e-12);
    TFilterSection& s = sections[static_cast<std::size_t>(count)];
    if (pair) {
      s.SetComplexRoot(p);
      i += 2;
    } else {
      s.SetRealRoot(p.real());
      i += 1;
    }
    ++count;
  }
}

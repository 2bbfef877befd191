#pragma once
#include <atomic>
#include <bit>
#include <cstdint>

#include "complex.h"

// How a part's admittance at point i follows from the grid's s[i], so
// that the solver's lanes can work it out rather than read it from the
// part's table: the part's Compute fills the table with the very
// operations the lanes repeat, in the same order (each 1/z by Smith's
// method, each complex product as the library's where it is finite).
enum class TAdmittanceLawKind : unsigned char {
  kTable,      // read the table
  kConstant,   // the same value at every point
  kCoil,       // 1/(series + s·value)
  kCapacitor,  // s·value / (1 + s·value·series + j·loss)
  kLosslessCapacitor,  // the same, with series and loss +0
};

struct TAdmittanceLaw {
  TAdmittanceLawKind kind = TAdmittanceLawKind::kTable;
  const TComplex* s = nullptr;  // the grid the table was computed on
  TComplex constant;
  double value = 0.0;
  double series = 0.0;
  double loss = 0.0;
};

// A capacitor's law, lossless where series and loss are both +0.
inline TAdmittanceLaw CapacitorLaw(const TComplex* s, double value, double series, double loss) {
  const bool lossless = std::bit_cast<std::uint64_t>(series) == 0 && std::bit_cast<std::uint64_t>(loss) == 0;
  return {lossless ? TAdmittanceLawKind::kLosslessCapacitor : TAdmittanceLawKind::kCapacitor, s, TComplex(), value,
          series, loss};
}

// Every change of any part's law counts here, so that a copy of laws can
// tell whether it is still current (at worst it is refreshed for another
// design's parts as well).
inline std::atomic<std::uint64_t> admittanceLawChanges{0};

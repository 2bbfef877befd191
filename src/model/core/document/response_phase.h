#pragma once
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/circuit/complex.h"
#include "core/plot/curve.h"
#include "core/support/phase_degrees.h"
#include "program_values.h"

// Values over the grid made when first read, kept apart from where they are
// stored: Follow hands index i what its value is made from, and Complete
// makes the value of every index handed since into the storage given.
template <class Held, double (*Make)(Held)>
class TFollowedValues {
 public:
  static constexpr std::size_t kPoints = kMaxFreqPoints;

  void Follow(int i, Held z) {
    // Sized at the first simulation: what is never simulated holds none.
    if (held_.empty()) held_.resize(kPoints);
    const auto at = static_cast<std::size_t>(i);
    held_[at] = z;
    pending_.set(at);
  }
  // Index i, or every index, holds what was stored there directly.
  void Drop(int i) { pending_.reset(static_cast<std::size_t>(i)); }
  void DropAll() { pending_.reset(); }
  void Complete(double* values) const {
    if (pending_.none()) return;
    for (std::size_t i = 0; i < kPoints; ++i) {
      if (pending_[i]) values[i] = Make(held_[i]);
    }
    pending_.reset();
  }

 private:
  std::vector<Held> held_;
  mutable std::bitset<kPoints> pending_;
};

// A response's value over the grid made when first read: the solve hands
// each grid index what the value is made from (Follow), and the first
// reader afterwards makes the value of every index handed since (Make). A
// simulation whose values nobody reads (the optimizer's and tolerance
// runs, a benchmark) then costs none of those calls, and every reader sees
// the bits the solve would have written. An index set directly holds its
// value; one neither handed nor set keeps what it held.
// Readers go through operator[], data(), begin()/end() or a curve that
// names these values (TCurve::SetValues).
template <class Held, double (*Make)(Held)>
class TLazyResponse final : public TCurveValues {
 public:
  static constexpr std::size_t kPoints = kMaxFreqPoints;

  TLazyResponse() = default;
  TLazyResponse(const TLazyResponse& other) { *this = other; }
  TLazyResponse& operator=(const TLazyResponse& other) {
    if (this == &other) return *this;
    other.Complete();
    values_ = other.values_;
    followed_.DropAll();
    return *this;
  }

  // The value at index i is Make(z), made when read.
  void Follow(int i, Held z) { followed_.Follow(i, z); }
  void Set(int i, double degrees) {
    values_[static_cast<std::size_t>(i)] = degrees;
    followed_.Drop(i);
  }
  void fill(double degrees) {
    values_.fill(degrees);
    followed_.DropAll();
  }

  void Complete() const override { followed_.Complete(values_.data()); }

  double operator[](std::size_t i) const {
    Complete();
    return values_[i];
  }
  const double* data() const {
    Complete();
    return values_.data();
  }
  const double* begin() const { return data(); }
  const double* end() const { return data() + kPoints; }
  static constexpr std::size_t size() { return kPoints; }
  bool operator==(const TLazyResponse& other) const {
    return std::equal(begin(), end(), other.begin());
  }

 private:
  mutable std::array<double, kPoints> values_{};
  TFollowedValues<Held, Make> followed_;
};

// A response's phase (PhaseDegrees, in degrees) and its level in dB of a
// magnitude.
inline double LevelDb(double magnitude) { return 20 * std::log10(magnitude); }
using TResponsePhase = TLazyResponse<TComplex, PhaseDegrees>;
using TResponseLevel = TLazyResponse<double, LevelDb>;

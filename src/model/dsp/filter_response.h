#pragma once
#include <array>
#include <cstddef>
#include <memory>

#include "core/circuit/complex.h"

// A processor filter's response on the grid, each point 1 until the filter
// first computes it: its memory is taken then, so the bands and filters
// that stay off, and the graphic bands that never enter a response, hold
// none.
class FilterResponse {
 public:
  static constexpr std::size_t kPoints = 1000;

  FilterResponse() = default;
  FilterResponse(const FilterResponse& other)
      : values_(other.values_ ? std::make_unique<Points>(*other.values_) : nullptr) {}
  FilterResponse& operator=(const FilterResponse& other) {
    if (this != &other) values_ = other.values_ ? std::make_unique<Points>(*other.values_) : nullptr;
    return *this;
  }
  FilterResponse(FilterResponse&&) noexcept = default;
  FilterResponse& operator=(FilterResponse&&) noexcept = default;

  TComplex& operator[](std::size_t i) { return Values()[i]; }
  TComplex operator[](std::size_t i) const { return values_ ? (*values_)[i] : TComplex(1.0); }
  TComplex* data() { return Values().data(); }
  TComplex* begin() { return data(); }
  TComplex* end() { return data() + kPoints; }
  void fill(TComplex value) { Values().fill(value); }

 private:
  using Points = std::array<TComplex, kPoints>;
  Points& Values() {
    if (!values_) {
      values_ = std::make_unique<Points>();
      values_->fill(1.0);
    }
    return *values_;
  }

  std::unique_ptr<Points> values_;
};

#pragma once
#include <cstdint>
#include <vector>

#include "complex.h"

// Numbers the contents of a design's grid as the components last computed
// on it: the number changes whenever the grid's values do (compared bit for
// bit), so that a component may keep what it computed for an unchanged grid
// and unchanged values.
class GridVersion {
 public:
  // The number for the grid s, a new one when s differs from the last grid
  // seen here.
  std::uint64_t Check(const std::vector<TComplex>& s);
  // The next Check gives a new number whatever the grid.
  void Forget();

 private:
  std::vector<TComplex> seen_;
  std::uint64_t version_ = 0;
  bool valid_ = false;
};

#include "grid_version.h"

#include <cstring>

#include "core/document/program_values.h"

std::uint64_t GridVersion::Check(const std::vector<TComplex>& s) {
  // Room for the largest grid from the first check on, so that a later
  // grid change allocates nothing; a design never simulated holds none.
  seen_.reserve(kMaxFreqPoints);
  const bool same = valid_ && seen_.size() == s.size() &&
                    (s.empty() || std::memcmp(seen_.data(), s.data(), s.size() * sizeof(TComplex)) == 0);
  if (!same) {
    seen_.assign(s.begin(), s.end());
    ++version_;
    valid_ = true;
  }
  return version_;
}

void GridVersion::Forget() { valid_ = false; }

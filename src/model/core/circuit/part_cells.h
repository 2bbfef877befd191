#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/plot/geometry.h"

// Which parts may touch a place: every part's pin ends and lead box filed
// by grid cell, so that growing a node looks at the parts near each pin
// rather than at every part of the design. A box over many cells is kept
// aside and offered to every look.
class PartCells {
 public:
  // One bit per part, by number.
  using PartSet = std::vector<std::uint64_t>;

  // Parts are numbered from 0 in the order they are added.
  void AddPart(const GridRect& box, std::span<const GridPoint> pinEnds);
  // Every part that has a pin end inside `box` or whose lead box holds
  // `point`, with others near them (the caller tests each).
  void Near(const GridRect& box, GridPoint point, PartSet& out);
  // The first part of the set numbered `from` or above; the part count
  // when there is none.
  int NextIn(const PartSet& set, int from) const;

 private:
  // (cell, part) pairs sorted by cell: one block of memory per table.
  using Cells = std::vector<std::pair<std::uint64_t, int>>;
  void Sort();
  static void Mark(const Cells& cells, std::uint64_t key, PartSet& out);

  int parts_ = 0;
  bool sorted_ = true;
  Cells pinEnds_;
  Cells boxes_;
  std::vector<int> wide_;  // parts whose lead box covers too many cells to file
};

/*
 * Narrows the search for touching parts to those filed under the same grid cells. AddPart appends
 * (cell, part) pairs to one table for pin ends and one for lead boxes, and the first Near after an
 * addition sorts both, so that Mark can search them by bisection. Near gathers the matches as
 * bits, which NextIn walks in ascending part number. A set must be filled again after an AddPart,
 * since its length follows the part count.
 */
#include "part_cells.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kCellShift = 4;              // 16 grid units a side
constexpr std::int64_t kMaxBoxCells = 64;  // more, and a box is offered to every look

int CellOf(int v) { return v >> kCellShift; }

// Both halves pass through 32 bits unsigned, or the sign bits of a negative cy would overwrite cx.
std::uint64_t Key(int cx, int cy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
         static_cast<std::uint32_t>(cy);
}

std::int64_t CellCount(const GridRect& box) {
  const std::int64_t w = std::int64_t{CellOf(box.right)} - CellOf(box.left) + 1;
  const std::int64_t h = std::int64_t{CellOf(box.bottom)} - CellOf(box.top) + 1;
  return w <= 0 || h <= 0 ? 0 : w * h;
}

// The box must not be inverted: the loops stop only on meeting its last cell, so callers check
// CellCount first.
template <typename Visit>
void ForEachCell(const GridRect& box, Visit visit) {
  for (int cx = CellOf(box.left);; ++cx) {
    for (int cy = CellOf(box.top);; ++cy) {
      visit(Key(cx, cy));
      if (cy == CellOf(box.bottom)) break;
    }
    if (cx == CellOf(box.right)) break;
  }
}

void Set(PartCells::PartSet& set, int part) {
  set[static_cast<std::size_t>(part) / 64] |= std::uint64_t{1} << (part % 64);
}

}  // namespace

void PartCells::AddPart(const GridRect& box, std::span<const GridPoint> pinEnds) {
  const int part = parts_++;
  sorted_ = false;
  for (const GridPoint& p : pinEnds) pinEnds_.emplace_back(Key(CellOf(p.x), CellOf(p.y)), part);
  const std::int64_t cells = CellCount(box);
  if (cells == 0) return;
  if (cells > kMaxBoxCells) {
    wide_.push_back(part);
    return;
  }
  ForEachCell(box, [&](std::uint64_t key) { boxes_.emplace_back(key, part); });
}

void PartCells::Sort() {
  if (sorted_) return;
  std::sort(pinEnds_.begin(), pinEnds_.end());
  std::sort(boxes_.begin(), boxes_.end());
  sorted_ = true;
}

void PartCells::Mark(const Cells& cells, std::uint64_t key, PartSet& out) {
  // Part 0 is the lowest number, so this lands on the cell's first pair.
  auto at = std::lower_bound(cells.begin(), cells.end(), std::pair<std::uint64_t, int>(key, 0));
  for (; at != cells.end() && at->first == key; ++at) Set(out, at->second);
}

void PartCells::Near(const GridRect& box, GridPoint point, PartSet& out) {
  Sort();
  const std::size_t words = (static_cast<std::size_t>(parts_) + 63) / 64;
  const std::int64_t cells = CellCount(box);
  if (cells > kMaxBoxCells) {
    // A box this wide may hold any pin end: every part is a candidate.
    out.assign(words, ~std::uint64_t{0});
    return;
  }
  out.assign(words, 0);
  if (cells > 0) ForEachCell(box, [&](std::uint64_t key) { Mark(pinEnds_, key, out); });
  Mark(boxes_, Key(CellOf(point.x), CellOf(point.y)), out);
  for (int part : wide_) Set(out, part);
}

int PartCells::NextIn(const PartSet& set, int from) const {
  if (from >= parts_) return parts_;
  std::size_t word = static_cast<std::size_t>(from) / 64;
  // Drops the parts below from: for 70, word 1 loses its bits 0 to 5.
  std::uint64_t bits = set[word] & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word == set.size()) return parts_;
    bits = set[word];
  }
  const int part = static_cast<int>(word * 64) + std::countr_zero(bits);
  // A set filled with ones has bits beyond the last part.
  return part < parts_ ? part : parts_;
}

// The plans a sweep has recorded, kept so that a pivot order it comes back
// to is taken up again instead of recorded anew.
#include <algorithm>

#include "sparse_lu.h"

namespace {

// Room for this many bytes of kept plans per system, and at most this many
// plans: a 1000-point sweep over a three-way crossover meets a few dozen
// orders.
constexpr std::size_t kKeptBytes = std::size_t{4} << 20;
constexpr std::size_t kMostKeptPlans = 64;

// A copy with the source's room: a plan taken up again and recorded
// further then allocates no more than the one it copies.
template <class List>
void CopyWithRoom(List& to, const List& from) {
  to.reserve(from.capacity());
  to.assign(from.begin(), from.end());
}

}  // namespace

// Blocks of every size a plan's lists take are pooled; the largest lists of
// a big network go to the heap directly.
std::unique_ptr<std::pmr::memory_resource> TSparseLU::MakePlanMemory() {
  std::pmr::pool_options options;
  options.largest_required_pool_block = std::size_t{64} << 10;
  return std::make_unique<std::pmr::unsynchronized_pool_resource>(options);
}

// FNV-1a over the pivot rows of positions 1..n; never 0, which marks a
// free slot.
std::uint64_t TSparseLU::OrderKey(const int* order, int n) {
  std::uint64_t key = 14695981039346656037ull;
  for (int p = 1; p <= n; ++p) {
    key ^= static_cast<std::uint32_t>(order[p]);
    key *= 1099511628211ull;
  }
  return key != 0 ? key : 1;
}

int TSparseLU::FindKept(const int* order) const {
  const std::uint64_t key = OrderKey(order, n_);
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    const Plan& plan = kept_[i];
    if (plan.key == key && std::equal(order + 1, order + n_ + 1, plan.pivot.begin() + 1)) return static_cast<int>(i);
  }
  return -1;
}

// f(a's list, b's list) for each list of a plan.
template <class A, class B, class F>
void TSparseLU::ForEachList(A& a, B& b, F f) {
  f(a.pivot, b.pivot);
  f(a.column, b.column);
  f(a.rows, b.rows);
  f(a.opBegin, b.opBegin);
  f(a.ops, b.ops);
  f(a.held, b.held);
  f(a.heldFill, b.heldFill);
  f(a.lower, b.lower);
  f(a.upper, b.upper);
  f(a.heldBegin, b.heldBegin);
  f(a.heldFillBegin, b.heldFillBegin);
  f(a.lowerBegin, b.lowerBegin);
  f(a.upperBegin, b.upperBegin);
  f(a.laneCandidate, b.laneCandidate);
  f(a.laneDiagonal, b.laneDiagonal);
  f(a.laneOps, b.laneOps);
  f(a.laneEliminations, b.laneEliminations);
  f(a.laneLower, b.laneLower);
  f(a.laneUpper, b.laneUpper);
}

// The slots, each with the room of the plan in use, all made when the first
// plan is kept: a sweep that meets new orders later (the optimizer's next
// step, the next corner of a tolerance run) then allocates nothing. Room
// for kKeptBytes, and at most kMostKeptPlans.
void TSparseLU::MakeKeptSlots() {
  std::size_t bytes = 0;
  ForEachList(plan_, plan_, [&](const auto& list, const auto&) { bytes += list.capacity() * sizeof(list[0]); });
  const std::size_t slots = std::clamp<std::size_t>(kKeptBytes / std::max<std::size_t>(bytes, 1), 2, kMostKeptPlans);
  kept_.reserve(slots);
  while (kept_.size() < slots) {
    Plan& slot = kept_.emplace_back(planMemory_.get());
    ForEachList(slot, plan_, [](auto& to, const auto& from) { to.reserve(from.capacity()); });
  }
}

// A copy of the plan in use goes to a free slot, or else to the one used
// longest ago. Its order is never kept already: a kept plan taken up
// leaves its slot, and a decomposition drops the copy of its order.
void TSparseLU::KeepPlan() {
  if (!planValid_ || !keeping_) return;
  auto rank = [&](std::size_t i) { return kept_[i].key == 0 ? 0u : kept_[i].lastUse; };
  std::size_t slot = 0;
  for (std::size_t i = 1; i < kept_.size(); ++i) {
    if (rank(i) < rank(slot)) slot = i;
  }
  Plan& to = kept_[slot];
  ++keptInSweep_;
  to.key = plan_.key;
  ForEachList(to, plan_, [](auto& list, const auto& from) { CopyWithRoom(list, from); });
  to.lastUse = ++keptClock_;
}

// The plan in use was just recorded: a kept copy of its order is dropped,
// so that each order is kept once and its slot serves the next one.
void TSparseLU::DropKeptCopy() {
  if (!planValid_) return;
  const int slot = FindKept(plan_.pivot.data());
  if (slot >= 0) kept_[slot].key = 0;
}

// The kept plan of this order (positions 1..n) becomes the one in use; the
// one in use takes its slot. False where none is kept. Its lane lists use
// the lanes' numbering in use (a new numbering drops the kept plans), so
// the lanes keep their places.
bool TSparseLU::TakeKeptPlan(const int* order) {
  const int slot = FindKept(order);
  if (slot < 0) return false;
  // Outside the pattern, the scalar system holds only the new plan's
  // fill-in, and that as zero.
  ClearFill();
  std::swap(plan_, kept_[slot]);
  kept_[slot].lastUse = ++keptClock_;
  if (!planValid_) kept_[slot].key = 0;  // nothing valid to keep
  planValid_ = true;
  lanesKept_ = true;
  ++reusedPlans_;
  ++takenInSweep_;
  return true;
}

// Each sweep starts from the plan its first point had the first time: it
// then meets the changes of pivot the sweeps before met, whose plans are
// kept.
void TSparseLU::StartSweep() {
  // Plans are kept once the network is swept again: the first sweep after
  // a build pays for no copies that no sweep may take up. Where a later
  // sweep keeps more plans than it takes up (it meets more orders than the
  // slots hold, each gone before it comes back), keeping stops.
  if (keeping_ && ++keepingSweeps_ >= 2 && takenInSweep_ < keptInSweep_) keepingStopped_ = true;
  keeping_ = !firstOrder_.empty() && !keepingStopped_;
  if (planValid_ && !firstOrder_.empty() && OrderKey(firstOrder_.data(), n_) != plan_.key) {
    TakeKeptPlan(firstOrder_.data());
  }
  takenInSweep_ = 0;
  keptInSweep_ = 0;
}

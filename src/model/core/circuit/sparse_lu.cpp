#include "sparse_lu.h"

#include <algorithm>
#include <bit>

#include "complex_ops.h"

namespace {

using Word = std::uint64_t;
constexpr int kBits = 64;

bool Test(const Word* bits, int i) { return (bits[i / kBits] >> (i % kBits)) & 1u; }
void Put(Word* bits, int i) { bits[i / kBits] |= Word{1} << (i % kBits); }

// Calls f(i) for every set bit i >= from, in rising order (no bit at or
// beyond the row length is ever set).
template <class F>
void ForEachBitFrom(const Word* bits, int words, int from, F f) {
  int w = from / kBits;
  if (w >= words) return;
  Word word = bits[w] & (~Word{0} << (from % kBits));
  for (;;) {
    for (; word; word &= word - 1) f(w * kBits + std::countr_zero(word));
    if (++w == words) return;
    word = bits[w];
  }
}

// Room for a plan at least twice the size of the one just recorded, so
// that the other pivot orders of a sweep, whose plans are about as large,
// allocate nothing when they are recorded again. Growing to three times
// keeps a plan a few entries larger than the first (the next corner of a
// tolerance run, the next trial of the optimizer) from growing it again.
template <class Vector>
void KeepRoom(Vector& v) {
  if (v.capacity() < 2 * v.size()) v.reserve(3 * v.size());
}

}  // namespace

void TSparseLU::Prepare(int n, const std::vector<std::vector<int>>& rowColumns) {
  n_ = n;
  dim_ = n + 1;
  words_ = (dim_ + kBits - 1) / kBits;
  const std::size_t maskSize = static_cast<std::size_t>(dim_) * words_;
  a_.assign(static_cast<std::size_t>(dim_) * dim_, TComplex());
  patternRows_.assign(maskSize, 0);
  patternColumns_.assign(maskSize, 0);
  for (int r = 1; r <= n; ++r) {
    for (int c : rowColumns[r]) {
      Put(&patternRows_[static_cast<std::size_t>(r) * words_], c);
      Put(&patternColumns_[static_cast<std::size_t>(c) * words_], r);
    }
  }
  rowBits_ = patternRows_;
  columnBits_ = patternColumns_;
  remaining_.assign(words_, 0);
  candidates_.assign(words_, 0);
  rowAt_.assign(dim_, 0);
  posOf_.assign(dim_, 0);
  norms_.assign(dim_, 0.0);
  candidateRow_.assign(dim_, 0);
  candidateSquare_.assign(dim_, 0.0);
  planValid_ = false;
  kept_.clear();
  firstOrder_.clear();
  keeping_ = false;
  keepingStopped_ = false;
  keepingSweeps_ = 0;
  takenInSweep_ = 0;
  keptInSweep_ = 0;
  plan_.pivot.assign(dim_, 0);
  swappedOrder_.assign(dim_, 0);
  plan_.column.assign(dim_ + 1, 0);
  plan_.rows.clear();
  plan_.opBegin.clear();
  plan_.ops.clear();
  planRowBits_ = patternRows_;
  planColumnBits_ = patternColumns_;
  heldBits_.assign(words_, 0);
  compact_.assign(static_cast<std::size_t>(dim_) * dim_, -1);
  ++numberings_;
  laneFresh_.assign(static_cast<std::size_t>(dim_) * dim_, 0);
  laneAt_.clear();
  laneNorms_.assign(static_cast<std::size_t>(dim_) * kLanes, 0.0);
  laneX_.assign(static_cast<std::size_t>(dim_) * 2 * kLanes, 0.0);
  plan_.laneDiagonal.assign(dim_, 0);
  plan_.lowerBegin.assign(dim_ + 1, 0);
  plan_.upperBegin.assign(dim_ + 1, 0);
  plan_.heldBegin.assign(dim_ + 1, 0);
  plan_.heldFillBegin.assign(dim_ + 1, 0);
  for (int p = 1; p <= n; ++p) rowAt_[p] = p;
  ListHeld(1);
}

void TSparseLU::Clear() {
  for (int at : plan_.held) a_[at] = TComplex();
}

void TSparseLU::ClearFill() {
  for (int at : plan_.heldFill) a_[at] = TComplex();
}

// Lists the entries the decomposition's rows hold, in the order the
// substitution reads them, from position `from` on (the rows before keep
// their lists: a row gets no fill-in once it is pivoted).
void TSparseLU::ListHeld(int from) {
  plan_.held.resize(plan_.heldBegin[from]);
  plan_.heldFill.resize(plan_.heldFillBegin[from]);
  plan_.lower.resize(plan_.lowerBegin[from]);
  plan_.upper.resize(plan_.upperBegin[from]);
  for (int i = from; i <= n_; ++i) {
    const int r = rowAt_[i];
    const int start = r * dim_;
    Word* held = &heldBits_[0];
    const Word* plan = &planRowBits_[static_cast<std::size_t>(r) * words_];
    const Word* bits = RowBits(r);
    for (int w = 0; w < words_; ++w) held[w] = plan[w] | bits[w];
    const Word* pattern = &patternRows_[static_cast<std::size_t>(r) * words_];
    ForEachBitFrom(held, words_, 1, [&](int c) {
      plan_.held.push_back(start + c);
      if (!Test(pattern, c)) plan_.heldFill.push_back(start + c);
      if (c < i) plan_.lower.push_back({start + c, c});
      if (c > i) plan_.upper.push_back({start + c, c});
    });
    plan_.heldBegin[i + 1] = static_cast<int>(plan_.held.size());
    plan_.heldFillBegin[i + 1] = static_cast<int>(plan_.heldFill.size());
    plan_.lowerBegin[i + 1] = static_cast<int>(plan_.lower.size());
    plan_.upperBegin[i + 1] = static_cast<int>(plan_.upper.size());
  }
}

// The dense rule among the listed candidates of column j (rising row): the
// largest scale·|a| (complex modulus), the later position on a tie; 0 when
// none is above 0. The square scale²·|a|² finds the candidates that can be
// largest without a square root each: two whose squares differ by more
// than 1e-12 relative compare the same way exactly, so only those near the
// top are compared exactly, and a lone one near the top wins outright.
// value(i): candidate i's entry; scale(r): row r's scale; squares: room
// for count numbers.
template <class Value, class Scale>
static int PickByRule(const int* rows, int count, const int* posOf, double* squares, Value value, Scale scale) {
  auto exact = [&](int i) { return scale(rows[i]) * cplx::Modulus(value(i)); };
  // One candidate: the screen below would pass it exactly when it is above 0.
  if (count == 1) return exact(0) > 0.0 ? rows[0] : 0;
  double top = 0.0;
  for (int i = 0; i < count; ++i) {
    const double s = scale(rows[i]);
    const TComplex v = value(i);
    const double square = s * s * (v.real() * v.real() + v.imag() * v.imag());
    squares[i] = square;
    if (square > top) top = square;
  }

  const bool screened = top > 1e-280 && top < 1e280;
  const double threshold = top * (1.0 - 1e-12);
  if (screened) {
    int near = 0;
    int nearest = 0;
    for (int i = 0; i < count; ++i) {
      if (squares[i] >= threshold) {
        ++near;
        nearest = rows[i];
      }
    }
    if (near == 1) return nearest;
  }
  double best = -1.0;
  int bestPos = -1;
  int winner = 0;
  for (int i = 0; i < count; ++i) {
    const int r = rows[i];
    if (screened && !(squares[i] >= threshold)) continue;
    const double dum = exact(i);
    if (dum != dum) continue;
    if (dum > best || (dum == best && posOf[r] > bestPos)) {
      best = dum;
      bestPos = posOf[r];
      winner = r;
    }
  }
  return best > 0.0 ? winner : 0;
}

int TSparseLU::PickPivot(int j, const double* scale, const int* rows, int count) {
  return PickByRule(
      rows, count, posOf_.data(), candidateSquare_.data(),
      [&](int i) { return a_[static_cast<std::size_t>(rows[i]) * dim_ + j]; }, [&](int r) { return scale[r]; });
}

// Whether pivotRow holds among the listed candidates of column j. At once
// when its scale²·|a|² lies in the screened range and every other
// candidate's lies below keep_ times it: with the rule alone (keep_ just
// below 1) the screen of PickPivot then finds it alone near the top; with
// a tolerance it is sound. Otherwise where the rule picks it.
bool TSparseLU::PivotHolds(int j, const double* scale, const int* rows, int count, int pivotRow) {
  const double* values = reinterpret_cast<const double*>(a_.data());
  auto square = [&](int r) {
    const std::size_t at = 2 * (static_cast<std::size_t>(r) * dim_ + j);
    return scale[r] * scale[r] * (values[at] * values[at] + values[at + 1] * values[at + 1]);
  };
  const double pivot = square(pivotRow);
  if (pivot > 1e-280 && pivot < 1e280) {
    const double threshold = pivot * keep_;
    bool alone = true;
    for (int i = 0; i < count && alone; ++i) {
      const int r = rows[i];
      alone = r == pivotRow || square(r) < threshold;
    }
    if (alone) return true;
  }
  return PickPivot(j, scale, rows, count) == pivotRow;
}

// The rule for column j over the candidates in candidates_, listed into
// candidateRow_ (count of them); ruled: a candidate above 0 won. When none
// is above 0: the last position whose value is a number (rows outside the
// column count as 0).
int TSparseLU::ChoosePivot(int j, const double* scale, int& count, bool& ruled) {
  count = 0;
  ForEachBitFrom(candidates_.data(), words_, 1, [&](int r) { candidateRow_[count++] = r; });
  const int winner = PickPivot(j, scale, candidateRow_.data(), count);
  ruled = winner != 0;
  if (winner != 0) return winner;
  for (int pos = n_; pos >= j; --pos) {
    const int r = rowAt_[pos];
    if (!Test(candidates_.data(), r)) return r;
    const double dum = cplx::Modulus(a_[static_cast<std::size_t>(r) * dim_ + j]);
    if (dum == dum) return r;
  }
  return rowAt_[j];
}

// Row pivotRow becomes column k's pivot: it takes position k and leaves
// the unpivoted rows.
void TSparseLU::PivotOn(int k, int pivotRow) {
  Exchange(k, pivotRow);
  remaining_[pivotRow / kBits] &= ~(Word{1} << (pivotRow % kBits));
}

// Row pivotRow takes position k; the row there takes pivotRow's position.
void TSparseLU::Exchange(int k, int pivotRow) {
  const int p = posOf_[pivotRow];
  const int displaced = rowAt_[k];
  rowAt_[k] = pivotRow;
  rowAt_[p] = displaced;
  posOf_[pivotRow] = k;
  posOf_[displaced] = p;
}

// Fill-in: row r now holds every column of `upper` above k (bits and
// columns are one pair of row and column sets).
void TSparseLU::Fill(Word* rows, Word* columns, int r, const Word* upper, int k) const {
  Word* bits = &rows[static_cast<std::size_t>(r) * words_];
  const int first = (k + 1) / kBits;
  for (int w = first; w < words_; ++w) {
    Word add = upper[w];
    if (w == first) add &= ~Word{0} << ((k + 1) % kBits);
    Word fresh = add & ~bits[w];
    bits[w] |= add;
    for (; fresh; fresh &= fresh - 1) {
      Put(&columns[static_cast<std::size_t>(w * kBits + std::countr_zero(fresh)) * words_], r);
    }
  }
}

// Every row unpivoted, the fill-in and the plan's bits back to the pattern.
void TSparseLU::StartElimination() {
  std::copy(patternRows_.begin(), patternRows_.end(), rowBits_.begin());
  std::copy(patternColumns_.begin(), patternColumns_.end(), columnBits_.begin());
  std::copy(patternRows_.begin(), patternRows_.end(), planRowBits_.begin());
  std::copy(patternColumns_.begin(), patternColumns_.end(), planColumnBits_.begin());
  std::fill(remaining_.begin(), remaining_.end(), 0);
  for (int p = 1; p <= n_; ++p) {
    Put(remaining_.data(), p);
    rowAt_[p] = p;
    posOf_[p] = p;
  }
}

// Closes the plan's lists and lists what the rows hold; room is kept for
// the next recordings, which then allocate nothing.
void TSparseLU::FinishRecording(bool extendLanes, int from) {
  plan_.column[n_ + 1] = static_cast<int>(plan_.rows.size());
  plan_.opBegin.push_back(static_cast<int>(plan_.ops.size()));
  ListHeld(from);
  plan_.key = OrderKey(plan_.pivot.data(), n_);
  KeepRoom(plan_.rows);
  KeepRoom(plan_.opBegin);
  KeepRoom(plan_.ops);
  KeepRoom(plan_.held);
  KeepRoom(plan_.heldFill);
  KeepRoom(plan_.lower);
  KeepRoom(plan_.upper);
  if (planValid_) ListLanes(extendLanes, from);
}

void TSparseLU::Decompose(const double* scale, bool record) {
  const int n = n_;
  ++decompositions_;
  if (record) KeepPlan();
  StartElimination();
  plan_.rows.clear();
  plan_.opBegin.clear();
  plan_.ops.clear();
  planValid_ = record;
  for (int k = 1; k <= n; ++k) {
    const Word* column = ColumnBits(k);
    for (int w = 0; w < words_; ++w) candidates_[w] = remaining_[w] & column[w];

    int count = 0;
    bool ruled = false;
    const int pivotRow = ChoosePivot(k, scale, count, ruled);
    // A column the rule decided without a candidate above 0 is not replayed.
    if (!ruled) planValid_ = false;
    if (record) RecordColumn(k, pivotRow);
    PivotOn(k, pivotRow);

    TComplex* prow = &a_[static_cast<std::size_t>(pivotRow) * dim_];
    if (cplx::IsZero(prow[k])) {
      prow[k] = TComplex(1e-30, 0.0);
      Put(RowBits(pivotRow), k);
      Put(ColumnBits(k), pivotRow);
    }
    norms_[k] = cplx::InverseNorm(prow[k]);
    if (k == n) break;
    const TComplex inv = cplx::Reciprocal(prow[k], norms_[k]);
    const Word* upper = RowBits(pivotRow);
    for (int i = 0; i < count; ++i) {
      const int r = candidateRow_[i];
      if (r == pivotRow) continue;
      TComplex* row = &a_[static_cast<std::size_t>(r) * dim_];
      const TComplex l = cplx::Mul(row[k], inv);
      row[k] = l;
      if (cplx::IsZero(l)) continue;
      ForEachBitFrom(upper, words_, k + 1, [&](int c) { row[c] = cplx::MulSub(row[c], l, prow[c]); });
      Fill(rowBits_.data(), columnBits_.data(), r, upper, k);
    }
  }
  FinishRecording(true, 1);
  DropKeptCopy();
  if (planValid_ && firstOrder_.empty()) {
    firstOrder_.assign(plan_.pivot.begin(), plan_.pivot.end());
    MakeKeptSlots();
  }
}

bool TSparseLU::RecordSwappedPivot(int lane) {
  const int k = laneFailColumn_[lane];
  const int pivot = laneFailPivot_[lane];
  if (!planValid_ || k < 1 || k > n_ || pivot < 1) return false;
  std::copy(plan_.pivot.begin(), plan_.pivot.end(), swappedOrder_.begin());
  int later = k + 1;
  while (later <= n_ && swappedOrder_[later] != pivot) ++later;
  if (later > n_) return false;
  swappedOrder_[later] = swappedOrder_[k];
  swappedOrder_[k] = pivot;
  swapColumn_ = k;
  if (TakeKeptPlan(swappedOrder_.data())) {
    ++swaps_;
    return true;
  }
  KeepPlan();
  return RecordOrder(swappedOrder_.data(), k);
}

// The plan of the recorded pivot order with the pivots of columns `from`
// on replaced by order[from..n], from the pattern alone, as Decompose
// records it; the columns before keep what they recorded. The scalar
// system's entries outside the pattern are emptied first: the rows' lists
// change, and what lies outside them must be zero for the next full
// method. False (and no plan) where a pivot is not a candidate of its
// column.
bool TSparseLU::RecordOrder(const int* order, int from) {
  ClearFill();
  RestoreColumnsBefore(from);
  planValid_ = false;
  for (int k = from; k <= n_; ++k) {
    const int pivotRow = order[k];
    if (!Test(remaining_.data(), pivotRow) || !Test(&planColumnBits_[static_cast<std::size_t>(k) * words_], pivotRow)) {
      return false;
    }
    RecordColumn(k, pivotRow);
    PivotOn(k, pivotRow);
  }
  planValid_ = true;
  ++swaps_;
  // The lanes keep their entries' places: a lane that stopped at the
  // swapped column goes on from there.
  FinishRecording(true, from);
  return true;
}

// The plan's state before column `from`: its lists cut there, the pattern
// grown by the fill-in of the columns before, those rows pivoted.
void TSparseLU::RestoreColumnsBefore(int from) {
  StartElimination();
  const int eliminated = FirstEliminated(from);
  plan_.ops.resize(plan_.opBegin[eliminated]);
  plan_.opBegin.resize(eliminated);
  plan_.rows.resize(plan_.column[from]);
  for (int k = 1; k < from; ++k) {
    const int pivotRow = plan_.pivot[k];
    const Word* upper = &planRowBits_[static_cast<std::size_t>(pivotRow) * words_];
    for (int e = plan_.column[k]; e < plan_.column[k + 1]; ++e) {
      if (plan_.rows[e] != pivotRow) Fill(planRowBits_.data(), planColumnBits_.data(), plan_.rows[e], upper, k);
    }
    PivotOn(k, pivotRow);
  }
}

// The plan and the substitution in the lanes' compact entries. A new
// numbering, or (extend) the one in use with the entries it lacks added,
// so that what the lanes hold keeps its place; then only the lists from
// column and position `from` on change. An added entry is fill-in of the
// new plan's columns from `from` on, which a product writes first (see
// ListLaneOps): what it held before is never read.
void TSparseLU::ListLanes(bool extend, int from) {
  // Where the entries to add do not fit the room kept, the lanes number
  // anew rather than allocate in the middle of a sweep.
  if (extend) {
    std::size_t added = 0;
    for (std::size_t e = plan_.heldBegin[from]; e < plan_.held.size(); ++e) added += compact_[plan_.held[e]] < 0 ? 1 : 0;
    const std::size_t entries = laneAt_.size() + added;
    extend = entries <= laneAt_.capacity() && entries * 2 * kLanes <= lanes_.capacity();
  }
  lanesKept_ = extend;
  if (!extend) {
    from = 1;
    ++numberings_;
    for (int at : laneAt_) compact_[at] = -1;
    laneAt_.clear();
    // The kept plans' lane lists use the numbering that ends here.
    for (Plan& kept : kept_) kept.key = 0;
  }
  for (std::size_t e = plan_.heldBegin[from]; e < plan_.held.size(); ++e) {
    const int at = plan_.held[e];
    if (compact_[at] < 0) {
      compact_[at] = static_cast<int>(laneAt_.size());
      laneAt_.push_back(at);
    }
  }
  lanes_.resize(laneAt_.size() * 2 * kLanes);
  // The columns and positions before `from` keep their lists.
  plan_.laneCandidate.resize(plan_.rows.size());
  for (int k = from; k <= n_; ++k) {
    for (int e = plan_.column[k]; e < plan_.column[k + 1]; ++e) plan_.laneCandidate[e] = LaneOffset(plan_.rows[e] * dim_ + k);
    plan_.laneDiagonal[k] = LaneOffset(plan_.pivot[k] * dim_ + k);
  }
  ListLaneOps(from);
  plan_.laneLower.resize(plan_.lower.size());
  for (std::size_t e = plan_.lowerBegin[from]; e < plan_.lower.size(); ++e) plan_.laneLower[e] = {LaneOffset(plan_.lower[e].at), plan_.lower[e].column};
  plan_.laneUpper.resize(plan_.upper.size());
  for (std::size_t e = plan_.upperBegin[from]; e < plan_.upper.size(); ++e) plan_.laneUpper[e] = {LaneOffset(plan_.upper[e].at), plan_.upper[e].column};
  // Room for a numbering to grow across swapped plans, kept when one is
  // made (growing it later would move what the lanes hold mid-sweep).
  if (!extend) {
    KeepRoom(lanes_);
    KeepRoom(laneAt_);
  }
  KeepRoom(plan_.laneCandidate);
  KeepRoom(plan_.laneEliminations);
  KeepRoom(plan_.laneOps);
  KeepRoom(plan_.laneLower);
  KeepRoom(plan_.laneUpper);
}

// The products in compact entries, each eliminated row's from column
// `from` on (the ones before keep theirs). Within a row every product has
// its own target, and within a column every row its own, so their order
// is free: first come those that write an entry of the fill-in before any
// other product of the plan does (it starts from 0, so the lanes need not
// empty the fill-in when they load: the plan's fill-in is its products'
// targets, and the rows hold no other while lanes replay it); the row of
// the next pivot comes first in its column, and the product that writes
// that pivot first in its part (TLaneElimination).
void TSparseLU::ListLaneOps(int from) {
  ++laneOpMark_;
  for (int at : plan_.heldFill) laneFresh_[at] = laneOpMark_;
  const int firstRebuilt = FirstEliminated(from);
  for (int o = 0; o < plan_.opBegin[firstRebuilt]; ++o) laneFresh_[plan_.ops[o].target] = 0;
  plan_.laneOps.resize(plan_.ops.size());
  plan_.laneEliminations.resize(plan_.opBegin.size() - 1);
  for (int k = from; k < n_; ++k) {
    const int pivotRow = plan_.pivot[k];
    const int nextRow = plan_.pivot[k + 1];
    const int nextPivot = nextRow * dim_ + k + 1;
    const int firstOfColumn = FirstEliminated(k);
    int e = firstOfColumn;
    int nextAt = -1;
    for (int c = plan_.column[k]; c < plan_.column[k + 1]; ++c) {
      const int r = plan_.rows[c];
      if (r == pivotRow) continue;
      const int begin = plan_.opBegin[e];
      const int end = plan_.opBegin[e + 1];
      ++e;
      // The first writers from the front, the others from the back.
      int front = begin;
      int back = end;
      for (int o = begin; o < end; ++o) {
        const Product& op = plan_.ops[o];
        const Product lane{LaneOffset(op.target), LaneOffset(op.source)};
        const bool next = op.target == nextPivot;
        if (laneFresh_[op.target] == laneOpMark_) {
          laneFresh_[op.target] = 0;
          plan_.laneOps[front] = lane;
          if (next) std::swap(plan_.laneOps[front], plan_.laneOps[begin]);
          ++front;
        } else {
          plan_.laneOps[--back] = lane;
          if (next) std::swap(plan_.laneOps[back], plan_.laneOps[end - 1]);
        }
      }
      // The others came from the back: the next pivot's product, put
      // last there, goes to the front of them.
      if (front < end) std::reverse(plan_.laneOps.begin() + front, plan_.laneOps.begin() + end);
      if (r == nextRow) nextAt = e - 1;
      plan_.laneEliminations[e - 1] = {r, LaneOffset(r * dim_ + k), begin, front, end};
    }
    if (nextAt >= 0) {
      auto rows = plan_.laneEliminations.begin();
      std::rotate(rows + firstOfColumn, rows + nextAt, rows + nextAt + 1);
    }
  }
}

unsigned TSparseLU::LoadLanes(TLaneLoad load) {
  // Each entry's lane entry, listed once per numbering rather than looked
  // up in the dim·dim table at every load.
  const int count = load.rowBegin[load.n + 1];
  if (loadListed_ != numberings_ || loadSparseAt_ != load.sparseAt ||
      loadEntries_.size() != static_cast<std::size_t>(count)) {
    loadEntries_.resize(static_cast<std::size_t>(count));
    for (int e = 0; e < count; ++e) loadEntries_[static_cast<std::size_t>(e)] = compact_[load.sparseAt[e]];
    loadListed_ = numberings_;
    loadSparseAt_ = load.sparseAt;
  }
  load.entries = loadEntries_.data();
  load.lanes = lanes_.data();
  return LoadLaneSweep(load);
}

TLaneSweep TSparseLU::Sweep() {
  TLaneSweep s;
  s.n = n_;
  s.planColumn = plan_.column.data();
  s.planPivot = plan_.pivot.data();
  s.planRows = plan_.rows.data();
  s.candidate = plan_.laneCandidate.data();
  s.diagonal = plan_.laneDiagonal.data();
  s.eliminations = plan_.laneEliminations.data();
  s.ops = plan_.laneOps.data();
  s.lower = plan_.laneLower.data();
  s.lowerBegin = plan_.lowerBegin.data();
  s.upper = plan_.laneUpper.data();
  s.upperBegin = plan_.upperBegin.data();
  s.values = lanes_.data();
  s.norms = laneNorms_.data();
  s.x = laneX_.data();
  s.rowAt = rowAt_.data();
  s.posOf = posOf_.data();
  s.keep = keep_;
  s.rule = &TSparseLU::LaneRule;
  s.ruleScratch = this;
  s.failColumn = laneFailColumn_.data();
  s.failPivot = laneFailPivot_.data();
  return s;
}

// The rule for one lane at column k, among the recorded candidates.
int TSparseLU::LaneRule(const TLaneSweep& s, const double* scale, int k, int lane, void* self) {
  constexpr int L = kLanes;
  const int begin = s.planColumn[k];
  const int* candidates = s.candidate + begin;
  return PickByRule(
      s.planRows + begin, s.planColumn[k + 1] - begin, s.posOf,
      static_cast<TSparseLU*>(self)->candidateSquare_.data(),
      [&](int i) {
        const double* x = s.values + candidates[i];
        return TComplex(x[lane], x[L + lane]);
      },
      [&](int r) { return scale[static_cast<std::size_t>(r) * L + lane]; });
}

// Replay's steps on every lane at once (sparse_lu_lanes.h). A lane whose
// multiplier is exactly zero leaves its row alone, as Replay does, while
// the others take the products.
unsigned TSparseLU::ReplayLanes(unsigned live, const double* scale, int from, const double* rhs) {
  laneForward_ = from == 1 ? rhs : nullptr;
  live = ReplayLaneSweep(Sweep(), live, scale, from, laneForward_);
  replays_ += std::popcount(live);
  return live;
}

// Substitute's steps on every lane at once; a zero factor is skipped per
// lane, as Substitute skips it.
unsigned TSparseLU::SubstituteLanes(const double* rhs, double limit) {
  const bool forwardDone = rhs == laneForward_;
  laneForward_ = nullptr;
  return SubstituteLaneSweep(Sweep(), forwardDone ? nullptr : rhs, limit);
}

// The plan follows the pattern, not the values: column k's candidates are
// every unpivoted row the pattern grown by the plan's own fill-in gives
// column k, and each of them takes the products of every column the pivot
// row holds above k. A superset of what the values asked for: an entry the
// values left out is exactly zero (±0), a candidate of value 0 never wins
// against one above 0, and a product with a zero factor changes no number.
void TSparseLU::RecordColumn(int k, int pivotRow) {
  plan_.pivot[k] = pivotRow;
  plan_.column[k] = static_cast<int>(plan_.rows.size());
  const Word* column = &planColumnBits_[static_cast<std::size_t>(k) * words_];
  const Word* upper = &planRowBits_[static_cast<std::size_t>(pivotRow) * words_];
  const int pivotStart = pivotRow * dim_;
  for (int w = 0; w < words_; ++w) {
    for (Word word = remaining_[w] & column[w]; word; word &= word - 1) {
      const int r = w * kBits + std::countr_zero(word);
      plan_.rows.push_back(r);
      if (r == pivotRow) continue;
      plan_.opBegin.push_back(static_cast<int>(plan_.ops.size()));
      const int rowStart = r * dim_;
      ForEachBitFrom(upper, words_, k + 1, [&](int c) { plan_.ops.push_back({rowStart + c, pivotStart + c}); });
      Fill(planRowBits_.data(), planColumnBits_.data(), r, upper, k);
    }
  }
}

bool TSparseLU::Replay(const double* scale) {
  const int n = n_;
  for (int p = 1; p <= n; ++p) {
    rowAt_[p] = p;
    posOf_[p] = p;
  }
  TComplex* a = a_.data();
  int e = 0;
  for (int k = 1; k <= n; ++k) {
    const int* rows = &plan_.rows[plan_.column[k]];
    const int count = plan_.column[k + 1] - plan_.column[k];
    const int pivotRow = plan_.pivot[k];
    if (!PivotHolds(k, scale, rows, count, pivotRow)) return false;
    Exchange(k, pivotRow);
    // The rule found the pivot above 0: it is not replaced.
    const TComplex pivot = a[pivotRow * dim_ + k];
    norms_[k] = cplx::InverseNorm(pivot);
    if (k == n) break;
    const TComplex inv = cplx::Reciprocal(pivot, norms_[k]);
    for (int i = 0; i < count; ++i) {
      const int r = rows[i];
      if (r == pivotRow) continue;
      TComplex& factor = a[r * dim_ + k];
      const TComplex l = cplx::Mul(factor, inv);
      factor = l;
      const int opBegin = plan_.opBegin[e];
      const int opEnd = plan_.opBegin[e + 1];
      ++e;
      // As the full method, a zero multiplier leaves its row alone; one that
      // is not finite would turn the plan's extra zero products into NaN.
      if (cplx::IsZero(l)) continue;
      if ((l.real() - l.real()) + (l.imag() - l.imag()) != 0.0) return false;
      const Product* op = plan_.ops.data() + opBegin;
      const Product* end = plan_.ops.data() + opEnd;
      for (; op != end; ++op) a[op->target] = cplx::MulSub(a[op->target], l, a[op->source]);
    }
  }
  ++replays_;
  return true;
}

void TSparseLU::Substitute(const TComplex* rhs, TComplex* x) const {
  const int n = n_;
  const TComplex* a = a_.data();
  for (int i = 1; i <= n; ++i) {
    TComplex sum = rhs[rowAt_[i]];
    for (int e = plan_.lowerBegin[i]; e < plan_.lowerBegin[i + 1]; ++e) {
      const TComplex f = a[plan_.lower[e].at];
      if (!cplx::IsZero(f)) sum = cplx::MulSub(sum, f, x[plan_.lower[e].column]);
    }
    x[i] = sum;
  }
  for (int i = n; i >= 1; --i) {
    TComplex sum = x[i];
    for (int e = plan_.upperBegin[i]; e < plan_.upperBegin[i + 1]; ++e) {
      const TComplex f = a[plan_.upper[e].at];
      if (!cplx::IsZero(f)) sum = cplx::MulSub(sum, f, x[plan_.upper[e].column]);
    }
    x[i] = cplx::Div(sum, a[rowAt_[i] * dim_ + i], norms_[i]);
  }
}

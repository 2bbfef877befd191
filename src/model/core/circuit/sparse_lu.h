#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

#include "complex.h"
#include "core/support/aligned_vector.h"
#include "sparse_lu_lanes.h"

// The Crout decomposition of CroutDecompose, pivot rule and all, carried out
// on the entries that can be non-zero. The system's pattern is given once
// per topology; the fill-in is followed with bit sets while the elimination
// runs, so a change of pivot from one grid point to the next costs nothing
// extra.
//
// Rows never move in storage: an exchange only swaps positions. Column j's
// candidates are the unpivoted rows that hold column j; the rule compares
// them with the rows' positions as the dense algorithm has them. Each entry
// receives the same products in the same order as in the dense algorithm,
// which skips a product whose first factor is exactly zero, so both give
// the same numbers bit for bit.
//
// Each full decomposition also records its pivot order and, for that
// order, the elimination the pattern implies: per column the candidates and
// the flat list of products. Replay carries out those products in the same
// order on the next system of the pattern, checking at each column that
// the recorded pivot holds (the rule picks it, or with a tolerance it is
// within that of the largest candidate). The recorded products are a superset
// of those the full method performs (it skips rows whose multiplier is
// exactly zero, and their fill-in); the extra ones have an exactly zero
// factor and change no number. So a replay whose pivots are the rule's gives
// the full method's bits; one that keeps a pivot within the tolerance,
// where the rule would have changed it, differs from them by rounding.
class TSparseLU {
 public:
  TSparseLU() = default;
  TSparseLU(TSparseLU&&) = default;
  // The plans' lists live in the pool this one owns.
  TSparseLU& operator=(TSparseLU&&) = delete;

  // n unknowns; rowColumns[r] (r = 1..n): the columns 1..n row r can hold.
  // Sizes everything; the later steps allocate nothing.
  void Prepare(int n, const std::vector<std::vector<int>>& rowColumns);

  // Empties the entries the last decomposition wrote; then Set loads the
  // values.
  void Clear();
  void Set(int r, int c, TComplex v) { a_[r * dim_ + c] = v; }
  // For a caller that sets every entry of the pattern each time: Clear for
  // the fill-in alone, and Set by an entry's index At(r, c).
  void ClearFill();
  int At(int r, int c) const { return r * dim_ + c; }
  void SetAt(int at, TComplex v) { a_[at] = v; }

  // Decomposes; scale[r] is 1/largest |Re| + |Im| of row r (no row may be
  // all zero; the caller finds such a row singular first).
  // With record false no plan is kept (cheaper where the next point will
  // not replay).
  void Decompose(const double* scale, bool record = true);
  // A recorded decomposition that Replay can follow exists (the last full
  // one met no column without a candidate above zero).
  bool HasPlan() const { return planValid_; }
  // Replays the recorded decomposition on the loaded system, scale as for
  // Decompose. False when a recorded pivot does not hold (see
  // SetPivotTolerance) at some column; the entries are then spoiled:
  // Clear, load again and Decompose.
  bool Replay(const double* scale);
  // When a replay keeps a recorded pivot. With u = 1 (the default) only
  // where the rule picks it: a replay then gives the bits of the full
  // method. With u < 1 also where its scale·|a| is at least u times every
  // other candidate's: the recorded order is kept while it is sound, and
  // the result differs from the full method's by rounding alone (each
  // multiplier is at most 1/u in scaled terms).
  void SetPivotTolerance(double u) { keep_ = (1.0 - 1e-12) / (u * u); }
  // Drops the recorded plan: the next system runs the full method.
  void DropPlan() { planValid_ = false; }
  // Solves for rhs (index 1..n by original row) into x (index 1..n by
  // unknown); x may not be rhs.
  void Substitute(const TComplex* rhs, TComplex* x) const;

  // Lanes: up to kLanes systems of the pattern replayed side by side with
  // the recorded plan, each lane with the operations Replay performs, in
  // its order (the bits of Replay on that lane). Load every lane
  // (LoadLanes or LaneSet; the fill-in needs no emptying), then ReplayLanes tells which lanes held
  // and SubstituteLanes solves them; a lane that did not hold runs the
  // full method on its own. Both need a plan (HasPlan).
  static constexpr int kLanes = kLaneCount;
  void LaneSet(int lane, int at, TComplex v) {
    double* e = LaneEntry(at);
    e[lane] = v.real();
    e[kLanes + lane] = v.imag();
  }
  // LaneEntry(At(r, c)) holds the entry's kLanes real parts, then its
  // kLanes imaginary parts.
  double* LaneEntry(int at) { return &lanes_[static_cast<std::size_t>(compact_[at]) * 2 * kLanes]; }
  // Whether the lanes' numbering in use gives entry At(r, c) a place.
  bool LaneHolds(int at) const { return compact_[at] >= 0; }
  // Where entry At(r, c) lies in the lane storage, in doubles (the lane
  // kernels' lists hold these, which address without a multiplication).
  int LaneOffset(int at) const { return compact_[at] * 2 * kLanes; }
  // Changes whenever the lane entries may have moved (a new numbering, or
  // storage made anew): a caller that keeps LaneEntry pointers renews them.
  std::pair<unsigned, const double*> LanePlaces() const { return {numberings_, lanes_.data()}; }
  // Every lane loaded in one sweep (LoadLaneSweep; the entries indexed
  // by At(r, c), the lanes and compact filled in here).
  unsigned LoadLanes(TLaneLoad load);
  // live: bit mask of the lanes loaded; scale[r·kLanes + lane] as for
  // Decompose. Returns the mask of the lanes whose replay held: at every
  // column the recorded pivot holds, as for Replay, and every multiplier
  // is finite.
  // From column `from` (> 1: the lanes hold the elimination of the
  // columns before, which the plan shares; others are left alone).
  // With rhs (as SubstituteLanes takes it; from column 1 only), the
  // forward pass of its substitution runs along, where the entries are in
  // the cache: SubstituteLanes for the same rhs then runs the rest. The
  // lanes' solutions are overwritten (LaneSolution).
  unsigned ReplayLanes(unsigned live, const double* scale, int from = 1, const double* rhs = nullptr);
  // Solves every lane for its right-hand side (row r's, 1..n by original
  // row, at rhs[r·2·kLanes]: kLanes real parts, then kLanes imaginary; a
  // lane that did not hold gives nothing of use); LaneSolution reads
  // unknown i of a lane afterwards. The mask of the lanes whose every
  // unknown is finite, or (with a limit) has both parts below the limit in
  // magnitude.
  unsigned SubstituteLanes(const double* rhs, double limit = HUGE_VAL);
  TComplex LaneSolution(int lane, int i) const {
    const double* e = &laneX_[static_cast<std::size_t>(i) * 2 * kLanes];
    return {e[lane], e[kLanes + lane]};
  }
  // Unknown i of every lane: kLanes real parts, then kLanes imaginary.
  const double* LaneSolutionRow(int i) const { return &laneX_[static_cast<std::size_t>(i) * 2 * kLanes]; }

  // A sweep over the grid starts: the plan of its first point, the first
  // time, is taken up again where it is kept.
  void StartSweep();

  // After ReplayLanes, for a lane that did not hold because the rule
  // picked another pivot at some column: records, from the pattern alone,
  // the plan of the recorded pivot order with that row in its column and
  // the row it displaces in the new pivot's later column (a pivot change
  // is most often two rows trading places), or takes up the plan kept for
  // that order. False where the lane gives no such row or the order does
  // not fit the pattern; there is then no plan (HasPlan) until the next
  // Decompose.
  bool RecordSwappedPivot(int lane);
  // The column of the last swapped pivot, and the column where a lane's
  // last replay stopped (0 where it stopped for a multiplier that is not
  // finite): a lane that stopped at the swapped column, dropped before it
  // took any product of that column, can go on with the new plan from
  // there (ReplayLanes(…, SwapColumn())).
  int SwapColumn() const { return swapColumn_; }
  // The last swapped plan kept the lanes' entries in place (one taken up,
  // or recorded within the room kept); otherwise every lane must be loaded
  // anew.
  bool LanesKeptPlaces() const { return lanesKept_; }
  int LaneStopColumn(int lane) const { return laneFailColumn_[lane]; }

  // The row chosen as pivot of column j, 1..n (for tests).
  int PivotRow(int j) const { return rowAt_[j]; }
  // Full decompositions and successful replays so far (for tests).
  int decompositions() const { return decompositions_; }
  int replays() const { return replays_; }
  // Plans taken up by RecordSwappedPivot, and those of them kept from
  // before rather than recorded (for tests).
  int swaps() const { return swaps_; }
  int reusedPlans() const { return reusedPlans_; }

 private:
  using Word = std::uint64_t;
  Word* RowBits(int r) { return &rowBits_[static_cast<std::size_t>(r) * words_]; }
  const Word* RowBits(int r) const { return &rowBits_[static_cast<std::size_t>(r) * words_]; }
  Word* ColumnBits(int c) { return &columnBits_[static_cast<std::size_t>(c) * words_]; }
  int ChoosePivot(int j, const double* scale, int& count, bool& ruled);
  int PickPivot(int j, const double* scale, const int* rows, int count);
  bool PivotHolds(int j, const double* scale, const int* rows, int count, int pivotRow);
  void Exchange(int k, int pivotRow);
  void PivotOn(int k, int pivotRow);
  // The index in plan_.opBegin of column k's first eliminated candidate:
  // every earlier column holds its pivot among its candidates.
  int FirstEliminated(int k) const { return plan_.column[k] - (k - 1); }
  void ListHeld(int from);
  void RecordColumn(int k, int pivotRow);
  void Fill(Word* rows, Word* columns, int r, const Word* upper, int k) const;
  void StartElimination();
  void FinishRecording(bool extendLanes, int from);
  bool RecordOrder(const int* order, int from);
  void RestoreColumnsBefore(int from);

  int n_ = 0;
  int dim_ = 0;
  // A candidate whose scale²·|a|² lies below keep_ times the recorded
  // pivot's leaves it in place (SetPivotTolerance).
  double keep_ = 1.0 - 1e-12;
  int words_ = 0;
  std::vector<TComplex> a_;          // dim·dim, rows in storage order
  std::vector<Word> patternRows_;    // the pattern: columns of each row
  std::vector<Word> patternColumns_;  // rows of each column
  std::vector<Word> rowBits_;        // the pattern grown by fill-in
  std::vector<Word> columnBits_;
  std::vector<Word> remaining_;      // rows not yet pivoted
  std::vector<int> rowAt_;           // position -> row
  std::vector<int> posOf_;           // row -> position
  std::vector<double> norms_;        // 1/|pivot|² by position
  std::vector<Word> candidates_;     // scratch: one column's candidates
  std::vector<int> candidateRow_;    // scratch: the same, listed
  std::vector<double> candidateSquare_;  // and their scale²·|a|²

  using Product = TLuProduct;
  using Term = TLuTerm;
  // One recorded decomposition. Column k's candidates (rising row) are
  // rows[column[k] .. column[k + 1]); per candidate that is not the pivot,
  // ops[opBegin[e] .. opBegin[e + 1]) holds the target and source entries
  // (indices into a_) of its products. held: the entries the rows hold
  // (indices into a_), heldFill those outside the pattern; the
  // substitution's products by position i: lower[lowerBegin[i] ..
  // lowerBegin[i + 1]) the columns below i of the row at i, upper those
  // above, rising. The lane lists hold the same in the lanes' compact
  // entries (built after a recording).
  // Every plan's lists draw on one pool (planMemory_), so that plans
  // trade lists without copying and the kept ones are made with few
  // allocations.
  template <class T>
  using List = std::pmr::vector<T>;
  struct Plan {
    explicit Plan(std::pmr::memory_resource* m)
        : pivot(m), column(m), rows(m), opBegin(m), ops(m), held(m), heldFill(m), lower(m), upper(m),
          heldBegin(m), heldFillBegin(m), lowerBegin(m), upperBegin(m), laneCandidate(m), laneDiagonal(m),
          laneOps(m), laneEliminations(m), laneLower(m), laneUpper(m) {}
    std::uint64_t key = 0;  // of the pivot order (OrderKey)
    unsigned lastUse = 0;
    List<int> pivot;
    List<int> column;
    List<int> rows;
    List<int> opBegin;
    List<Product> ops;
    List<int> held;
    List<int> heldFill;
    List<Term> lower;
    List<Term> upper;
    List<int> heldBegin;      // per position, into held
    List<int> heldFillBegin;  // per position, into heldFill
    List<int> lowerBegin;
    List<int> upperBegin;
    // The lane lists name entries by LaneOffset.
    List<int> laneCandidate;  // per rows entry: (row, column)
    List<int> laneDiagonal;   // per position: the pivot entry
    List<Product> laneOps;    // ops (ListLaneOps)
    List<TLaneElimination> laneEliminations;  // per eliminated row, each column's in the lanes' order
    List<Term> laneLower;     // lower/upper
    List<Term> laneUpper;
  };
  static std::unique_ptr<std::pmr::memory_resource> MakePlanMemory();
  std::unique_ptr<std::pmr::memory_resource> planMemory_ = MakePlanMemory();
  bool planValid_ = false;
  Plan plan_{planMemory_.get()};
  // Plans recorded before, for the pivot orders a sweep comes back to: the
  // next sweep over the grid meets the same changes, and so does a sweep
  // over values a little apart (the optimizer, the tolerance analysis).
  // Only valid plans are kept, in the lanes' numbering in use.
  std::vector<Plan> kept_;
  unsigned keptClock_ = 0;
  static std::uint64_t OrderKey(const int* order, int n);
  int FindKept(const int* order) const;
  template <class A, class B, class F>
  static void ForEachList(A& a, B& b, F f);
  void MakeKeptSlots();
  void KeepPlan();
  void DropKeptCopy();
  bool TakeKeptPlan(const int* order);
  std::vector<int> firstOrder_;  // of the first valid plan since Prepare
  bool keeping_ = false;         // plans are kept (a sweep after the first)
  bool keepingStopped_ = false;  // they were, and did not pay
  int keepingSweeps_ = 0;        // sweeps that kept plans, since Prepare
  int takenInSweep_ = 0;         // kept plans taken up in this sweep
  int keptInSweep_ = 0;          // plans kept in this sweep
  // planRowBits_/planColumnBits_: the pattern grown by the plan's fill-in.
  std::vector<Word> planRowBits_;
  std::vector<Word> planColumnBits_;
  std::vector<Word> heldBits_;  // scratch
  // Lane storage: the held entries, by compact_[index into a_], each as
  // kLanes real parts then kLanes imaginary parts.
  void ListLanes(bool extend, int from);
  void ListLaneOps(int from);
  TLaneSweep Sweep();
  static int LaneRule(const TLaneSweep& sweep, const double* scale, int k, int lane, void* self);
  std::vector<int> compact_;         // dim·dim; -1 where no lane entry
  // A new numbering of the lane entries renumbers the pattern's entries
  // (an extended one numbers only fill-in); LoadLanes lists the load's
  // lane entries once per numbering.
  unsigned numberings_ = 0;
  unsigned loadListed_ = ~0u;
  const int* loadSparseAt_ = nullptr;
  std::vector<int> loadEntries_;
  std::vector<int> laneAt_;          // per lane entry: its index into a_
  CacheLineVector<double> lanes_;
  CacheLineVector<double> laneNorms_;    // per column, kLanes
  CacheLineVector<double> laneX_;        // per unknown, kLanes real then imaginary
  std::vector<int> laneFresh_;       // dim·dim, scratch of ListLaneOps
  int laneOpMark_ = 0;
  // The right-hand sides whose forward pass the last replay ran (null:
  // none; a substitution takes it over).
  const double* laneForward_ = nullptr;
  std::array<int, kLanes> laneFailColumn_{};  // per lane, as TLaneSweep has it
  std::array<int, kLanes> laneFailPivot_{};
  std::vector<int> swappedOrder_;               // scratch, dim
  int decompositions_ = 0;
  int replays_ = 0;
  int swaps_ = 0;
  int reusedPlans_ = 0;
  int swapColumn_ = 0;
  bool lanesKept_ = false;
};

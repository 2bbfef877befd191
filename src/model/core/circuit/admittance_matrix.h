#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "complex.h"
#include "lane_assembly.h"
#include "sparse_lu.h"
#include "stamp_table.h"

class TRandom;

// One component's stamp in one sub-circuit.
struct TStampCall {
  StampFn stamp = nullptr;
  TStampSite site;
  // A plain admittance (see TStampKind) is applied by its two slots.
  bool plainAdmittance = false;
  int slotA = 0;
  int slotB = 0;
};

// The roads a grid point takes through the solver, and what sends it down
// each (solve_network.cpp asks; the sweep's points come in rising order):
//   1. Dense (SetDenseOnly): CroutDecompose over the whole matrix, the
//      reference; every point.
//   2. Sweep start (SolveSweepStart): the first point of every sweep drops
//      the recorded plan and runs the full method, so a sweep's numbers
//      depend on its own points alone (not with SetExactPivots, which keeps
//      the plan since every road then gives the full method's bits).
//   3. Lanes (SolveLanes, from TGenFilter::SolveNetwork without a level
//      sweep): eight points assembled side by side replay the recorded plan
//      together; a lane whose pivot changed tries the plan with that pivot
//      swapped in, and a kept plan of that order (TrySwappedPlans), then
//      runs the full method, which records for the lanes after it
//      (SolveByFullMethod); a lane singular or not finite, or every lane
//      while the replay waits (4.), takes the point road.
//   4. Point road, replay (SolveSparse): one point replays the recorded plan
//      while each pivot holds within kPivotTolerance of the rule's.
//   5. Point road, full method: where the replay did not hold, where it
//      waits (a plan that failed at once makes the next replay wait 1, 2,
//      4 ... kMaxReplayWait points: ReplayWaitAfter), with SetReplay(false),
//      and where no plan was recorded; it records anew.
// Every road refines a point whose residual shows lost digits the same way
// (kRefineAbove). A replay gives the full method's bits where its pivots are
// the rule's, and differs by rounding where it kept one within the tolerance.
//
// The system of one generator sub-circuit. Unknowns 1..nodeCount are its
// nodes' voltages in rising node number, nodeCount + 1..n its extra
// unknowns in stamping order (pass, then list order). Every array is sized
// when the sub-circuit is made; Solve only refills and solves.
class TAdmittanceMatrix {
 public:
  // nodes: the sub-circuit's global node numbers, ascending; calls: its
  // stamped components per pass (index StampPass) in list order, their rows
  // filled in; firstExtra: the result index of its first extra unknown.
  TAdmittanceMatrix(std::vector<int> nodes, int extraCount, int firstExtra,
                    std::array<std::vector<TStampCall>, kPassLast + 1> calls);

  // Fills the system for grid index i (jitter from rng), solves it and
  // copies the solution into result. True (and nothing copied) when the
  // system is singular or any entry or solution value is not finite.
  bool Solve(int freqIndex, TRandom& rng, TComplex* result);

  // Several grid indices at once: DrawLanes takes the first `lanes` lanes
  // (of kLanes) for the grid indices freqIndex[lane] and draws each lane's
  // jitter from its own state of the generator, as Solve would;
  // SolveLanes assembles and solves them; CommitLane then answers and
  // copies out as Solve would have for that lane's index.
  static constexpr int kLanes = TSparseLU::kLanes;
  // The draws each point takes from the generator.
  int JitterDraws() const { return n_ + 1; }
  // laneStates: each lane's generator state (all kLanes set), left
  // stepped past the lane's draws.
  void DrawLanes(int lanes, const int* freqIndex, std::uint32_t* laneStates);
  void SolveLanes(int lanes);
  bool CommitLane(int lane, TComplex* result) const;
  // A lane's answer one unknown at a time, where a reader needs only a
  // few: whether the lane is singular (CommitLane copies nothing then),
  // and unknown k (1..n) as CommitLane copies it to result[ResultIndex(k)].
  bool LaneSingular(int lane) const { return laneSingular_[lane]; }
  TComplex LaneUnknown(int lane, int k) const {
    if ((inPlace_ >> lane) & 1u) return sparse_.LaneSolution(lane, k);
    return laneB_[static_cast<std::size_t>(lane) * dim_ + k];
  }
  int ResultIndex(int k) const { return k <= nodeCount() ? nodes_[k - 1] : firstExtra_ + k - nodeCount() - 1; }

  // The node is one of the sub-circuit's (ground is not).
  bool HasNode(int node) const;

  const std::vector<int>& nodes() const { return nodes_; }
  int nodeCount() const { return static_cast<int>(nodes_.size()); }
  int nUnknowns() const { return n_; }
  int firstExtra() const { return firstExtra_; }

  // Solve with the dense algorithm over the whole matrix instead (the
  // reference the sparse one must match bit for bit).
  void SetDenseOnly(bool on);
  // Let the sparse path replay the elimination recorded at an earlier
  // point (the default), or run the full method at every point.
  void SetReplay(bool on) { replay_ = on; }
  // Replays keep a recorded pivot only where the rule picks it, so that
  // every road gives the bits of the full method (for comparisons).
  // Otherwise (the default) a recorded pivot holds while it is at least
  // kPivotTolerance of the largest candidate (TSparseLU::SetPivotTolerance),
  // and the first point of a sweep runs the full method: it fixes the
  // order the sweep starts from, so that a sweep gives the same numbers
  // whatever came before.
  void SetExactPivots(bool on);
  static constexpr double kPivotTolerance = 0.01;
  const TSparseLU& sparseLU() const { return sparse_; }

  // In a sub-circuit with parts of kFirstRefinedPass on (drivers, horns,
  // transformers, op-amps, signal blocks), a solved point whose residual
  // in some row exceeds kRefineAbove times that row's |A|·|x| + |b| (each
  // modulus as |Re| + |Im|) takes one step of refinement: an unknown far
  // below the others that the elimination left with few correct digits is
  // restored (admittance_refinement.cpp).
  static constexpr double kRefineAbove = 1e-12;
  // A solution is sound while every unknown stays below kSoundLimit times
  // the source level's scale (SourceLevelScale): the limit follows the
  // level, so that whether a network solves does not depend on it.
  static constexpr double kSoundLimit = 1e20;
  void SetLevelScale(double scale) { soundLimit_ = kSoundLimit * scale; }

  // Points refined so far (for tests).
  int refinements() const { return refinements_; }
  // The last lanes were assembled into the sparse system's lane entries
  // rather than into slots the load copies (for tests).
  bool lanesAssembledInEntries() const { return assembledInEntries_; }

  // The replay's back-off: after a replay that failed at once, the next
  // waits for 1, 2, 4 ... kMaxReplayWait points, each wait twice the last;
  // a replay that held starts the count again (0: no wait).
  static constexpr int kMaxReplayWait = 32;
  static constexpr int ReplayWaitAfter(int lastWait, bool held) {
    if (held) return 0;
    return lastWait == 0 ? 1 : (2 * lastWait < kMaxReplayWait ? 2 * lastWait : kMaxReplayWait);
  }

  // The assembled entry (r, c) of the last Solve before decomposition, for
  // tests; 0 where nothing is stored.
  TComplex Entry(int r, int c) const;

 private:
  void DrawJitter(TRandom& rng, double* draws) const;
  void Assemble(int freqIndex);
  void AssembleLanes(int lanes);
  void RefreshPairLaws();
  bool AssemblesInEntries();
  void PlanPassOne();
  void PlanDiagonals();
  bool SolveAssembled();
  bool SolutionSound() const;
  double soundLimit_ = kSoundLimit;
  bool ResidualInaccurate(const TComplex* x);
  bool RefineSolved();
  unsigned RefineLanes(unsigned lanes);
  unsigned LoadLanes(int lanes);
  unsigned ReplayLanes(unsigned live, int from = 1);
  unsigned TrySwappedPlans(int lane, int lanes, unsigned& changed, unsigned& done);
  unsigned SolveByFullMethod(int lane, int lanes, unsigned& changed, unsigned& done);
  unsigned ReplayOpenLanes(int lanes, unsigned open);
  void TakeLane(int lane);
  void TakeOutInPlace();
  void StoreLane(int lane);
  void SolveRecorded(int lane);
  void CountReplay(bool held);
  void StartSweep();
  bool SolveSweepStart();
  void CopyOut(const TComplex* b, TComplex* result) const;
  template <class Unknown>
  void CopyOutFrom(Unknown unknown, TComplex* result) const;
  void RecordPattern();
  bool SolveDense();
  bool SolveSparse();
  bool LoadScaled();
  void LoadSparse();
  bool AllFinite() const;

  std::vector<int> nodes_;
  bool outInOneBlock_ = false;  // result indices of unknowns 1..n in one run
  int n_ = 0;
  int dim_ = 0;
  int firstExtra_ = 0;
  std::array<std::vector<TStampCall>, kPassLast + 1> calls_;

  // Assembled system: one slot per entry that any stamp writes, plus the
  // diagonal; row 0 goes to the scrap slot 0.
  std::vector<char> marks_;       // dim·dim: a stamp writes (r, c)
  std::vector<int> slotOf_;       // dim·dim; unwritten entries go to the scrap slot
  std::vector<TComplex> values_;
  std::vector<int> slotRow_;      // per slot
  std::vector<int> slotColumn_;
  std::vector<int> diagSlot_;     // per row 0..n
  std::vector<int> completionBegin_;  // per node row, into completion_
  std::vector<int> completion_;   // pass-1 entries each node diagonal sums
  std::vector<int> matrixSlots_;  // slots of rows and columns 1..n
  std::vector<std::vector<int>> rowColumns_;  // per row: its columns 1..n
  std::vector<int> rowSlotBegin_;  // per row, into rowSlots_
  std::vector<int> rowSlots_;      // slots of columns 1..n, row by row
  std::vector<int> rowSparseAt_;   // per rowSlots_ entry: its index in sparse_
  std::vector<int> rowSlotColumn_;  // per rowSlots_ entry: its column
  std::vector<TComplex> rhs_;
  std::vector<int> rhsRows_;       // the rows whose right-hand side a stamp sets

  // Solving.
  TSparseLU sparse_;
  std::vector<double> scale_;     // per row
  std::vector<double> norms_;     // 1/|pivot|² per column, dense path
  std::vector<TComplex> dense_;
  std::vector<int> pivots_;
  std::vector<TComplex> b_;
  std::vector<TComplex> residual_;    // by row, for the refinement
  std::vector<TComplex> correction_;  // by unknown
  int refinements_ = 0;
  bool testResidual_ = false;
  bool denseOnly_ = false;
  bool replay_ = true;
  bool exactPivots_ = false;
  static constexpr int kSwapTries = 2;  // swapped plans tried per lane
  int replayWait_ = 0;     // points left before the next replay
  int replayBackoff_ = 0;  // the last wait; 0 after a replay that held

  // Lanes: the slot values and right-hand sides side by side (each
  // kLanes real parts, then kLanes imaginary parts); per lane its solution
  // (dim) and whether it was singular; the row scales by row, then lane.
  CacheLineVector<double> laneSlots_;  // per slot 2·kLanes (TLaneLoad)
  // Where the lanes' assembly writes each slot: its place in laneSlots_,
  // or, where the lanes will replay, a matrix entry's place among the
  // sparse system's lane entries (the others' in laneSlots_), so that the
  // load copies nothing. A road that needs one lane's system then
  // assembles it alone (TakeLane), and one that loads the lanes after a
  // replay assembles them again.
  std::vector<double*> bufferTargets_;
  std::vector<double*> entryTargets_;
  std::pair<unsigned, const double*> entryPlaces_{~0u, nullptr};
  bool entryTargetsValid_ = false;
  bool assembledInEntries_ = false;
  bool entriesFresh_ = false;  // and no replay has changed them since
  CacheLineVector<double> laneRhs_;    // per row 2·kLanes (TLaneLoad)
  CacheLineVector<double> laneScale_;
  CacheLineVector<double> laneResidual_;  // per row 2·kLanes, as laneRhs_
  CacheLineVector<double> laneXSize_;     // per unknown kLanes
  std::vector<TComplex> laneB_;
  // The diagonals' jitter draws: per row (Solve), and per row, then lane.
  std::vector<double> jitterDraws_;
  CacheLineVector<double> laneJitterDraws_;
  // Pass 1 as the lanes take it: runs of plain admittances
  // (plain_[plainEnd of the step before .. plainEnd)), each followed by
  // the call of another kind (or none, at the end).
  struct TPassOneStep {
    int plainEnd = 0;
    const TStampCall* call = nullptr;
  };
  std::vector<TLanePlain> plain_;
  std::vector<TPassOneStep> passOne_;
  // Where pass 1 is plain admittances alone, each pair of rows' sum is
  // taken in one go: responses pairResponses_[pair.begin .. pair.end).
  std::vector<TLanePairSum> pairSums_;
  std::vector<TLaneResponse> pairResponses_;
  std::vector<const TAdmittanceLaw*> pairLaws_;  // per response, its part's law (or null)
  std::uint64_t lawChangesSeen_ = 0;              // admittanceLawChanges when they were copied
  std::vector<char> laterRows_;    // per row: a stamp after pass 1 writes it
  std::vector<int> jitterRows_;    // the diagonals StartLaneAssembly sets
  std::vector<int> pairLoadRows_;  // the rows the pairs do not load
  CacheLineVector<double> laneCheck_;  // TLaneAssembly::check
  std::vector<int> emptySlots_;  // the slots the lanes' assembly empties first
  std::array<int, kLanes> laneIndex_{};
  std::array<bool, kLanes> laneSingular_{};
  // Lanes whose answer the sparse system's lane solution still holds
  // (CommitLane reads it there; the others from laneB_).
  unsigned inPlace_ = 0;
};

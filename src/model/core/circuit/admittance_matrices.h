#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "admittance_matrix.h"
#include "complex.h"
#include "core/support/random.h"
#include "stamp_table.h"

class TCompNode;
class TComponentArray;

// What the solver met since the matrices were made.
struct TSolverStatus {
  bool singular = false;        // some Solve found a singular sub-circuit
  int firstSingularIndex = -1;  // the first grid index that did, -1 for none
  int subCircuitsDropped = 0;   // generator circuits beyond the 10th: not built, not solved
  int connectionFaults = 0;     // faults the netlist found (TCompNode::Faults lists them)
  bool droppedTold = false;     // the user was told of the dropped ones
};

// The design's nodal solver: one TAdmittanceMatrix per generator
// sub-circuit and the result vector they share. Made anew by every
// TGenFilter::RebuildNetwork, after the netlist build and the enclosure
// links; everything is sized here, so Solve allocates nothing.
//
// Sub-circuits: the generators of CL_GENERATORS in order; one whose pin-1
// node is ground or already in an earlier sub-circuit starts nothing, any
// other starts a sub-circuit of every node reachable from its pin-1 node
// through component pins, never through ground (so circuits that share only
// ground are solved apart). At most 10 are built.
//
// Result vector (result(), resultSize() entries, zero at creation):
//   [0]                 ground, always 0;
//   [1 .. maxNode]      node voltages by node number; a node no sub-circuit
//                       holds stays 0;
//   [maxNode + 1 ...]   the extra unknowns, sub-circuit after sub-circuit,
//                       each block in stamping order (StampPass: generators,
//                       then the Thiele/Small drivers' and horns' couplings,
//                       then transformers and op-amps, then signal blocks,
//                       each in list order).
// Extra unknowns: one for 25, 40, 41, 42..46, 60..63, 80, 86, 130; two for
// 27 (the kind's TStampKind::extraRows). An
// output current u is the current flowing from the driven node into the
// block, so the block sees Z = -V/u. currentIndex is set (once, here) for
// the generator, op-amp, gain, delay, summers and the response blocks of
// solved sub-circuits; an op-amp with pin 1 on ground and a block outside
// every sub-circuit get 0, which reads ground's 0.
//
// Solving at grid index i: the components' per-point data (admittance,
// responses, gain, turns, source voltage) must be computed before.
class TAdmittanceMatrices {
 public:
  static constexpr int kMaxSubCircuits = 10;
  static constexpr std::uint32_t kJitterSeed = 1;

  TAdmittanceMatrices(const TCompNode& nodes, TComponentArray& components,
                      const TStampTable& table = StampTable());
  TAdmittanceMatrices(const TAdmittanceMatrices&) = delete;
  TAdmittanceMatrices& operator=(const TAdmittanceMatrices&) = delete;

  // Solves every sub-circuit at grid index i, or with node != 0 only the
  // sub-circuits holding that node (none for a node no sub-circuit holds:
  // nothing happens and the answer is false). True when one of them is
  // singular or produced a value that is not finite: that sub-circuit's
  // part of the result vector keeps what it held, and the status records
  // the index. The others are solved and copied out all the same.
  bool Solve(int freqIndex, int node = 0);

  // Grid indices first, first + step, … (lanes of them, 1..kLanes) solved
  // at once, with the jitter drawn in the order Solve draws it; then
  // CommitLane(k, node) answers and fills the result vector for lane k as
  // Solve(first + k·step, node) would have, lane after lane in order.
  static constexpr int kLanes = TAdmittanceMatrix::kLanes;
  void SolveLanes(int first, int step, int lanes, int node = 0);
  bool CommitLane(int lane, int node = 0);
  // CommitLane for a reader of the result indices reads[0 .. readCount)
  // alone (others, and ground, are passed over): SetLaneReads names them
  // once per sweep, and CommitLaneReads copies only them out for each
  // lane. Each sub-circuit's last lane answered is copied out whole
  // before the lanes are solved again or at FinishLanes, so the result
  // vector then holds what CommitLane would have left in it.
  void SetLaneReads(int node, const int* reads, int readCount);
  bool CommitLaneReads(int lane);
  void FinishLanes();

  // The shared result vector; see above.
  const TComplex* result() const { return result_.data(); }
  int resultSize() const { return static_cast<int>(result_.size()); }

  // Sub-circuits built (0..10) and each one's matrix.
  int count() const { return static_cast<int>(matrices_.size()); }
  TAdmittanceMatrix& matrix(int s) { return *matrices_[s]; }
  const TAdmittanceMatrix& matrix(int s) const { return *matrices_[s]; }
  // The sub-circuit holding a node, -1 for ground or a node none holds.
  int SubCircuitOf(int node) const;

  const TSolverStatus& status() const { return status_; }
  // True once per set of matrices when generator circuits were dropped: the
  // user is told once per netlist, not at every simulation.
  bool TellDroppedOnce();

  // The jitter generator restarts from its seed (kJitterSeed unless a test
  // chooses another) at grid index 0, the first point of every sweep: a
  // sweep's numbers depend on its own points alone, so recomputing, an
  // undo and a recall give the very same bits.
  void SetSeed(std::uint32_t seed) {
    seed_ = seed;
    rng_.Seed(seed);
  }
  // Every sub-circuit solves densely (the reference method).
  void SetDenseOnly(bool on);
  // Every sub-circuit runs the full sparse method at every point instead of
  // replaying a recorded elimination (for comparison: with SetExactPivots
  // the replays give the same bits, otherwise they differ by rounding).
  void SetReplay(bool on);
  // Replays keep a recorded pivot only where the full method would pick it
  // (TAdmittanceMatrix::SetExactPivots): every road gives its bits.
  void SetExactPivots(bool on);
  // The source level's scale (SourceLevelScale) every sub-circuit's bound
  // of a sound solution follows.
  void SetLevelScale(double scale);
  double levelScale() const { return levelScale_; }

 private:
  void FindSubCircuits(const TComponentArray& components, int maxNode,
                       std::vector<std::vector<int>>& lists);

  std::vector<std::unique_ptr<TAdmittanceMatrix>> matrices_;
  std::vector<int> subOf_;  // node -> sub-circuit, -1 none
  std::vector<TComplex> result_;
  // Per result index, the sub-circuit and unknown that answer it (-1: none).
  std::vector<std::pair<int, int>> unknownOf_;
  // Per sub-circuit, the lane CommitLaneReads answered last (-1: none).
  std::vector<int> pendingLane_;
  // The reads SetLaneReads named, each with the sub-circuit and unknown
  // that answer it (ground, duplicates and indices outside the node's
  // sub-circuit left out), and the node it was asked for.
  struct TLaneRead {
    int index;
    int subCircuit;
    int unknown;
  };
  std::vector<TLaneRead> laneReads_;
  int laneReadsNode_ = 0;
  std::uint32_t seed_ = kJitterSeed;
  TRandom rng_{kJitterSeed};
  TSolverStatus status_;
  std::array<int, kLanes> laneIndex_{};
  double levelScale_ = 1;
};

#include "admittance_matrix.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <utility>

#include "complex_ops.h"
#include "crout_lu.h"
#include "core/support/random.h"

TAdmittanceMatrix::TAdmittanceMatrix(std::vector<int> nodes, int extraCount, int firstExtra,
                                     std::array<std::vector<TStampCall>, kPassLast + 1> calls)
    : nodes_(std::move(nodes)),
      n_(static_cast<int>(nodes_.size()) + extraCount),
      dim_(n_ + 1),
      firstExtra_(firstExtra),
      calls_(std::move(calls)) {
  RecordPattern();
  rhs_.assign(dim_, TComplex());
  b_.assign(dim_, TComplex());
  residual_.assign(dim_, TComplex());
  correction_.assign(dim_, TComplex());
  laneResidual_.assign(static_cast<std::size_t>(dim_) * 2 * kLanes, 0.0);
  laneXSize_.assign(static_cast<std::size_t>(dim_) * kLanes, 0.0);
  laneSlots_.assign(values_.size() * 2 * kLanes, 0.0);
  bufferTargets_.reserve(values_.size());
  for (std::size_t slot = 0; slot < values_.size(); ++slot) bufferTargets_.push_back(&laneSlots_[slot * 2 * kLanes]);
  entryTargets_ = bufferTargets_;
  laneRhs_.assign(static_cast<std::size_t>(dim_) * 2 * kLanes, 0.0);
  jitterDraws_.assign(dim_, 0.0);
  laneJitterDraws_.assign(static_cast<std::size_t>(dim_) * kLanes, 0.0);
  laneScale_.assign(static_cast<std::size_t>(dim_) * kLanes, 0.0);
  laneCheck_.assign(kLanes, 0.0);
  laneB_.assign(static_cast<std::size_t>(dim_) * kLanes, TComplex());
  pivots_.assign(dim_, 0);
  scale_.assign(dim_, 0.0);
  norms_.assign(dim_, 0.0);
  sparse_.Prepare(n_, rowColumns_);
  sparse_.SetPivotTolerance(kPivotTolerance);
  for (int r = 1; r <= n_; ++r) {
    for (int c : rowColumns_[r]) rowSparseAt_.push_back(sparse_.At(r, c));
  }
  for (TStampCall& call : calls_[kPassAdmittance]) {
    if (!call.plainAdmittance) continue;
    const TStampSite& site = call.site;
    const bool bridged = site.node[1] == site.node[2];
    call.slotA = bridged ? -1 : slotOf_[site.row[1] * dim_ + site.row[2]];
    call.slotB = bridged ? -1 : slotOf_[site.row[2] * dim_ + site.row[1]];
  }
  PlanPassOne();
  outInOneBlock_ = true;
  for (int k = 1; k < nodeCount(); ++k) outInOneBlock_ = outInOneBlock_ && nodes_[k] == nodes_[0] + k;
  if (nodeCount() > 0 && extraCount > 0) outInOneBlock_ = outInOneBlock_ && firstExtra_ == nodes_[0] + nodeCount();
  testResidual_ = false;
  for (int pass = kFirstRefinedPass; pass <= kPassLast; ++pass) testResidual_ = testResidual_ || !calls_[pass].empty();
}

// A plain admittance that writes nothing (bridged, or without a response:
// v + -0 is v) is left out of its run.
void TAdmittanceMatrix::PlanPassOne() {
  plain_.clear();
  passOne_.clear();
  for (const TStampCall& call : calls_[kPassAdmittance]) {
    if (!call.plainAdmittance) {
      passOne_.push_back({static_cast<int>(plain_.size()), &call});
    } else if (call.slotA >= 0 && call.site.response) {
      plain_.push_back({call.site.response, call.slotA, call.slotB});
    }
  }
  passOne_.push_back({static_cast<int>(plain_.size()), nullptr});

  // A slot of a plain admittance takes only the admittances between the
  // same two rows, each the same -y into both slots of the pair.
  pairSums_.clear();
  pairResponses_.clear();
  pairLaws_.clear();
  lawChangesSeen_ = 0;
  std::vector<char> setWhole(values_.size(), 0);
  for (int k = 1; k <= n_; ++k) setWhole[diagSlot_[k]] = 1;
  if (passOne_.size() == 1) {
    // Every call is a plain admittance here, those of plain_ in its order.
    std::map<std::pair<int, int>, std::vector<const TStampSite*>> pairs;
    for (const TStampCall& call : calls_[kPassAdmittance]) {
      if (call.slotA < 0 || !call.site.response) continue;
      pairs[std::minmax(call.slotA, call.slotB)].push_back(&call.site);
    }
    // The pairs in rising slots: a node diagonal meets its pairs in the
    // order its completion lists them (ground, the rows before, the rows
    // after), and one whose slots stay empty subtracts 0, which changes
    // nothing.
    auto diagonalOf = [&](int row) { return row >= 1 && row <= nodeCount() ? diagSlot_[row] : -1; };
    for (const auto& [slots, sites] : pairs) {
      const int begin = static_cast<int>(pairResponses_.size());
      for (const TStampSite* site : sites) {
        pairResponses_.push_back({site->response, TAdmittanceLaw()});
        pairLaws_.push_back(site->law);
      }
      // slots.second is never the scrap slot: its row and column are the pair's rows.
      const int row = slotRow_[slots.second], column = slotColumn_[slots.second];
      pairSums_.push_back({slots.first, slots.second, begin, static_cast<int>(pairResponses_.size()),
                           diagonalOf(row), diagonalOf(column), row, column, slots.first == 0 ? kPairToGround : 0u});
      setWhole[slots.first] = setWhole[slots.second] = 1;
    }
  }
  PlanDiagonals();
  emptySlots_.clear();
  for (std::size_t s = 0; s < values_.size(); ++s) {
    if (!setWhole[s]) emptySlots_.push_back(static_cast<int>(s));
  }
}

// Where pass 1 is pair sums alone, the first pair of each node diagonal
// starts it from its jitter, and the last loads its row where no later
// stamp writes that row: its entries are complete there, and in the cache.
void TAdmittanceMatrix::PlanDiagonals() {
  std::vector<int> first(dim_, -1), last(dim_, -1);
  const int pairs = static_cast<int>(pairSums_.size());
  for (int i = 0; i < pairs; ++i) {
    const TLanePairSum& pair = pairSums_[i];
    for (const int row : {pair.diagonal >= 0 ? pair.diagonalRow : -1,
                          pair.mirrorDiagonal >= 0 ? pair.mirrorDiagonalRow : -1}) {
      if (row < 0) continue;
      if (first[row] < 0) first[row] = i;
      last[row] = i;
    }
  }
  for (int i = 0; i < pairs; ++i) {
    TLanePairSum& pair = pairSums_[i];
    if (pair.diagonal >= 0) {
      if (first[pair.diagonalRow] == i) pair.flags |= kPairStartsDiagonal;
      if (last[pair.diagonalRow] == i && !laterRows_[pair.diagonalRow]) pair.flags |= kPairLoadsDiagonalRow;
    }
    if (pair.mirrorDiagonal >= 0) {
      if (first[pair.mirrorDiagonalRow] == i) pair.flags |= kPairStartsMirrorDiagonal;
      if (last[pair.mirrorDiagonalRow] == i && !laterRows_[pair.mirrorDiagonalRow]) {
        pair.flags |= kPairLoadsMirrorDiagonalRow;
      }
    }
  }
  jitterRows_.clear();
  pairLoadRows_.clear();
  jitterRows_.reserve(static_cast<std::size_t>(n_));
  pairLoadRows_.reserve(static_cast<std::size_t>(n_));
  for (int r = 1; r <= n_; ++r) {
    if (first[r] < 0) jitterRows_.push_back(r);
    if (first[r] < 0 || laterRows_[r]) pairLoadRows_.push_back(r);
  }
}

// Runs every stamp once in recording mode to learn which entries can ever
// be non-zero, and gives each a slot. Pass 1 is recorded on its own: the
// diagonal completion sums only what pass 1 wrote.
void TAdmittanceMatrix::RecordPattern() {
  const int dim = dim_;
  marks_.assign(static_cast<std::size_t>(dim) * dim, 0);
  for (int k = 0; k < dim; ++k) marks_[k * dim + k] = 1;
  std::vector<char> rhsMarks(dim, 0);
  TStampWriter recorder(marks_, dim, &rhsMarks);
  for (const TStampCall& call : calls_[kPassAdmittance]) call.stamp(recorder, call.site, 0);
  std::vector<char> passOne = marks_;
  // The later passes apart as well: the rows they write, right-hand sides
  // included.
  std::vector<char> later(static_cast<std::size_t>(dim) * dim, 0);
  TStampWriter laterRecorder(later, dim, &rhsMarks);
  for (int pass = kPassSource; pass <= kPassLast; ++pass) {
    for (const TStampCall& call : calls_[pass]) call.stamp(laterRecorder, call.site, 0);
  }
  laterRows_.assign(dim, 0);
  for (int r = 0; r < dim; ++r) {
    laterRows_[r] = rhsMarks[r];
    for (int c = 0; c < dim; ++c) {
      marks_[r * dim + c] |= later[r * dim + c];
      laterRows_[r] |= later[r * dim + c];
    }
  }

  // Each list below is made in the room it ends with: per row, the marked
  // columns past 0 (rowColumns_) and column 0.
  std::vector<int> rowMarks(dim, 0);
  std::size_t marked = 0, markedInColumn0 = 0;
  for (int r = 1; r < dim; ++r) {
    for (int c = 1; c < dim; ++c) rowMarks[r] += marks_[r * dim + c] != 0;
    marked += static_cast<std::size_t>(rowMarks[r]);
    markedInColumn0 += marks_[r * dim] != 0;
  }
  slotOf_.assign(static_cast<std::size_t>(dim) * dim, 0);
  slotRow_.reserve(marked + markedInColumn0 + 1);
  slotColumn_.reserve(marked + markedInColumn0 + 1);
  slotRow_.assign(1, 0);
  slotColumn_.assign(1, 0);
  for (int r = 1; r < dim; ++r) {
    for (int c = 0; c < dim; ++c) {
      if (!marks_[r * dim + c]) continue;
      slotOf_[r * dim + c] = static_cast<int>(slotRow_.size());
      slotRow_.push_back(r);
      slotColumn_.push_back(c);
    }
  }
  values_.assign(slotRow_.size(), TComplex());
  rhsRows_.clear();
  rhsRows_.reserve(dim);
  for (int r = 1; r < dim; ++r) {
    if (rhsMarks[r]) rhsRows_.push_back(r);
  }
  diagSlot_.assign(dim, 0);
  for (int k = 1; k < dim; ++k) diagSlot_[k] = slotOf_[k * dim + k];

  // Node diagonal j subtracts (j, u) for u < j, column 0 included, then
  // (c, j) for j < c <= nodeCount, as written by pass 1.
  const int nodeRows = nodeCount();
  completionBegin_.assign(nodeRows + 2, 0);
  completion_.clear();
  for (int j = 1; j <= nodeRows; ++j) {
    completionBegin_[j] = static_cast<int>(completion_.size());
    for (int u = 0; u < j; ++u) {
      if (passOne[j * dim + u]) completion_.push_back(slotOf_[j * dim + u]);
    }
    for (int c = j + 1; c <= nodeRows; ++c) {
      if (passOne[c * dim + j]) completion_.push_back(slotOf_[c * dim + j]);
    }
  }
  completionBegin_[nodeRows + 1] = static_cast<int>(completion_.size());

  matrixSlots_.clear();
  matrixSlots_.reserve(marked);
  rowColumns_.assign(dim, {});
  for (int r = 1; r < dim; ++r) rowColumns_[r].reserve(static_cast<std::size_t>(rowMarks[r]));
  rowSlotBegin_.assign(dim + 1, 0);
  rowSlots_.clear();
  rowSlots_.reserve(marked);
  rowSlotColumn_.clear();
  rowSlotColumn_.reserve(marked);
  for (int s = 1; s < static_cast<int>(slotRow_.size()); ++s) {
    if (slotColumn_[s] == 0) continue;
    matrixSlots_.push_back(s);
    rowColumns_[slotRow_[s]].push_back(slotColumn_[s]);
  }
  for (int r = 1; r < dim; ++r) {
    rowSlotBegin_[r] = static_cast<int>(rowSlots_.size());
    for (int c : rowColumns_[r]) {
      rowSlots_.push_back(slotOf_[r * dim + c]);
      rowSlotColumn_.push_back(c);
    }
  }
  rowSlotBegin_[dim] = static_cast<int>(rowSlots_.size());
}

bool TAdmittanceMatrix::HasNode(int node) const {
  return node != 0 && std::binary_search(nodes_.begin(), nodes_.end(), node);
}

TComplex TAdmittanceMatrix::Entry(int r, int c) const {
  if (r < 1 || r >= dim_ || c < 0 || c >= dim_ || !marks_[r * dim_ + c]) return {};
  return values_[slotOf_[r * dim_ + c]];
}

// The jitter draws of one point's diagonals, draws[1..n]: every point
// draws n + 1 numbers, the first unused.
void TAdmittanceMatrix::DrawJitter(TRandom& rng, double* draws) const {
  rng.NextEach(n_ + 1, [&](int k, int draw) {
    if (k > 0) draws[k] = draw;
  });
}

// Assembles the system of grid index freqIndex into values_ and rhs_.
void TAdmittanceMatrix::Assemble(int freqIndex) {
  std::fill(values_.begin(), values_.end(), TComplex());
  for (int k = 1; k <= n_; ++k) {
    values_[diagSlot_[k]] = TComplex((jitterDraws_[k] / kJitterDrawRange - 0.5) * kJitterScale, 0.0);
  }
  std::fill(rhs_.begin(), rhs_.end(), TComplex());
  TStampWriter writer(reinterpret_cast<double*>(values_.data()), slotOf_.data(), dim_,
                      reinterpret_cast<double*>(rhs_.data()));
  for (const TStampCall& call : calls_[kPassAdmittance]) {
    if (!call.plainAdmittance) {
      call.stamp(writer, call.site, freqIndex);
    } else if (call.slotA >= 0) {
      // What the stamp writes, in its order.
      const TComplex y = call.site.response ? call.site.response[freqIndex] : TComplex();
      values_[call.slotA] += -y;
      values_[call.slotB] += -y;
    }
  }
  for (int j = 1; j <= nodeCount(); ++j) {
    TComplex& diagonal = values_[diagSlot_[j]];
    for (int e = completionBegin_[j]; e < completionBegin_[j + 1]; ++e) diagonal -= values_[completion_[e]];
  }
  for (int pass = kPassSource; pass <= kPassLast; ++pass) {
    for (const TStampCall& call : calls_[pass]) call.stamp(writer, call.site, freqIndex);
  }
  values_[0] = TComplex();
}

// Whether the lanes are assembled into the sparse system's lane entries:
// where they will replay (they load then) and no residual test reads
// their assembled systems after the replay. The targets follow the lane
// entries' numbering in use; one that leaves a matrix entry without a
// place (no plan recorded yet) assembles into the slots.
bool TAdmittanceMatrix::AssemblesInEntries() {
  if (testResidual_ || denseOnly_ || !replay_ || replayWait_ > 0 || !sparse_.HasPlan()) return false;
  if (sparse_.LanePlaces() != entryPlaces_) {
    entryPlaces_ = sparse_.LanePlaces();
    entryTargetsValid_ = true;
    for (std::size_t slot = 0; slot < values_.size(); ++slot) {
      const int r = slotRow_[slot], c = slotColumn_[slot];
      if (r < 1 || c < 1) continue;
      const int at = sparse_.At(r, c);
      entryTargetsValid_ = entryTargetsValid_ && sparse_.LaneHolds(at);
      if (!entryTargetsValid_) break;
      entryTargets_[slot] = sparse_.LaneEntry(at);
    }
  }
  return entryTargetsValid_;
}

// The pairs' copies of their parts' laws, taken again after any part's
// changed.
void TAdmittanceMatrix::RefreshPairLaws() {
  const std::uint64_t changes = admittanceLawChanges.load(std::memory_order_relaxed);
  if (changes == lawChangesSeen_) return;
  for (std::size_t k = 0; k < pairLaws_.size(); ++k) {
    pairResponses_[k].law = pairLaws_[k] ? *pairLaws_[k] : TAdmittanceLaw();
  }
  lawChangesSeen_ = changes;
}

// Assembles the first `lanes` lanes side by side, each lane with the sums
// Assemble gives its grid index, in their order. The lanes past `lanes`
// take lane 0's index and are left alone afterwards.
void TAdmittanceMatrix::AssembleLanes(int lanes) {
  bool contiguous = true;
  for (int lane = 0; lane < kLanes; ++lane) {
    if (lane >= lanes) laneIndex_[lane] = laneIndex_[0];
    contiguous = contiguous && laneIndex_[lane] == laneIndex_[0] + lane;
  }
  assembledInEntries_ = AssemblesInEntries();
  entriesFresh_ = assembledInEntries_;
  TLaneAssembly assembly;
  assembly.targets = assembledInEntries_ ? entryTargets_.data() : bufferTargets_.data();
  assembly.emptySlots = emptySlots_.data();
  assembly.emptyCount = static_cast<int>(emptySlots_.size());
  assembly.freqIndex = laneIndex_.data();
  assembly.contiguous = contiguous;
  assembly.n = n_;
  assembly.nodeRows = nodeCount();
  assembly.diagSlot = diagSlot_.data();
  assembly.draws = laneJitterDraws_.data();
  assembly.jitterRows = jitterRows_.data();
  assembly.jitterCount = static_cast<int>(jitterRows_.size());
  assembly.inEntries = assembledInEntries_;
  if (assembledInEntries_ && !pairSums_.empty()) {
    assembly.rowBegin = rowSlotBegin_.data();
    assembly.rowSlots = rowSlots_.data();
    assembly.scale = laneScale_.data();
    assembly.check = laneCheck_.data();
  }
  assembly.completionBegin = completionBegin_.data();
  assembly.completion = completion_.data();
  // No stamp writes the other rows' right-hand sides: they stay 0.
  for (int r : rhsRows_) std::fill_n(laneRhs_.data() + static_cast<std::size_t>(r) * 2 * kLanes, 2 * kLanes, 0.0);
  auto stamp = [&](const TStampCall& call) {
    for (int lane = 0; lane < lanes; ++lane) {
      TStampWriter writer(assembly.targets, lane, slotOf_.data(), dim_, laneRhs_.data() + lane, 2 * kLanes, kLanes);
      call.stamp(writer, call.site, laneIndex_[lane]);
    }
  };
  StartLaneAssembly(assembly);
  if (!pairSums_.empty()) {
    // The pair sums complete the diagonals as they go.
    RefreshPairLaws();
    SumPlainLanes(assembly, pairSums_.data(), pairSums_.data() + pairSums_.size(), pairResponses_.data());
  } else {
    int plainBegin = 0;
    for (const TPassOneStep& step : passOne_) {
      AddPlainLanes(assembly, plain_.data() + plainBegin, plain_.data() + step.plainEnd);
      plainBegin = step.plainEnd;
      if (step.call) stamp(*step.call);
    }
    CompleteLaneDiagonals(assembly);
  }
  for (int pass = kPassSource; pass <= kPassLast; ++pass) {
    for (const TStampCall& call : calls_[pass]) stamp(call);
  }
  std::fill_n(laneSlots_.data(), 2 * kLanes, 0.0);
}

// x - x is 0 for every finite x and NaN otherwise, so one sum tells.
bool TAdmittanceMatrix::AllFinite() const {
  double acc = 0.0;
  for (int s : matrixSlots_) {
    const TComplex v = values_[s];
    acc += (v.real() - v.real()) + (v.imag() - v.imag());
  }
  for (int r = 1; r <= n_; ++r) acc += (rhs_[r].real() - rhs_[r].real()) + (rhs_[r].imag() - rhs_[r].imag());
  return acc == 0.0;
}

bool TAdmittanceMatrix::Solve(int freqIndex, TRandom& rng, TComplex* result) {
  if (freqIndex == 0) StartSweep();
  DrawJitter(rng, jitterDraws_.data());
  Assemble(freqIndex);
  if (freqIndex == 0 ? SolveSweepStart() : SolveAssembled()) return true;
  CopyOut(b_.data(), result);
  return false;
}

void TAdmittanceMatrix::SetExactPivots(bool on) {
  exactPivots_ = on;
  sparse_.SetPivotTolerance(on ? 1.0 : kPivotTolerance);
}

// A sweep starts afresh: what the last one met tells nothing of this one.
void TAdmittanceMatrix::StartSweep() {
  sparse_.StartSweep();
  replayWait_ = 0;
  replayBackoff_ = 0;
}

// The assembled first point of a sweep runs the full method: the order it
// leaves depends on this point alone, whatever plan was in use before (a
// point it cannot load leaves none, and the next one runs the full method).
bool TAdmittanceMatrix::SolveSweepStart() {
  if (!exactPivots_) sparse_.DropPlan();
  return SolveAssembled();
}

// Solves the assembled system into b_, refined where it is inaccurate;
// true when it is singular or a value of the solution is not sound.
bool TAdmittanceMatrix::SolveAssembled() {
  const bool singular = denseOnly_ ? !AllFinite() || SolveDense() : SolveSparse();
  if (singular || !SolutionSound()) return true;
  return RefineSolved() && !SolutionSound();
}

namespace {

// The diagonal jitter (about 1e-31) keeps a system whose equations
// contradict each other (an op-amp that must hold its inputs equal while a
// generator drives one of them and the other is grounded) regular in form:
// its solution then runs to 1e30 times the source level and beyond. No
// circuit reaches 1e20 volts, amperes or metres per second per volt of its
// source, so a solution past that is singular in truth. A value that is
// not finite fails the same test.
template <class Unknown>
bool AllSound(int n, double limit, Unknown unknown) {
  for (int k = 1; k <= n; ++k) {
    const TComplex v = unknown(k);
    if (!(std::abs(v.real()) < limit && std::abs(v.imag()) < limit)) return false;
  }
  return true;
}

}  // namespace

bool TAdmittanceMatrix::SolutionSound() const {
  return AllSound(n_, soundLimit_, [this](int k) { return b_[k]; });
}

void TAdmittanceMatrix::CopyOut(const TComplex* b, TComplex* result) const {
  CopyOutFrom([b](int k) { return b[k]; }, result);
}

// Unknown k (1..n, from unknown(k)) to its node or extra index: in one run
// where the nodes follow each other and the extras follow them.
template <class Unknown>
void TAdmittanceMatrix::CopyOutFrom(Unknown unknown, TComplex* result) const {
  const int nodeRows = nodeCount();
  if (outInOneBlock_) {
    TComplex* out = result + (nodeRows > 0 ? nodes_[0] : firstExtra_) - 1;
    for (int k = 1; k <= n_; ++k) out[k] = unknown(k);
    return;
  }
  for (int k = 0; k < nodeRows; ++k) result[nodes_[k]] = unknown(k + 1);
  for (int c = 0; c < n_ - nodeRows; ++c) result[firstExtra_ + c] = unknown(nodeRows + 1 + c);
}

void TAdmittanceMatrix::DrawLanes(int lanes, const int* freqIndex, std::uint32_t* laneStates) {
  std::copy(freqIndex, freqIndex + lanes, laneIndex_.begin());
  DrawLaneJitter(laneStates, n_, TRandom::kMultiplier, TRandom::kIncrement, laneJitterDraws_.data());
}

// The lanes replay the recorded elimination together where the point-by-
// point road would replay; a lane that is singular, not finite or whose
// replay did not hold is then solved alone, as Solve would.
void TAdmittanceMatrix::SolveLanes(int lanes) {
  inPlace_ = 0;
  const bool sweepStart = laneIndex_[0] == 0;
  if (sweepStart) StartSweep();
  AssembleLanes(lanes);
  unsigned done = 0;
  unsigned changed = 0;
  bool probing = false;
  // The sweep's first point fixes the order the others start from.
  if (sweepStart && !exactPivots_) {
    TakeLane(0);
    laneSingular_[0] = SolveSweepStart();
    StoreLane(0);
    done = 1;
  }
  if (!denseOnly_ && replay_ && replayWait_ == 0 && sparse_.HasPlan()) {
    const unsigned loaded = LoadLanes(lanes) & ~done;
    const unsigned held = loaded != 0 ? ReplayLanes(loaded) : 0;
    done |= held;
    // The lanes that did not hold met a pivot change, which the first of
    // them resolves for the ones after it. Where no lane held, that tells
    // whether the new plan lasts; if it does not either, the replay waits
    // as on the point-by-point road.
    if (held != 0) CountReplay(true);
    probing = held == 0;
    changed = loaded & ~held;
  }
  while (changed != 0) {
    const int lane = std::countr_zero(changed);
    unsigned heldAfter = TrySwappedPlans(lane, lanes, changed, done);
    if ((done >> lane) & 1u) {
      heldAfter &= ~(1u << lane);
    } else {
      heldAfter |= SolveByFullMethod(lane, lanes, changed, done);
    }
    if (probing && changed != 0) {
      probing = false;
      CountReplay(heldAfter != 0);
      // The pivots change from point to point: the rest take the point road.
      if (heldAfter == 0) break;
    }
  }
  for (int lane = 0; lane < lanes; ++lane) {
    if ((done >> lane) & 1u) continue;
    TakeLane(lane);
    laneSingular_[lane] = SolveAssembled();
    StoreLane(lane);
  }
}

// A pivot change is most often two rows trading places: the plan of the
// recorded order with the lane's new pivot swapped in is tried first, by
// every lane still open (`changed`). The lanes that held leave `changed`
// for `done`; their mask is returned.
unsigned TAdmittanceMatrix::TrySwappedPlans(int lane, int lanes, unsigned& changed, unsigned& done) {
  const unsigned bit = 1u << lane;
  unsigned heldAll = 0;
  for (int tries = 0; tries < kSwapTries && sparse_.RecordSwappedPivot(lane); ++tries) {
    // Lanes that stopped at the swapped column go on from there; any other
    // lane needs the lanes loaded anew.
    bool resumable = sparse_.LanesKeptPlaces();
    for (unsigned rest = changed; rest != 0; rest &= rest - 1) {
      resumable = resumable && sparse_.LaneStopColumn(std::countr_zero(rest)) == sparse_.SwapColumn();
    }
    // (A lane alone replayed on the point road tells no column to go on.)
    const bool alone = changed == bit;
    const unsigned held = resumable ? ReplayLanes(changed, sparse_.SwapColumn()) : ReplayOpenLanes(lanes, changed);
    heldAll |= held;
    done |= held;
    changed &= ~held;
    if ((held & bit) || alone) break;
  }
  return heldAll;
}

// The lane runs the full method, which records; the lanes after it most
// often meet the same change and replay the new plan together. The mask
// of those that held.
// LoadScaled cannot refuse here: a lane is in `changed` only when
// LoadLanes loaded it (finite, no all-zero row), and LoadScaled checks the
// same values of the same lane.
unsigned TAdmittanceMatrix::SolveByFullMethod(int lane, int lanes, unsigned& changed, unsigned& done) {
  changed &= ~(1u << lane);
  done |= 1u << lane;
  TakeLane(lane);
  LoadScaled();
  sparse_.Decompose(scale_.data());
  SolveRecorded(lane);
  const unsigned held = ReplayOpenLanes(lanes, changed);
  done |= held;
  changed &= ~held;
  return held;
}

// The recorded plan replayed by the lanes in `open`, loaded anew; one
// alone replays cheaper on the point road. The mask of those that held.
unsigned TAdmittanceMatrix::ReplayOpenLanes(int lanes, unsigned open) {
  if (open == 0 || !sparse_.HasPlan()) return 0;
  if (std::popcount(open) >= 2) return ReplayLanes(LoadLanes(lanes) & open);
  const int lane = std::countr_zero(open);
  TakeLane(lane);
  LoadScaled();
  if (!sparse_.Replay(scale_.data())) return 0;
  SolveRecorded(lane);
  return open;
}

// The replay of the loaded lanes in `live` from column `from`; those that
// held are substituted and answered. The mask of the lanes that held.
unsigned TAdmittanceMatrix::ReplayLanes(unsigned live, int from) {
  entriesFresh_ = entriesFresh_ && live == 0;
  if (live == 0) return 0;
  // The replay runs the substitution's forward pass, which writes every
  // lane: the answers the lanes hold move out first.
  TakeOutInPlace();
  const unsigned held = sparse_.ReplayLanes(live, laneScale_.data(), from, laneRhs_.data());
  if (held == 0) return 0;
  // The substitution checks the bound of SolutionSound, as for a lane
  // solved alone.
  const unsigned within = sparse_.SubstituteLanes(laneRhs_.data(), soundLimit_);
  for (unsigned rest = held; rest != 0; rest &= rest - 1) {
    const int lane = std::countr_zero(rest);
    laneSingular_[lane] = !((within >> lane) & 1u);
  }
  inPlace_ = held;
  unsigned sound = 0;
  for (unsigned rest = held; rest != 0; rest &= rest - 1) {
    const int lane = std::countr_zero(rest);
    if (!laneSingular_[lane]) sound |= 1u << lane;
  }
  for (unsigned rest = RefineLanes(sound); rest != 0; rest &= rest - 1) {
    const int lane = std::countr_zero(rest);
    const TComplex* b = &laneB_[static_cast<std::size_t>(lane) * dim_];
    laneSingular_[lane] = !AllSound(n_, soundLimit_, [b](int k) { return b[k]; });
  }
  return held;
}

// The answers still held by the lanes' solution into laneB_.
void TAdmittanceMatrix::TakeOutInPlace() {
  for (unsigned rest = inPlace_; rest != 0; rest &= rest - 1) {
    const int lane = std::countr_zero(rest);
    TComplex* b = &laneB_[static_cast<std::size_t>(lane) * dim_];
    for (int k = 1; k <= n_; ++k) b[k] = sparse_.LaneSolution(lane, k);
  }
  inPlace_ = 0;
}

// One lane's assembled system into the scalar one (assembled anew where
// the lanes were assembled into the lane entries).
void TAdmittanceMatrix::TakeLane(int lane) {
  if (assembledInEntries_) {
    for (int k = 1; k <= n_; ++k) jitterDraws_[k] = laneJitterDraws_[static_cast<std::size_t>(k) * kLanes + lane];
    Assemble(laneIndex_[lane]);
    return;
  }
  for (std::size_t s = 0; s < values_.size(); ++s) {
    const double* slot = &laneSlots_[s * 2 * kLanes];
    values_[s] = TComplex(slot[lane], slot[kLanes + lane]);
  }
  for (int r = 0; r < dim_; ++r) {
    const double* rhs = &laneRhs_[static_cast<std::size_t>(r) * 2 * kLanes];
    rhs_[r] = TComplex(rhs[lane], rhs[kLanes + lane]);
  }
}

void TAdmittanceMatrix::StoreLane(int lane) {
  std::copy(b_.begin(), b_.end(), laneB_.begin() + static_cast<std::ptrdiff_t>(lane) * dim_);
}

// A lane the scalar system decomposed or replayed: substituted and answered.
void TAdmittanceMatrix::SolveRecorded(int lane) {
  sparse_.Substitute(rhs_.data(), b_.data());
  laneSingular_[lane] = !SolutionSound() || (RefineSolved() && !SolutionSound());
  StoreLane(lane);
}

// Every road that answered the lane checked its solution already.
bool TAdmittanceMatrix::CommitLane(int lane, TComplex* result) const {
  if (laneSingular_[lane]) return true;
  if ((inPlace_ >> lane) & 1u && outInOneBlock_) {
    // Both parts of an answer in one store.
    typedef double Pair __attribute__((vector_size(2 * sizeof(double))));
    const double* x = sparse_.LaneSolutionRow(1) + lane;
    TComplex* out = result + (nodeCount() > 0 ? nodes_[0] : firstExtra_);
    const int n = n_;
    for (int k = 0; k < n; ++k, x += 2 * kLanes) {
      const Pair answer = {x[0], x[kLanes]};
      __builtin_memcpy(static_cast<void*>(out + k), &answer, sizeof answer);
    }
  } else if ((inPlace_ >> lane) & 1u)
    CopyOutFrom([&](int k) { return sparse_.LaneSolution(lane, k); }, result);
  else
    CopyOut(&laneB_[static_cast<std::size_t>(lane) * dim_], result);
  return false;
}

// LoadScaled for the first `lanes` lanes at once, into the lanes of the
// sparse system; the mask of the lanes loaded (finite and without an
// all-zero row).
unsigned TAdmittanceMatrix::LoadLanes(int lanes) {
  if (assembledInEntries_ && !(entriesFresh_ && sparse_.LanePlaces() == entryPlaces_)) AssembleLanes(lanes);
  TLaneLoad load;
  load.n = n_;
  load.inPlace = assembledInEntries_;
  if (assembledInEntries_ && !pairSums_.empty()) {
    // The pairs loaded the other rows as they completed them.
    load.rows = pairLoadRows_.data();
    load.rowCount = static_cast<int>(pairLoadRows_.size());
    load.check = laneCheck_.data();
  }
  load.rowBegin = rowSlotBegin_.data();
  load.slots = rowSlots_.data();
  load.sparseAt = rowSparseAt_.data();
  load.values = laneSlots_.data();
  load.rhs = laneRhs_.data();
  load.scale = laneScale_.data();
  return sparse_.LoadLanes(load) & ((1u << lanes) - 1);
}

// A replay that held resets the backoff; one that failed makes the next
// replay wait twice as long as the last (up to kMaxReplayWait).
void TAdmittanceMatrix::CountReplay(bool held) {
  replayBackoff_ = ReplayWaitAfter(replayBackoff_, held);
  if (!held) replayWait_ = replayBackoff_;
}

void TAdmittanceMatrix::SetDenseOnly(bool on) {
  denseOnly_ = on;
  if (on) dense_.resize(static_cast<std::size_t>(dim_) * dim_);
}

bool TAdmittanceMatrix::SolveDense() {
  std::fill(dense_.begin(), dense_.end(), TComplex());
  for (int s : matrixSlots_) dense_[slotRow_[s] * dim_ + slotColumn_[s]] = values_[s];
  if (CroutDecompose(dense_.data(), dim_, n_, pivots_.data(), scale_.data(), norms_.data())) return true;
  std::copy(rhs_.begin(), rhs_.end(), b_.begin());
  CroutSubstitute(dense_.data(), dim_, n_, pivots_.data(), norms_.data(), b_.data());
  return false;
}

// Loads the sparse system and works out the row scales in one pass:
// 1/largest |Re| + |Im| of each row. False when an entry or a right-hand
// side is not finite (x - x is 0 for every finite x and NaN otherwise, so
// one sum tells) or a row is all zero; either makes the point singular.
// Every entry of the pattern is set, so only the fill-in needs emptying.
bool TAdmittanceMatrix::LoadScaled() {
  sparse_.ClearFill();
  double acc = 0.0;
  bool zeroRow = false;
  for (int r = 1; r <= n_; ++r) {
    double big = 0.0;
    for (int e = rowSlotBegin_[r]; e < rowSlotBegin_[r + 1]; ++e) {
      const TComplex v = values_[rowSlots_[e]];
      acc += (v.real() - v.real()) + (v.imag() - v.imag());
      const double size = cplx::AbsSum(v);
      if (size > big) big = size;
      sparse_.SetAt(rowSparseAt_[e], v);
    }
    acc += (rhs_[r].real() - rhs_[r].real()) + (rhs_[r].imag() - rhs_[r].imag());
    zeroRow = zeroRow || big == 0.0;
    scale_[r] = 1.0 / big;
  }
  return acc == 0.0 && !zeroRow;
}

void TAdmittanceMatrix::LoadSparse() {
  sparse_.ClearFill();
  const int count = static_cast<int>(rowSlots_.size());
  for (int e = 0; e < count; ++e) sparse_.SetAt(rowSparseAt_[e], values_[rowSlots_[e]]);
}

// The elimination recorded at an earlier point is replayed while each
// recorded pivot holds (within kPivotTolerance of the rule's); otherwise
// this point runs the full method, which records anew. Where the pivots
// change from point to point (a long ladder), a plan that fails at once
// makes the next replay wait for twice as many points (up to
// kMaxReplayWait), and only the point before a replay records. A replay
// gives the full method's bits where its pivots are the rule's
// (SetExactPivots holds it to that) and differs by rounding elsewhere.
bool TAdmittanceMatrix::SolveSparse() {
  if (!LoadScaled()) return true;
  bool solved = false;
  if (replay_ && replayWait_ == 0 && sparse_.HasPlan()) {
    solved = sparse_.Replay(scale_.data());
    if (!solved) LoadSparse();
    CountReplay(solved);
  }
  if (!solved) {
    if (replayWait_ > 0) --replayWait_;
    sparse_.Decompose(scale_.data(), replay_ && replayWait_ == 0);
  }
  sparse_.Substitute(rhs_.data(), b_.data());
  return false;
}

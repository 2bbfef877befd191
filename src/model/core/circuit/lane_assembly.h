#pragma once
#include <cstdint>

#include "admittance_law.h"
#include "complex.h"
#include "sparse_lu_lanes.h"

// The lanes' assembly: kLaneCount systems of one sub-circuit assembled side
// by side in the load's slot layout (TLaneLoad), each lane receiving the
// sums of one point alone, in their order. The kernels are built with
// the solver's lane kernels, for each instruction set (sparse_lu_lanes.cpp).

// A plain admittance in the lanes' assembly: it subtracts its response at
// the lane's grid index from slot a, then from slot b.
struct TLanePlain {
  const TComplex* response;
  int slotA;
  int slotB;
};

// One response of a pair's sum: its table, and how it follows from the
// grid, which the lanes work out rather than read where it is known (a
// copy of its part's: the parts lie far apart).
struct TLaneResponse {
  const TComplex* values;
  TAdmittanceLaw law;
};

// The plain admittances between one pair of rows, where no other kind
// writes in pass 1: both slots take the sum of their negated responses
// (responses[begin .. end), in stamping order), added to 0. The pair's
// node diagonals (-1 for ground) then subtract it: taken in the pairs'
// order, each diagonal subtracts its pairs in its completion's order.
struct TLanePairSum {
  int slot;
  int mirror;
  int begin;
  int end;
  int diagonal;
  int mirrorDiagonal;
  int diagonalRow;  // the diagonals' rows
  int mirrorDiagonalRow;
  unsigned flags;   // kPair... below
};
// The pair is the first to subtract from its diagonal (or its mirror
// diagonal), which starts from its jitter rather than from what it holds.
constexpr unsigned kPairStartsDiagonal = 1;
constexpr unsigned kPairStartsMirrorDiagonal = 2;
// The pair is the last to write the diagonal's row, which no later stamp
// writes: the row is loaded here (TLaneAssembly::rowSlots).
constexpr unsigned kPairLoadsDiagonalRow = 4;
constexpr unsigned kPairLoadsMirrorDiagonalRow = 8;
// slot is the scrap slot and mirror a ground column's: what they hold is
// read by no one where the lanes are assembled in the entries.
constexpr unsigned kPairToGround = 16;

// The tiny random real each diagonal starts from, so that no row of a
// system is ever entirely zero: (draw / 32767 - 0.5) · 1e-31 for a draw of
// the program's generator (0..32767).
constexpr double kJitterDrawRange = 32767.0;
constexpr double kJitterScale = 1e-31;

// The lanes' assembly in the load's slot layout. Each lane receives the
// sums of one point alone, in their order.
struct TLaneAssembly {
  // Per slot, where its lanes lie (2·kLaneCount doubles): a buffer of
  // slots, or the solver's own lane entries, assembled in place.
  double* const* targets = nullptr;
  // The slots that start empty: the others are set whole (a diagonal to
  // its jitter, or a pair's sum).
  const int* emptySlots = nullptr;
  int emptyCount = 0;
  const int* freqIndex = nullptr;  // per lane, every lane a valid index
  bool contiguous = false;         // freqIndex[l] = freqIndex[0] + l
  int n = 0;
  int nodeRows = 0;
  const int* diagSlot = nullptr;   // per row 1..n
  const double* draws = nullptr;   // row k's jitter draws at draws[k·kLaneCount]
  // The rows whose diagonal StartLaneAssembly sets to its jitter (the
  // others start with their first pair).
  const int* jitterRows = nullptr;
  int jitterCount = 0;
  // The targets are the solver's lane entries.
  bool inEntries = false;
  // Where the pairs load the rows they complete (null: they do not): row
  // r's slots rowSlots[rowBegin[r] .. rowBegin[r + 1]], its scales to
  // scale[r·kLaneCount] as TLaneLoad works them out, and to check
  // (kLaneCount doubles) per lane 0 where every such row is finite and
  // not all zero (TLaneLoad::check).
  const int* rowBegin = nullptr;
  const int* rowSlots = nullptr;
  double* scale = nullptr;
  double* check = nullptr;
  // Node row j's diagonal subtracts the slots completion[completionBegin[j]
  // .. completionBegin[j + 1]] in turn.
  const int* completionBegin = nullptr;
  const int* completion = nullptr;
};

// The jitter draws of rows 1..n for every lane, draws[k·kLaneCount +
// lane], each lane from its own state of the program's generator (steps of
// s · multiplier + increment; a draw is bits 16..30 of the state), one
// draw before row 1's unused; the states are left stepped.
void DrawLaneJitter(std::uint32_t* states, int n, std::uint32_t multiplier, std::uint32_t increment,
                    double* draws);
// The empty slots emptied, the diagonals of jitterRows set to the jitter
// of their draws.
void StartLaneAssembly(const TLaneAssembly& assembly);
// The plain admittances [begin, end) in turn.
void AddPlainLanes(const TLaneAssembly& assembly, const TLanePlain* begin, const TLanePlain* end);
// Each pair's sum into its two slots, and subtracted from its diagonals:
// the node diagonals are complete afterwards.
void SumPlainLanes(const TLaneAssembly& assembly, const TLanePairSum* begin, const TLanePairSum* end,
                   const TLaneResponse* responses);
// The node diagonals completed from what pass 1 wrote.
void CompleteLaneDiagonals(const TLaneAssembly& assembly);

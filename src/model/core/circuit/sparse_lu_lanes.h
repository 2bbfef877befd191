#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "complex.h"

// The lane kernels of TSparseLU: a recorded plan replayed on kLaneCount
// systems side by side, each lane stored as kLaneCount real parts then
// kLaneCount imaginary parts per entry. They are built for the x86-64
// baseline, for AVX2 and for AVX-512 (chosen at run time). None may
// contract a product and a sum into one rounding (no FMA, which AVX-512
// brings: the file is built with -ffp-contract=off): each lane rounds
// exactly as the scalar replay does, whatever the vector width.
constexpr int kLaneCount = 8;

// A product of the plan: target -= multiplier · source (entries).
struct TLuProduct {
  int target;
  int source;
};

// A term of the substitution: the entry and the unknown it multiplies.
struct TLuTerm {
  int at;
  int column;
};

// What the kernels read and write: the plan in compact entries, the lane
// storage, and the row order (kept as the scalar replay keeps it, since
// the rule's tie-break reads positions).
struct TLaneSweep {
  int n = 0;
  const int* planColumn = nullptr;     // per column, into planRows/candidate
  const int* planPivot = nullptr;      // per column
  const int* planRows = nullptr;       // the candidates' rows
  const int* candidate = nullptr;      // and their compact entries
  const int* diagonal = nullptr;       // per column: the pivot's entry
  const int* opBegin = nullptr;        // per eliminated candidate, into ops
  // per eliminated candidate: ops[opBegin .. opFresh) are the first to
  // write their target, an entry of the fill-in, which starts from 0 (it
  // is not loaded, and is read nowhere before)
  const int* opFresh = nullptr;
  const TLuProduct* ops = nullptr;
  const TLuTerm* lower = nullptr;
  const int* lowerBegin = nullptr;
  const TLuTerm* upper = nullptr;
  const int* upperBegin = nullptr;
  double* values = nullptr;            // per entry, 2·kLaneCount
  double* norms = nullptr;             // per column, kLaneCount
  double* x = nullptr;                 // per unknown, 2·kLaneCount
  int* rowAt = nullptr;
  int* posOf = nullptr;
  // The rule's pivot of column k for one lane, where the screen left the
  // lane open (scalar; reads the lane's values and posOf).
  int (*rule)(const TLaneSweep& sweep, const double* scale, int k, int lane, void* scratch) = nullptr;
  void* ruleScratch = nullptr;
  // Per lane the replay dropped: the column where the rule picked another
  // row, and that row (0 for none above 0); column 0 where a multiplier
  // was not finite.
  int* failColumn = nullptr;
  int* failPivot = nullptr;
};

// What the load reads: every lane's system as its slots side by side
// (slot s: kLaneCount real parts, then kLaneCount imaginary parts, at
// values[s·2·kLaneCount]) and right-hand sides (row r's in the same form
// at rhs[r·2·kLaneCount]); per
// row r its entries rowBegin[r] .. rowBegin[r + 1]: the slot and the
// entry's index in the sparse system, which compact turns into a lane
// entry. It writes the lanes' entries and the row scales
// scale[r·kLaneCount + lane] (1/largest |Re| + |Im| of the row).
struct TLaneLoad {
  int n = 0;
  const int* rowBegin = nullptr;
  const int* slots = nullptr;
  const int* sparseAt = nullptr;
  const int* compact = nullptr;
  const double* values = nullptr;
  const double* rhs = nullptr;
  double* lanes = nullptr;
  double* scale = nullptr;
};

// A plain admittance in the lanes' assembly: it subtracts its response at
// the lane's grid index from slot a, then from slot b.
struct TLanePlain {
  const TComplex* response;
  int slotA;
  int slotB;
};

// The plain admittances between one pair of rows, where no other kind
// writes in pass 1: both slots take the sum of their negated responses
// (responses[begin .. end), in stamping order), added to 0.
struct TLanePairSum {
  int slot;
  int mirror;
  int begin;
  int end;
};

// The tiny random real each diagonal starts from, so that no row of a
// system is ever entirely zero: (draw / 32767 - 0.5) · 1e-31 for a draw of
// the program's generator (0..32767).
constexpr double kJitterDrawRange = 32767.0;
constexpr double kJitterScale = 1e-31;

// The lanes' assembly in the load's slot layout. Each lane receives the
// sums of one point alone, in their order.
struct TLaneAssembly {
  double* values = nullptr;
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
// The empty slots emptied, each diagonal set to the jitter of its draw.
void StartLaneAssembly(const TLaneAssembly& assembly);
// The plain admittances [begin, end) in turn.
void AddPlainLanes(const TLaneAssembly& assembly, const TLanePlain* begin, const TLanePlain* end);
// Each pair's sum into its two slots.
void SumPlainLanes(const TLaneAssembly& assembly, const TLanePairSum* begin, const TLanePairSum* end,
                   const TComplex* const* responses);
// The node diagonals completed from what pass 1 wrote.
void CompleteLaneDiagonals(const TLaneAssembly& assembly);

// Loads every lane (the fill-in emptied before); the mask of the lanes
// whose entries and right-hand side are finite and which have no
// all-zero row (a lane the caller did not fill gives nothing of use).
unsigned LoadLaneSweep(const TLaneLoad& load);

// The replay of the plan from column `from` on the lanes in `live`
// (scale[r·kLaneCount + lane]); the mask of the lanes that held. A lane
// outside `live`, or dropped on the way, keeps its entries. Substitution
// of the lanes for their right-hand sides (as TLaneLoad reads them): the
// mask of the lanes whose every unknown is finite.
unsigned ReplayLaneSweep(const TLaneSweep& sweep, unsigned live, const double* scale, int from);
unsigned SubstituteLaneSweep(const TLaneSweep& sweep, const double* rhs);

// The kernel sets, widest last. The widest the processor has runs, unless
// a test or benchmark limits the choice (every set gives the same bits).
enum class LaneKernels { kBaseline, kAvx2, kAvx512 };
std::vector<LaneKernels> AvailableLaneKernels();
void LimitLaneKernels(LaneKernels widest);
LaneKernels LaneKernelsInUse();
const char* LaneKernelsName(LaneKernels kernels);

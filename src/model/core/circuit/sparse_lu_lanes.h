#pragma once
#include <cstddef>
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

// An eliminated candidate of a column, as the lane kernels take it: its
// row, its entry in the column, and its products ops[opBegin ..
// opEnd), of which ops[opBegin .. opFresh) are the first to write their
// target, an entry of the fill-in, which starts from 0 (it is not loaded,
// and is read nowhere before). A column lists the row of the next
// column's pivot first, and that row lists the product that writes the
// next pivot first within its part, so that the next column's wait can
// begin while the rest of this one is under way.
struct TLaneElimination {
  int row;
  int factor;
  int opBegin;
  int opFresh;
  int opEnd;
};

// A term of the substitution: the entry and the unknown it multiplies.
struct TLuTerm {
  int at;
  int column;
};

// What the kernels read and write: the plan, naming each entry by its
// offset in `values` (2·kLaneCount doubles to an entry), the lane
// storage, and the row order (kept as the scalar replay keeps it, since
// the rule's tie-break reads positions).
struct TLaneSweep {
  int n = 0;
  const int* planColumn = nullptr;     // per column, into planRows/candidate
  const int* planPivot = nullptr;      // per column
  const int* planRows = nullptr;       // the candidates' rows
  const int* candidate = nullptr;      // and their entries (for the rule)
  const int* diagonal = nullptr;       // per column: the pivot's entry
  // per eliminated candidate: column k's are those from
  // planColumn[k] - (k - 1) on (every earlier column holds its pivot
  // among its candidates)
  const TLaneElimination* eliminations = nullptr;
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
  // The recorded pivot holds at once where every other candidate's
  // scale²·|a|² lies below keep times its own (TSparseLU::keep_).
  double keep = 1.0 - 1e-12;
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
// at rhs[r·2·kLaneCount]); per row r its entries rowBegin[r] ..
// rowBegin[r + 1]: the slot and the entry's index in the sparse system
// (sparseAt), and the lane entry it goes to (entries, which TSparseLU
// lists from sparseAt once per numbering of the lane entries). It writes
// the lanes' entries and the row scales scale[r·kLaneCount + lane]
// (1/largest |Re| + |Im| of the row). With inPlace, the lanes' entries
// were assembled where they are (values and slots are not read): the
// load only checks them and works out the scales.
struct TLaneLoad {
  int n = 0;
  bool inPlace = false;
  // In place: only these rows (null: 1..n); the others' scales were
  // worked out with the assembly, and check (kLaneCount doubles) holds
  // per lane 0 where they are finite, not all zero and of a zero
  // right-hand side.
  const int* rows = nullptr;
  int rowCount = 0;
  const double* check = nullptr;
  const int* rowBegin = nullptr;
  const int* slots = nullptr;
  const int* sparseAt = nullptr;
  const int* entries = nullptr;
  const double* values = nullptr;
  const double* rhs = nullptr;
  double* lanes = nullptr;
  double* scale = nullptr;
};

// Loads every lane (the fill-in needs no emptying); the mask of the lanes
// whose entries and right-hand side are finite and which have no
// all-zero row (a lane the caller did not fill gives nothing of use).
unsigned LoadLaneSweep(const TLaneLoad& load);

// The replay of the plan from column `from` on the lanes in `live`
// (scale[r·kLaneCount + lane]); the mask of the lanes that held. A lane
// outside `live`, or dropped on the way, keeps its entries. With rhs
// (from column 1 only), the forward pass of the substitution for those
// right-hand sides runs along, into sweep.x. Substitution of the lanes
// for their right-hand sides (as TLaneLoad reads them; null where the
// replay ran the forward pass): the mask of the lanes whose every unknown
// has both parts below `limit` in magnitude (with an infinite limit: is
// finite).
unsigned ReplayLaneSweep(const TLaneSweep& sweep, unsigned live, const double* scale, int from,
                         const double* rhs = nullptr);
unsigned SubstituteLaneSweep(const TLaneSweep& sweep, const double* rhs, double limit);

// The kernel sets, widest last. The widest the processor has runs, unless
// a test or benchmark limits the choice (every set gives the same bits).
enum class LaneKernels { kBaseline, kAvx2, kAvx512 };
std::vector<LaneKernels> AvailableLaneKernels();
void LimitLaneKernels(LaneKernels widest);
LaneKernels LaneKernelsInUse();
const char* LaneKernelsName(LaneKernels kernels);

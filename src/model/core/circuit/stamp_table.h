#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "admittance_law.h"
#include "complex.h"
#include "core/components/component_base.h"

// What each component kind adds to the matrix of its sub-circuit at one
// grid index. The solver looks a kind up by its type id in a table that
// each group of kinds fills (no virtual stamp: the per-point cost is one
// indirect call that reads the component's data directly). A new kind adds
// its entry in its own Add...Stamps function, called from StampTable().
//
// Conventions: rows and columns are local to the sub-circuit; row 0 and
// column 0 stand for ground (written, never solved). A stamp must write the
// same entries and right-hand sides at every grid index (values may be
// zero), because the solver works out the sparsity once per rebuild by
// running each stamp in recording mode.

// Where one component stamps, fixed for a rebuild.
struct TStampSite {
  TComponentBase* component = nullptr;
  std::array<int, TComponentBase::kMaxPins + 1> row{};  // local row of pins 1..8, 0 = ground
  std::array<int, TComponentBase::kMaxPins + 1> node{};  // global node of pins 1..8
  int u = 0;            // the kind's first extra row, 0 when it takes none
  int firstIndex = 0;   // global result index of row u
  bool drives = true;   // false: a faulted output; only the input ties are stamped
  const TComplex* response = nullptr;  // per-point data a kind caches at rebuild
  const TAdmittanceLaw* law = nullptr;  // how response follows from the grid, where it is known
};

// Writes into one sub-circuit's system. In recording mode only the
// positions are noted.
class TStampWriter {
 public:
  // The dense slot table maps (r, c) to a slot; row 0 goes to a scrap slot.
  // Slot s holds its real part at values[s·stride] and its imaginary part
  // imagOffset doubles further, as row r's right-hand side does at
  // rhs[r·stride]: a system of its own (TComplex slots and right-hand
  // sides: stride 2, offset 1) or one lane of several side by side.
  TStampWriter(double* values, const int* slotOf, int dim, double* rhs, int stride = 2, int imagOffset = 1)
      : values_(values), slotOf_(slotOf), dim_(dim), stride_(stride), imagOffset_(imagOffset), rhs_(rhs) {}
  // One lane of several side by side whose slots lie apart: slot s's real
  // part at targets[s][lane], its imaginary part imagOffset doubles on.
  TStampWriter(double* const* targets, int lane, const int* slotOf, int dim, double* rhs, int stride,
               int imagOffset)
      : targets_(targets), lane_(lane), slotOf_(slotOf), dim_(dim), stride_(stride), imagOffset_(imagOffset),
        rhs_(rhs) {}
  // Recording mode: every written (r, c) is marked in marks (dim·dim), and
  // every row whose right-hand side is set in rhsRows (dim), when given.
  explicit TStampWriter(std::vector<char>& marks, int dim, std::vector<char>* rhsRows = nullptr)
      : marks_(&marks), rhsMarks_(rhsRows), dim_(dim) {}

  void Add(int r, int c, TComplex v) {
    if (marks_) {
      (*marks_)[r * dim_ + c] = 1;
      return;
    }
    const int slot = slotOf_[r * dim_ + c];
    double* at = targets_ ? targets_[slot] + lane_ : values_ + static_cast<std::ptrdiff_t>(slot) * stride_;
    at[0] += v.real();
    at[imagOffset_] += v.imag();
  }
  void Add(int r, int c, double v) { Add(r, c, TComplex(v, 0.0)); }
  void Sub(int r, int c, TComplex v) { Add(r, c, -v); }
  void Sub(int r, int c, double v) { Add(r, c, TComplex(-v, 0.0)); }
  void SetRhs(int r, TComplex v) {
    if (marks_) {
      if (rhsMarks_) (*rhsMarks_)[r] = 1;
      return;
    }
    double* at = rhs_ + static_cast<std::ptrdiff_t>(r) * stride_;
    at[0] = v.real();
    at[imagOffset_] = v.imag();
  }
  // A branch of admittance y between rows r1 and r2, all four entries:
  // both diagonals, then both off-diagonal entries.
  void AddBranch(int r1, int r2, TComplex y) {
    Add(r1, r1, y);
    Add(r2, r2, y);
    Sub(r1, r2, y);
    Sub(r2, r1, y);
  }

  // A conductance g from row r to ground, written after the diagonal
  // completion so that it adds to the diagonal directly.
  void TieToGround(int r, double g) {
    Sub(r, 0, g);
    Add(r, r, g);
  }

 private:
  double* values_ = nullptr;
  double* const* targets_ = nullptr;
  int lane_ = 0;
  const int* slotOf_ = nullptr;
  std::vector<char>* marks_ = nullptr;
  std::vector<char>* rhsMarks_ = nullptr;
  int dim_ = 0;
  int stride_ = 2;
  int imagOffset_ = 1;
  double* rhs_ = nullptr;
};

using StampFn = void (*)(TStampWriter& a, const TStampSite& site, int freqIndex);

// The solver's passes: every sub-circuit stamps its parts pass by pass, and
// the extra unknowns are numbered in the same order. The first pass holds
// the admittances (the diagonal completion adds them to both diagonals);
// a sub-circuit with parts of kFirstRefinedPass on is refined where its
// residual shows lost digits (admittance_refinement.cpp).
enum StampPass : int {
  kPassNone = 0,        // stamps nothing and takes no row
  kPassAdmittance = 1,  // R, L, C, switch, file impedances, the acoustic admittances
  kPassSource = 2,      // generators
  kPassCoupled = 3,     // Thiele/Small drivers and horns, each with its coupling unknown
  kPassController = 4,  // transformers and op-amps
  kPassSignalBlock = 5, // summers, delays, gains, filter blocks and processors
  kPassLast = kPassSignalBlock,
  kFirstRefinedPass = kPassCoupled,
};

// An admittance y between pins 1 and 2 of a part of the first pass, off the
// diagonal only: the diagonal completion adds it to both diagonals. A part
// whose two pins share a node (bridged by a wire) stamps nothing: the
// off-diagonal pair would land on the diagonal and count -2y.
inline void StampOffDiagonal(TStampWriter& a, const TStampSite& s, TComplex y) {
  if (s.node[1] == s.node[2]) return;
  a.Sub(s.row[1], s.row[2], y);
  a.Sub(s.row[2], s.row[1], y);
}
// Once per rebuild, after the rows are known: records the kind's extra
// unknown in the component (site.firstIndex; 0 for a component outside
// every solved sub-circuit, whose rows are all 0) and caches per-point data
// in the site.
using BindFn = void (*)(TStampSite& site);

struct TStampKind {
  int pass = kPassNone;  // StampPass
  int extraRows = 0;     // extra unknowns the kind takes in its pass
  StampFn stamp = nullptr;
  BindFn bind = nullptr;
  // The stamp subtracts site.response[i] (0 without one) at (row 1, row 2)
  // and then at (row 2, row 1), and nothing when pins 1 and 2 share a node:
  // the solver may do so by the entries' slots without calling it.
  bool plainAdmittance = false;
};

class TStampTable {
 public:
  static constexpr int kTypeIds = 256;
  void Set(int typeId, const TStampKind& kind);
  // The kind's entry, or null when it stamps nothing.
  const TStampKind* Find(int typeId) const;

 private:
  std::array<TStampKind, kTypeIds> kinds_{};
};

// The table of every kind that exists: the circuit parts' entries, built on
// first use, and the entries each subsystem adds when it registers its kinds.
const TStampTable& StampTable();
// Adds a subsystem's entries; its kinds' registration calls it, so the core
// knows no kind above it.
void AddStamps(void (*add)(TStampTable& table));

// The circuit parts' entries (each group in its own file).
void AddTwoTerminalStamps(TStampTable& table);  // 5, 21, 22, 23, 24
void AddSourceStamps(TStampTable& table);       // 40, 41
void AddSignalBlockStamps(TStampTable& table);  // 60..63

// The entry of a block whose output follows its response array times its
// input (TBlockResponse, pass 5): the filter blocks and processors set it
// for their ids.
TStampKind ResponseBlockStamp();
void AddTransformerStamps(TStampTable& table);  // 25, 27

// The conductance that ties block inputs and transformer windings, so that
// no node floats.
inline constexpr double kTieConductance = 1e-9;

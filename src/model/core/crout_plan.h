#pragma once
#include <cstdint>
#include <vector>

#include "complex.h"

// The same Crout decomposition as CroutDecompose, worked out once for a
// sparsity pattern and a row order, then run on the entries that can be
// non-zero only.
//
// A plan holds the row order that the pivot rule chose at some grid point.
// Rows are stored in that final order from the start, which yields exactly
// the numbers the dense algorithm computes while it exchanges rows (each
// entry sees the same products in the same order). At every column the plan
// checks the pivot rule against the current values, with the rows' positions
// as the dense algorithm would have them; when another row would win, the
// run stops and the caller solves densely and makes a new plan from the
// pivots it chose.
class TCroutPlan {
 public:
  // rowColumns[r] (r = 1..n): the columns 1..n that row r of the original
  // system can hold; pivots[j] (j = 1..n): the dense run's row exchanges.
  // May be called again on the same plan, reusing its storage.
  void Build(int n, const std::vector<std::vector<int>>& rowColumns, const std::vector<int>& pivots);

  int Size() const { return static_cast<int>(row_.size()); }  // stored entries
  // Where entry (r, c) of the original system lives, -1 when it cannot.
  int SlotOf(int r, int c) const;
  // The original row at final position f.
  int RowAt(int f) const { return perm_[f]; }

  // Decomposes lu (Size() entries, loaded with the original values);
  // scaleByRow[r] is 1/largest |Re| + |Im| of original row r; norms[j]
  // receives 1/|pivot j|². False when the pivot rule chooses another row
  // than the plan's; lu is then spoiled.
  bool Decompose(TComplex* lu, const double* scaleByRow, double* norms) const;

  // Solves in place: b[f] holds the right-hand side of the row at final
  // position f on entry and unknown f on return (b[0] unused).
  void Substitute(const TComplex* lu, const double* norms, TComplex* b) const;

 private:
  struct Target {
    int slot;
    int row;      // final position
    int origin;   // original row
    int nrPos;    // position the dense run gives the row at this column
    int opBegin;  // products in ops_
    int opEnd;
  };
  struct Column {
    int upperBegin, upperEnd;  // targets above the diagonal
    int lowerBegin, lowerEnd;  // the diagonal and below (pivot candidates)
    int lastRowFinal;          // the row at the last position at this step
  };
  struct Term {
    int slot;
    int k;
  };

  // The pivot of one column by the dense run's rule; 0 when the plan
  // cannot tell (a value that is not a number).
  int ChoosePivot(const Column& col, const TComplex* lu, const double* scaleByRow) const;

  int n_ = 0;
  std::vector<int> perm_;  // final position -> original row
  std::vector<int> fpos_;  // original row -> final position
  std::vector<int> slotOf_;  // (f, c) -> slot, (n + 1)^2
  std::vector<int> row_;     // slot -> final position
  std::vector<int> ops_;     // pairs of slots: factor at k of the row, k's entry of the column
  std::vector<Target> targets_;
  std::vector<Column> columns_;
  std::vector<int> diagSlot_;
  std::vector<int> lowerBegin_;  // per row, into lowerTerms_
  std::vector<Term> lowerTerms_;
  std::vector<int> upperBegin_;  // per row, into upperTerms_
  std::vector<Term> upperTerms_;
  // Working storage of Build, kept so that a rebuilt plan allocates
  // nothing once its tables are large enough.
  std::vector<std::uint64_t> fill_;
  std::vector<int> rowAt_;
  std::vector<int> posOf_;
};

#pragma once
#include <cstdint>
#include <vector>

#include "complex.h"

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
class TSparseLU {
 public:
  // n unknowns; rowColumns[r] (r = 1..n): the columns 1..n row r can hold.
  // Sizes everything; the later steps allocate nothing.
  void Prepare(int n, const std::vector<std::vector<int>>& rowColumns);

  // Empties the entries the last decomposition wrote and restores the
  // pattern; then Set loads the values.
  void Clear();
  void Set(int r, int c, TComplex v) { a_[r * dim_ + c] = v; }

  // Decomposes; scale[r] is 1/largest |Re| + |Im| of row r (no row may be
  // all zero; the caller finds such a row singular first).
  void Decompose(const double* scale);
  // Solves for rhs (index 1..n by original row) into x (index 1..n by
  // unknown); x may not be rhs.
  void Substitute(const TComplex* rhs, TComplex* x) const;

  // The row chosen as pivot of column j, 1..n (for tests).
  int PivotRow(int j) const { return rowAt_[j]; }

 private:
  using Word = std::uint64_t;
  Word* RowBits(int r) { return &rowBits_[static_cast<std::size_t>(r) * words_]; }
  const Word* RowBits(int r) const { return &rowBits_[static_cast<std::size_t>(r) * words_]; }
  Word* ColumnBits(int c) { return &columnBits_[static_cast<std::size_t>(c) * words_]; }
  int ChoosePivot(int j, const double* scale);

  int n_ = 0;
  int dim_ = 0;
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
};

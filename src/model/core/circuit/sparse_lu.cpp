#include "sparse_lu.h"

#include <algorithm>
#include <bit>

#include "complex_ops.h"

namespace {

using Word = std::uint64_t;
constexpr int kBits = 64;

bool Test(const Word* bits, int i) { return (bits[i / kBits] >> (i % kBits)) & 1u; }
void Put(Word* bits, int i) { bits[i / kBits] |= Word{1} << (i % kBits); }

// Calls f(i) for every set bit i >= from, in rising order (no bit at or
// beyond the row length is ever set).
template <class F>
void ForEachBitFrom(const Word* bits, int words, int from, F f) {
  int w = from / kBits;
  if (w >= words) return;
  Word word = bits[w] & (~Word{0} << (from % kBits));
  for (;;) {
    for (; word; word &= word - 1) f(w * kBits + std::countr_zero(word));
    if (++w == words) return;
    word = bits[w];
  }
}

// Calls f(i) for every set bit i < to, in rising order.
template <class F>
void ForEachBitBelow(const Word* bits, int to, F f) {
  const int last = to / kBits;
  for (int w = 0; w < last; ++w) {
    for (Word word = bits[w]; word; word &= word - 1) f(w * kBits + std::countr_zero(word));
  }
  if (to % kBits == 0) return;
  for (Word word = bits[last] & ((Word{1} << (to % kBits)) - 1); word; word &= word - 1) {
    f(last * kBits + std::countr_zero(word));
  }
}

}  // namespace

void TSparseLU::Prepare(int n, const std::vector<std::vector<int>>& rowColumns) {
  n_ = n;
  dim_ = n + 1;
  words_ = (dim_ + kBits - 1) / kBits;
  const std::size_t maskSize = static_cast<std::size_t>(dim_) * words_;
  a_.assign(static_cast<std::size_t>(dim_) * dim_, TComplex());
  patternRows_.assign(maskSize, 0);
  patternColumns_.assign(maskSize, 0);
  for (int r = 1; r <= n; ++r) {
    for (int c : rowColumns[r]) {
      Put(&patternRows_[static_cast<std::size_t>(r) * words_], c);
      Put(&patternColumns_[static_cast<std::size_t>(c) * words_], r);
    }
  }
  rowBits_ = patternRows_;
  columnBits_ = patternColumns_;
  remaining_.assign(words_, 0);
  candidates_.assign(words_, 0);
  rowAt_.assign(dim_, 0);
  posOf_.assign(dim_, 0);
  norms_.assign(dim_, 0.0);
  candidateRow_.assign(dim_, 0);
  candidateSquare_.assign(dim_, 0.0);
}

void TSparseLU::Clear() {
  for (int r = 1; r <= n_; ++r) {
    TComplex* row = &a_[static_cast<std::size_t>(r) * dim_];
    ForEachBitFrom(RowBits(r), words_, 1, [row](int c) { row[c] = TComplex(); });
  }
  std::copy(patternRows_.begin(), patternRows_.end(), rowBits_.begin());
  std::copy(patternColumns_.begin(), patternColumns_.end(), columnBits_.begin());
}

// The dense rule: the largest scale·|a| (complex modulus), the later
// position on a tie; when none is above 0, the last position whose value
// is a number (rows outside the column count as 0). The square
// scale²·|a|² finds the candidates that can be largest without a square
// root each: two whose squares differ by more than 1e-12 relative compare
// the same way exactly, so only those near the top are compared exactly,
// and a lone one near the top wins outright.
int TSparseLU::ChoosePivot(int j, const double* scale) {
  const double* values = reinterpret_cast<const double*>(a_.data());
  int count = 0;
  double top = 0.0;
  ForEachBitFrom(candidates_.data(), words_, 1, [&](int r) {
    const std::size_t at = 2 * (static_cast<std::size_t>(r) * dim_ + j);
    const double square = scale[r] * scale[r] * (values[at] * values[at] + values[at + 1] * values[at + 1]);
    candidateRow_[count] = r;
    candidateSquare_[count] = square;
    ++count;
    if (square > top) top = square;
  });
  auto exact = [&](int r) { return scale[r] * cplx::Modulus(a_[static_cast<std::size_t>(r) * dim_ + j]); };

  const bool screened = top > 1e-280 && top < 1e280;
  const double threshold = top * (1.0 - 1e-12);
  int near = 0;
  int nearest = 0;
  if (screened) {
    for (int i = 0; i < count; ++i) {
      if (candidateSquare_[i] >= threshold) {
        ++near;
        nearest = candidateRow_[i];
      }
    }
    if (near == 1) return nearest;
  }
  double best = -1.0;
  int bestPos = -1;
  int winner = 0;
  for (int i = 0; i < count; ++i) {
    const int r = candidateRow_[i];
    if (screened && !(candidateSquare_[i] >= threshold)) continue;
    const double dum = exact(r);
    if (dum != dum) continue;
    if (dum > best || (dum == best && posOf_[r] > bestPos)) {
      best = dum;
      bestPos = posOf_[r];
      winner = r;
    }
  }
  if (best > 0.0) return winner;
  for (int pos = n_; pos >= j; --pos) {
    const int r = rowAt_[pos];
    if (!Test(candidates_.data(), r)) return r;
    const double dum = exact(r);
    if (dum == dum) return r;
  }
  return rowAt_[j];
}

void TSparseLU::Decompose(const double* scale) {
  const int n = n_;
  std::fill(remaining_.begin(), remaining_.end(), 0);
  for (int p = 1; p <= n; ++p) {
    Put(remaining_.data(), p);
    rowAt_[p] = p;
    posOf_[p] = p;
  }
  for (int k = 1; k <= n; ++k) {
    const Word* column = ColumnBits(k);
    for (int w = 0; w < words_; ++w) candidates_[w] = remaining_[w] & column[w];

    const int pivotRow = ChoosePivot(k, scale);
    const int p = posOf_[pivotRow];
    const int displaced = rowAt_[k];
    rowAt_[k] = pivotRow;
    rowAt_[p] = displaced;
    posOf_[pivotRow] = k;
    posOf_[displaced] = p;
    remaining_[pivotRow / kBits] &= ~(Word{1} << (pivotRow % kBits));
    candidates_[pivotRow / kBits] &= ~(Word{1} << (pivotRow % kBits));

    TComplex* prow = &a_[static_cast<std::size_t>(pivotRow) * dim_];
    if (cplx::IsZero(prow[k])) {
      prow[k] = TComplex(1e-30, 0.0);
      Put(RowBits(pivotRow), k);
      Put(ColumnBits(k), pivotRow);
    }
    norms_[k] = cplx::InverseNorm(prow[k]);
    if (k == n) break;
    const TComplex inv = cplx::Reciprocal(prow[k], norms_[k]);
    const Word* upper = RowBits(pivotRow);
    ForEachBitFrom(candidates_.data(), words_, 1, [&](int r) {
      TComplex* row = &a_[static_cast<std::size_t>(r) * dim_];
      const TComplex l = cplx::Mul(row[k], inv);
      row[k] = l;
      if (cplx::IsZero(l)) return;
      Word* bits = RowBits(r);
      ForEachBitFrom(upper, words_, k + 1, [&](int c) { row[c] = cplx::MulSub(row[c], l, prow[c]); });
      // Fill-in: row r now holds every column the pivot row holds above k.
      const int first = (k + 1) / kBits;
      for (int w = first; w < words_; ++w) {
        Word add = upper[w];
        if (w == first) add &= ~Word{0} << ((k + 1) % kBits);
        Word fresh = add & ~bits[w];
        bits[w] |= add;
        for (; fresh; fresh &= fresh - 1) Put(ColumnBits(w * kBits + std::countr_zero(fresh)), r);
      }
    });
  }
}

void TSparseLU::Substitute(const TComplex* rhs, TComplex* x) const {
  const int n = n_;
  for (int i = 1; i <= n; ++i) {
    const int r = rowAt_[i];
    const TComplex* row = &a_[static_cast<std::size_t>(r) * dim_];
    TComplex sum = rhs[r];
    ForEachBitBelow(RowBits(r), i, [&](int k) {
      if (!cplx::IsZero(row[k])) sum = cplx::MulSub(sum, row[k], x[k]);
    });
    x[i] = sum;
  }
  for (int i = n; i >= 1; --i) {
    const int r = rowAt_[i];
    const TComplex* row = &a_[static_cast<std::size_t>(r) * dim_];
    TComplex sum = x[i];
    ForEachBitFrom(RowBits(r), words_, i + 1, [&](int c) {
      if (!cplx::IsZero(row[c])) sum = cplx::MulSub(sum, row[c], x[c]);
    });
    x[i] = cplx::Div(sum, row[i], norms_[i]);
  }
}

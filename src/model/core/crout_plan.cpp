#include "crout_plan.h"

#include <cstdint>
#include <numeric>
#include <utility>

#include "complex_ops.h"

namespace {

// The fill pattern, a row of bits over the columns 0..n per row, kept in
// storage the plan reuses when it is rebuilt.
class BitRows {
 public:
  BitRows(int rows, int columns, std::vector<std::uint64_t>& storage)
      : words_((columns + 63) / 64), bits_(storage) {
    bits_.assign(static_cast<std::size_t>(rows) * words_, 0);
  }
  bool Get(int r, int c) const { return (bits_[r * words_ + c / 64] >> (c % 64)) & 1u; }
  void Set(int r, int c) { bits_[r * words_ + c / 64] |= std::uint64_t{1} << (c % 64); }
  // Row r gains the columns above k that row k holds.
  void OrAbove(int r, int k) {
    const int first = (k + 1) / 64;
    for (int w = first; w < words_; ++w) {
      std::uint64_t add = bits_[k * words_ + w];
      if (w == first) add &= ~std::uint64_t{0} << ((k + 1) % 64);
      bits_[r * words_ + w] |= add;
    }
  }

 private:
  int words_;
  std::vector<std::uint64_t>& bits_;
};

}  // namespace

int TCroutPlan::SlotOf(int r, int c) const {
  if (r < 1 || r > n_ || c < 1 || c > n_) return -1;
  return slotOf_[fpos_[r] * (n_ + 1) + c];
}

void TCroutPlan::Build(int n, const std::vector<std::vector<int>>& rowColumns,
                       const std::vector<int>& pivots) {
  n_ = n;
  const int w = n + 1;
  perm_.assign(w, 0);
  std::iota(perm_.begin(), perm_.end(), 0);
  for (int j = 1; j <= n; ++j) std::swap(perm_[j], perm_[pivots[j]]);
  fpos_.assign(w, 0);
  for (int f = 1; f <= n; ++f) fpos_[perm_[f]] = f;

  // Fill: row f holds what its original row holds, the diagonal (where a
  // zero pivot is replaced), and the part above k of every row k < f it
  // holds at column k.
  BitRows bits(w, w, fill_);
  for (int f = 1; f <= n; ++f) {
    for (int c : rowColumns[perm_[f]]) bits.Set(f, c);
    bits.Set(f, f);
    for (int k = 1; k < f; ++k) {
      if (bits.Get(f, k)) bits.OrAbove(f, k);
    }
  }

  slotOf_.assign(w * w, -1);
  row_.clear();
  diagSlot_.assign(w, 0);
  for (int f = 1; f <= n; ++f) {
    for (int c = 1; c <= n; ++c) {
      if (!bits.Get(f, c)) continue;
      slotOf_[f * w + c] = static_cast<int>(row_.size());
      row_.push_back(f);
    }
    diagSlot_[f] = slotOf_[f * w + f];
  }
  auto slot = [&](int f, int c) { return slotOf_[f * w + c]; };

  // The products of entry (f, j): k below both f and j where row f holds k
  // and row k holds j, in rising k.
  ops_.clear();
  targets_.clear();
  columns_.assign(w, Column{});
  auto addTarget = [&](int f, int j) {
    Target t{slot(f, j), f, perm_[f], 0, static_cast<int>(ops_.size()), 0};
    const int below = f < j ? f : j;
    for (int k = 1; k < below; ++k) {
      if (bits.Get(f, k) && bits.Get(k, j)) {
        ops_.push_back(slot(f, k));
        ops_.push_back(slot(k, j));
      }
    }
    t.opEnd = static_cast<int>(ops_.size());
    targets_.push_back(t);
  };
  for (int j = 1; j <= n; ++j) {
    Column& col = columns_[j];
    col.upperBegin = static_cast<int>(targets_.size());
    for (int f = 1; f < j; ++f) {
      if (bits.Get(f, j)) addTarget(f, j);
    }
    col.upperEnd = col.lowerBegin = static_cast<int>(targets_.size());
    for (int f = j; f <= n; ++f) {
      if (bits.Get(f, j)) addTarget(f, j);
    }
    col.lowerEnd = static_cast<int>(targets_.size());
  }

  // Positions of the rows as the dense run exchanges them, column by column.
  std::vector<int>& rowAt = rowAt_;
  std::vector<int>& posOf = posOf_;
  rowAt.resize(w);
  posOf.resize(w);
  std::iota(rowAt.begin(), rowAt.end(), 0);
  std::iota(posOf.begin(), posOf.end(), 0);
  for (int j = 1; j <= n; ++j) {
    Column& col = columns_[j];
    for (int t = col.lowerBegin; t < col.lowerEnd; ++t) {
      targets_[t].nrPos = posOf[perm_[targets_[t].row]];
    }
    col.lastRowFinal = fpos_[rowAt[n]];
    const int p = pivots[j];
    std::swap(rowAt[j], rowAt[p]);
    posOf[rowAt[j]] = j;
    posOf[rowAt[p]] = p;
  }

  lowerBegin_.assign(w + 1, 0);
  upperBegin_.assign(w + 1, 0);
  lowerTerms_.clear();
  upperTerms_.clear();
  for (int f = 1; f <= n; ++f) {
    lowerBegin_[f] = static_cast<int>(lowerTerms_.size());
    upperBegin_[f] = static_cast<int>(upperTerms_.size());
    for (int c = 1; c <= n; ++c) {
      if (c == f || !bits.Get(f, c)) continue;
      (c < f ? lowerTerms_ : upperTerms_).push_back({slot(f, c), c});
    }
  }
  lowerBegin_[w] = static_cast<int>(lowerTerms_.size());
  upperBegin_[w] = static_cast<int>(upperTerms_.size());
}

// The dense rule: the largest scale·|a| (complex modulus), the later
// position on a tie, the last position when every candidate is 0. The
// square scale²·|a|² finds the few candidates that can be largest without a
// square root each; only those are compared exactly. Two candidates whose
// squares differ by more than 1e-12 relative compare the same way exactly,
// so the choice is the dense one.
int TCroutPlan::ChoosePivot(const Column& col, const TComplex* lu, const double* scaleByRow) const {
  double top = 0.0;
  for (int t = col.lowerBegin; t < col.lowerEnd; ++t) {
    const Target& target = targets_[t];
    const TComplex v = lu[target.slot];
    const double s = scaleByRow[target.origin];
    const double square = s * s * (v.real() * v.real() + v.imag() * v.imag());
    if (square != square) return 0;
    if (square > top) top = square;
  }
  const bool screened = top > 1e-280 && top < 1e280;
  const double threshold = screened ? top * (1.0 - 1e-12) : 0.0;
  double best = -1.0;
  int bestPos = -1;
  int winner = 0;
  for (int t = col.lowerBegin; t < col.lowerEnd; ++t) {
    const Target& target = targets_[t];
    const TComplex v = lu[target.slot];
    const double s = scaleByRow[target.origin];
    if (screened && s * s * (v.real() * v.real() + v.imag() * v.imag()) < threshold) continue;
    const double dum = s * cplx::Modulus(v);
    if (dum != dum) return 0;
    if (dum > best || (dum == best && target.nrPos > bestPos)) {
      best = dum;
      bestPos = target.nrPos;
      winner = target.row;
    }
  }
  return best == 0.0 ? col.lastRowFinal : winner;
}

bool TCroutPlan::Decompose(TComplex* lu, const double* scaleByRow, double* norms) const {
  const int n = n_;
  for (int j = 1; j <= n; ++j) {
    const Column& col = columns_[j];
    for (int t = col.upperBegin; t < col.lowerEnd; ++t) {
      const Target& target = targets_[t];
      TComplex sum = lu[target.slot];
      for (int o = target.opBegin; o < target.opEnd; o += 2) {
        const TComplex f = lu[ops_[o]];
        if (!cplx::IsZero(f)) sum = cplx::MulSub(sum, f, lu[ops_[o + 1]]);
      }
      lu[target.slot] = sum;
    }
    if (ChoosePivot(col, lu, scaleByRow) != j) return false;
    TComplex& pivot = lu[diagSlot_[j]];
    if (cplx::IsZero(pivot)) pivot = TComplex(1e-30, 0.0);
    norms[j] = cplx::InverseNorm(pivot);
    if (j < n) {
      const TComplex inv = cplx::Reciprocal(pivot, norms[j]);
      for (int t = col.lowerBegin; t < col.lowerEnd; ++t) {
        if (targets_[t].row != j) lu[targets_[t].slot] = cplx::Mul(lu[targets_[t].slot], inv);
      }
    }
  }
  return true;
}

void TCroutPlan::Substitute(const TComplex* lu, const double* norms, TComplex* b) const {
  const int n = n_;
  for (int f = 1; f <= n; ++f) {
    TComplex sum = b[f];
    for (int t = lowerBegin_[f]; t < lowerBegin_[f + 1]; ++t) {
      const TComplex l = lu[lowerTerms_[t].slot];
      if (!cplx::IsZero(l)) sum = cplx::MulSub(sum, l, b[lowerTerms_[t].k]);
    }
    b[f] = sum;
  }
  for (int f = n; f >= 1; --f) {
    TComplex sum = b[f];
    for (int t = upperBegin_[f]; t < upperBegin_[f + 1]; ++t) {
      const TComplex u = lu[upperTerms_[t].slot];
      if (!cplx::IsZero(u)) sum = cplx::MulSub(sum, u, b[upperTerms_[t].k]);
    }
    b[f] = cplx::Div(sum, lu[diagSlot_[f]], norms[f]);
  }
}

// The accuracy check of a solved point and its one step of refinement.
//
// An elimination is exact for a system within rounding of the whole
// matrix, not of each entry: an unknown far below the others (the output
// of a steep low-pass two hundred decibels down, the current of 1e-9 S
// into an open block output) can come out of a sum of much larger terms
// that cancel, and keep only its first few digits. The residual tells:
// where some row's |b - A·x| is not small against that row's own
// |A|·|x| + |b|, the solution holds such an unknown, and one more
// substitution of the residual restores it to full precision. Points that
// pass the test are left as they were.
//
// The test costs a pass over the entries at every point, about two thirds
// of a substitution. Sub-circuits of admittances and generators alone (passive
// crossovers, ladders) skip it: their rows are current sums and fixed
// source voltages, and over the test designs and benchmark networks the
// refinement moved none of their values by more than 1e-10 of itself.
// The parts that tie one voltage to others (V(out) = H·V(in) of a block,
// a summer, an op-amp, a transformer, a driver's coupling) are where an
// output far below its input is taken as a difference of larger ones.
//
// Every road computes the same sums in the same order (the lanes each
// round as the scalar code does), so from the same solution each road
// refines the same points to the same bits.
#include <bit>
#include <cmath>

#include "admittance_matrix.h"
#include "complex_ops.h"
#include "crout_lu.h"
#include "lane_residual.h"

namespace {

// The residual of one row for one system, and its test: the sums of
// AddTerm in the order of the row's entries.
struct RowResidual {
  double re = 0.0;
  double im = 0.0;
  double size = 0.0;  // |A|·|x| + |b| of the row, in |Re| + |Im|
  void Start(double bRe, double bIm) {
    re = bRe;
    im = bIm;
    size = std::fabs(bRe) + std::fabs(bIm);
  }
  void AddTerm(double aRe, double aIm, double xRe, double xIm) {
    re -= aRe * xRe - aIm * xIm;
    im -= aRe * xIm + aIm * xRe;
    size += (std::fabs(aRe) + std::fabs(aIm)) * (std::fabs(xRe) + std::fabs(xIm));
  }
  // 0 > 0 is false: a row with nothing in it passes.
  bool Inaccurate() const {
    return std::fabs(re) + std::fabs(im) > TAdmittanceMatrix::kRefineAbove * size;
  }
};

}  // namespace

// The residual of x (1..n) against the assembled system into residual_;
// true when some row fails the test.
bool TAdmittanceMatrix::ResidualInaccurate(const TComplex* x) {
  bool inaccurate = false;
  for (int r = 1; r <= n_; ++r) {
    RowResidual row;
    row.Start(rhs_[r].real(), rhs_[r].imag());
    for (int e = rowSlotBegin_[r]; e < rowSlotBegin_[r + 1]; ++e) {
      const TComplex a = values_[rowSlots_[e]];
      const TComplex xc = x[rowSlotColumn_[e]];
      row.AddTerm(a.real(), a.imag(), xc.real(), xc.imag());
    }
    residual_[r] = TComplex(row.re, row.im);
    inaccurate = inaccurate || row.Inaccurate();
  }
  return inaccurate;
}

// b_ holds a sound solution of the assembled system, whose decomposition
// (dense_ or the sparse system) is still in place.
// True when it was refined.
bool TAdmittanceMatrix::RefineSolved() {
  if (!testResidual_ || !ResidualInaccurate(b_.data())) return false;
  if (denseOnly_) {
    correction_ = residual_;
    CroutSubstitute(dense_.data(), dim_, n_, pivots_.data(), norms_.data(), correction_.data());
  } else {
    sparse_.Substitute(residual_.data(), correction_.data());
  }
  for (int k = 1; k <= n_; ++k) b_[k] += correction_[k];
  ++refinements_;
  return true;
}

// The lanes of `lanes` whose solution the sparse system holds, tested
// together; those that fail take the substitution of their residual,
// side by side. Every lane's answer then moves to laneB_. The mask of the
// lanes refined.
unsigned TAdmittanceMatrix::RefineLanes(unsigned lanes) {
  if (!testResidual_ || lanes == 0) return 0;
  TLaneResidual test;
  test.n = n_;
  test.rowBegin = rowSlotBegin_.data();
  test.slots = rowSlots_.data();
  test.columns = rowSlotColumn_.data();
  test.values = laneSlots_.data();
  test.rhs = laneRhs_.data();
  test.x = sparse_.LaneSolutionRow(0);
  test.xSize = laneXSize_.data();
  test.residual = laneResidual_.data();
  test.limit = kRefineAbove;
  unsigned inaccurate = LaneResidualSweep(test);
  inaccurate &= lanes;
  if (inaccurate == 0) return 0;
  // The substitution writes every lane: the answers move out first.
  TakeOutInPlace();
  sparse_.SubstituteLanes(laneResidual_.data());
  for (unsigned rest = inaccurate; rest != 0; rest &= rest - 1) {
    const int lane = std::countr_zero(rest);
    TComplex* b = &laneB_[static_cast<std::size_t>(lane) * dim_];
    for (int k = 1; k <= n_; ++k) b[k] += sparse_.LaneSolution(lane, k);
    ++refinements_;
  }
  return inaccurate;
}

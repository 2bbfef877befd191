#pragma once
#include "sparse_lu_lanes.h"

// The residual test of kLaneCount solutions side by side: per row r, the
// residual b - A·x and the row's size |A|·|x| + |b| (each modulus as
// |Re| + |Im|), summed over the row's entries in order, each product and
// sum rounded on its own as the scalar test rounds them (RowResidual in
// admittance_refinement.cpp). Built with the solver's lane kernels, for
// each instruction set (sparse_lu_lanes.cpp).
struct TLaneResidual {
  int n = 0;
  // Row r's entries rowBegin[r] .. rowBegin[r + 1]: the slot (values as
  // TLaneLoad reads them) and the column.
  const int* rowBegin = nullptr;
  const int* slots = nullptr;
  const int* columns = nullptr;
  const double* values = nullptr;
  const double* rhs = nullptr;     // per row 2·kLaneCount
  const double* x = nullptr;       // per unknown 2·kLaneCount
  double* xSize = nullptr;         // scratch: per unknown kLaneCount
  double* residual = nullptr;      // per row 2·kLaneCount, written
  double limit = 0.0;
};

// Writes every lane's residual; the mask of the lanes where some row's
// |residual| exceeds limit times its size.
unsigned LaneResidualSweep(const TLaneResidual& r);

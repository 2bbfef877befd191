#pragma once
#include "complex.h"

// Reciprocals over a run of grid points, several points to a vector: each
// point's value has the bits cplx::Quotient(1.0, z) and cplx::Abs give it
// point by point (a run of points with a part outside the range where
// those write the arithmetic out takes them point by point). Built with
// the solver's lane kernels, for each instruction set (sparse_lu_lanes.cpp).

// sum[i] += cplx::Quotient(1.0, z[i]) for i < count.
void AddReciprocalsOver(const TComplex* z, TComplex* sum, int count);
// z[i] = cplx::Quotient(1.0, z[i]) and modulus[i] = cplx::Abs(z[i]) of the
// new value, for i < count.
void InvertWithModulusOver(TComplex* z, double* modulus, int count);

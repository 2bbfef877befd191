#pragma once
#include "complex.h"

// Crout LU decomposition with implicit (scaled) partial pivoting on a dense
// complex matrix, in place, and the matching substitution. The matrix is
// row-major with row length dim; rows and columns 1..n take part, row and
// column 0 (ground) are never read.
//
// The pivot rule is fixed because results must not depend on the code
// path: each row is scaled by 1/max(|Re| + |Im|) over its entries, the
// pivot of column j is the row with the largest scaled complex modulus, a
// later row wins a tie, and a pivot of exactly 0 becomes 1e-30. Products
// with an exactly zero factor are skipped, which leaves every finite result
// unchanged.

// Decomposes a; pivots[j] (j = 1..n) records the row exchanged with row j
// and norms[j] = 1/|pivot j|², the one division each pivot costs; scale
// and norms hold n + 1 doubles. True (singular) when a row holds nothing
// but zeros in columns 1..n; a is then partly decomposed.
bool CroutDecompose(TComplex* a, int dim, int n, int* pivots, double* scale, double* norms);

// Solves with a decomposed matrix; b (n + 1 entries, b[0] unused) holds the
// right-hand side and receives the solution.
void CroutSubstitute(const TComplex* a, int dim, int n, const int* pivots, const double* norms,
                     TComplex* b);

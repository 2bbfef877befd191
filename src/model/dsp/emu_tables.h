#pragma once
#include <vector>

#include "core/circuit/complex.h"

// The per-frequency tables the emulator's filter design evaluates
// polynomials with: row k (0..30), column i holds e^(-j k w_i) at the full
// sample rate (Fs) and at a sixteenth of it (Ds, for down-sampled designs).
// The last grid point is always evaluated as if it lay at half the rate.
struct EmuFreqTables {
  static constexpr int kPoints = 1000;
  static constexpr int kRows = 31;

  EmuFreqTables();

  std::vector<TComplex> zTableFs;  // [k * kPoints + i]
  std::vector<TComplex> zTableDs;
  std::vector<double> omegaFs;
  std::vector<double> omegaDs;
  int nPointsFs = 0;  // every grid point
  int nPointsDs = 0;  // the grid points below fs/32
  int fs = 44100;

  TComplex zFs(int k, int i) const { return zTableFs[static_cast<std::size_t>(k * kPoints + i)]; }
  TComplex zDs(int k, int i) const { return zTableDs[static_cast<std::size_t>(k * kPoints + i)]; }
};

// Builds the tables for the grid freq[0..nPoints-1] (at most 1000 points;
// none without a grid) at the integer sample rate fs: running products of
// e^(-j w) down the rows.
void BuildFreqTables(EmuFreqTables& tables, const double* freq, int nPoints, int fs);

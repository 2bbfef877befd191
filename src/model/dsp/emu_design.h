#pragma once
#include <array>
#include <mutex>
#include <string>

#include "core/circuit/complex.h"
#include "core/support/dpozefilt.h"
#include "emu_tables.h"

class TFFT;

// Everything a design of an emulator filter reads besides the filter: the
// rate, the grid and its tables, the work memory, the causal margin M, the
// FIR size P and the lock its result is committed under.
struct DesignContext {
  static constexpr int kWorkColumns = 61;

  double fs = 44100;
  const double* freq = nullptr;  // the design's grid, tables.nPointsFs points
  const EmuFreqTables* tables = nullptr;
  TComplex* designWork = nullptr;  // kWorkColumns x EmuFreqTables::kPoints
  int causalMargin = 512;  // M, 128..2048
  int firSize = 512;  // P
  const TFFT* fft = nullptr;
  // The shared transform buffers 3..6 (131072 values each).
  std::array<TComplex*, 4> work{};
  std::recursive_mutex* lock = nullptr;  // none in single-threaded use
};

// The status of one design: ok, or failed with a reason for the user.
struct DesignOutcome {
  bool ok = true;
  std::string reason;
  // The refinement's iterations and the norm of its first step (IIR with
  // iterative fit only).
  int iterations = 0;
  double firstStepNorm = 0;
};

// Designs the filter from its target: computes without the lock, then
// commits under ctx's lock.
DesignOutcome DesignEmulatorFilter(TDPoZeFilt& filter, const DesignContext& ctx);

// The FIR size P: 512 for the wave back end (access 0), else twice the
// back end's block size.
int EmuFirSize(int waveAccess, int blockSize);

// The weight of a grid point in the IIR fit: 1, or with amplitude
// weighting 1/sqrt|G| with |G| floored at 1e-6 of the target's largest
// value (a low-pass target is 0 at half the rate).
double EmuFitWeight(bool useAmpW, double targetMag, double maxTargetMag);

// H(z) of the 1 + c[0] z^-1 + ... + c[n-1] z^-n at grid point i, full rate.
TComplex EmuEvalPoly(const EmuFreqTables& tables, const double* c, int i, int n);

#pragma once
// An engine with a band-pass FIR on logical outputs 1 and 2 and the test
// tones as its program, to play through a back end and offline: Rewind
// puts it back to the state of a fresh start, so both runs see the same
// samples.
#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/support/dpozefilt.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/pool.h"
#include "tools/emulator/emulator.h"

// A file in the running test's own temp folder.
inline std::string TestTempPath(const char* name) {
  const char* temp = std::getenv("QUENOR6TEMP");
  return std::string(temp ? temp : ".") + "/" + name;
}

struct BandPassRig {
  std::recursive_mutex lock;
  TFFT fft;
  TFftWorkBuffers work;
  TDPoZeFiltList pool;
  TEmulator emulator{lock, fft, work};
  std::vector<double> freq;
  std::vector<TComplex> target;
  std::unique_ptr<TDPoZeFilt> filter;

  // waveAccess names the back end whose settings the engine uses.
  BandPassRig(int waveAccess, int fs, int block, int taps = 8192) {
    TEmulatorInOut& io = emulator.io();
    io.waveAccess = waveAccess;
    io.fs_ = fs;
    io.emulatorInput = static_cast<int>(EmuInput::Calibration);
    io.activeBackend().bufSize = block;
    // Butterworth high-pass at 100 Hz times low-pass at 5 kHz, both second
    // order, on a log grid 1 Hz..50 kHz.
    const int n = 500;
    for (int i = 0; i < n; ++i) {
      const double f = std::pow(50000.0, i / (n - 1.0));
      freq.push_back(f);
      const std::complex<double> s(0, f);
      const double q = std::sqrt(0.5);
      const std::complex<double> hp = s * s / (s * s + s * 100.0 / q + 100.0 * 100.0);
      const std::complex<double> lp = 5000.0 * 5000.0 / (s * s + s * 5000.0 / q + 5000.0 * 5000.0);
      target.push_back(hp * lp);
    }
    emulator.BuildFreqTables(freq.data(), n);
    filter = std::make_unique<TDPoZeFilt>(nullptr, target.data(), nullptr, &pool);
    filter->filterType = 1;
    filter->N_CIRC = taps;
    filter->mapL = 1;
    filter->mapR = 2;
    emulator.SetFilters({filter.get()});
    designFailures = emulator.DesignFilters();
    Rewind();
  }

  void Rewind() {
    TEmulatorInOut& io = emulator.io();
    emulator.SetFilters({filter.get()});
    emulator.muteNextBlock = false;
    filter->ResetState();
    io.random.Seed(1);
    io.tonePhase = {};
    io.blockFrames = 0;
    io.ZeroInput();
  }

  std::vector<std::string> designFailures;
};

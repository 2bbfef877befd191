#pragma once
// A headless emulator rig for the filter and design tests: FFT plans, the
// shared work buffers, the pool, the frequency tables and a filter.
#include <cmath>
#include <memory>
#include <vector>

#include "core/support/dpozefilt.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/pool.h"
#include "dsp/emu_design.h"
#include "dsp/emu_tables.h"

struct EmuRig {
  TFFT fft;
  TFftWorkBuffers work;
  TDPoZeFiltList pool;
  EmuFreqTables tables;
  std::vector<TComplex> designWork =
      std::vector<TComplex>(static_cast<std::size_t>(DesignContext::kWorkColumns * EmuFreqTables::kPoints));
  std::vector<double> freq;
  std::vector<TComplex> targetA = std::vector<TComplex>(EmuFreqTables::kPoints, TComplex(1, 0));
  std::vector<TComplex> targetB = std::vector<TComplex>(EmuFreqTables::kPoints, TComplex(1, 0));
  std::unique_ptr<TDPoZeFilt> filter =
      std::make_unique<TDPoZeFilt>(nullptr, targetA.data(), targetB.data(), &pool);

  TFilterRuntime Runtime(int margin = 512) const { return {&fft, work.buffer(0), work.buffer(1), margin}; }

  // A logarithmic grid of n points from f1 to f2, as the program's grid.
  void LogGrid(double f1, double f2, int n, int fs) {
    freq.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) freq[static_cast<std::size_t>(i)] = f1 * std::pow(f2 / f1, i / double(n - 1));
    BuildFreqTables(tables, freq.data(), n, fs);
  }

  DesignContext Context(int firSize = 2048, int margin = 512) {
    DesignContext c;
    c.fs = tables.fs;
    c.freq = freq.data();
    c.tables = &tables;
    c.designWork = designWork.data();
    c.causalMargin = margin;
    c.firSize = firSize;
    c.fft = &fft;
    for (int i = 0; i < 4; ++i) c.work[static_cast<std::size_t>(i)] = work.buffer(3 + i);
    return c;
  }

  // Commits the given taps (N_CIRC of them) as the filter's partitions at
  // FFT size p, scaled as the design scales its impulse response.
  void CommitTaps(const std::vector<double>& taps, int p) {
    TDPoZeFilt& f = *filter;
    f.N_CIRC = static_cast<int>(taps.size());
    const int b = p / 2;
    const int parts = 2 * f.N_CIRC / p;
    std::vector<TComplex> frame(static_cast<std::size_t>(p));
    std::vector<TComplex> staged(static_cast<std::size_t>(2 * f.N_CIRC));
    for (int part = 0; part < parts; ++part) {
      std::fill(frame.begin(), frame.end(), TComplex{});
      for (int i = 0; i < b; ++i)
        frame[static_cast<std::size_t>(i)] = 2.0 * f.N_CIRC * taps[static_cast<std::size_t>(part * b + i)] / p;
      fft.Transform(frame.data(), staged.data() + static_cast<std::ptrdiff_t>(part) * p, p, true);
    }
    f.CommitFir(staged.data(), p);
  }
};

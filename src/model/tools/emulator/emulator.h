#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/support/dpozefilt.h"
#include "dsp/emu_design.h"
#include "dsp/emu_tables.h"
#include "emulator_inout.h"
#include "emulator_output.h"

class TFFT;
class TFftWorkBuffers;
class TGenFilter;

// The crossover emulator's engine: the list of emulated drivers' filters,
// the tables their designs read, and the block routine every back end
// calls: input block, each active and mapped filter into its logical
// outputs, metering and conversion to the stream format.
//
// Threads: ProcessBlock runs on the audio side with the lock held (taken
// with try_lock by the back end's routine); everything else on the GUI
// side, which takes the lock only to swap the list or commit a design.
class TEmulator {
 public:
  static constexpr int kMaxDrivers = 100;
  static constexpr int kMaxBlock = 8192;

  TEmulator(std::recursive_mutex& lock, const TFFT& fft, TFftWorkBuffers& work);
  ~TEmulator();
  TEmulator(const TEmulator&) = delete;
  TEmulator& operator=(const TEmulator&) = delete;

  TEmulatorInOut& io() { return io_; }
  TEmulatorOutput& output() { return output_; }
  const EmuFreqTables& tables() const { return *tables_; }
  std::recursive_mutex& lock() { return lock_; }

  // The tables for the design's grid at the input's rate (none without a
  // design), under the lock.
  void BuildFreqTables(const TGenFilter* design);
  void BuildFreqTables(const double* freq, int nPoints);
  // The filters of the design's measured-data and Thiele/Small drivers in
  // creation order (at most 100), swapped in under the lock.
  void CollectDrivers(const TGenFilter* design);
  void SetFilters(std::vector<TDPoZeFilt*> filters);
  const std::vector<TDPoZeFilt*>& filters() const { return filters_; }
  // Designs every listed filter for the current rate and back end; the
  // failures' reasons, for one warning each.
  std::vector<std::string> DesignFilters();
  DesignContext MakeDesignContext();

  // Empties the list (every back end); Resume re-collects the design's
  // drivers and, on JACK, clears their state and mutes the next block.
  void PauseStream();
  void ResumeStream(const TGenFilter* design, bool jackRunning);

  // One block of n frames converted to the stream's format; the caller
  // holds the lock.
  void ProcessBlock(int n, EmuSampleFormat format);
  // The routine's answer when it cannot run a block: every channel silent
  // in every format.

  std::atomic<bool> muteNextBlock{false};

 private:
  std::recursive_mutex& lock_;
  const TFFT& fft_;
  TFftWorkBuffers& work_;
  TEmulatorInOut io_;
  TEmulatorOutput output_;
  std::unique_ptr<EmuFreqTables> tables_;
  std::vector<TComplex> designWork_;
  std::vector<double> freq_;
  std::vector<TDPoZeFilt*> filters_;
  std::vector<double> workL_;
  std::vector<double> workR_;
};

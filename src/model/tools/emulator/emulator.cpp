/*
 * Holds the filters of the emulated drivers, prepares their designs and runs them over one audio
 * block at a time. The frequency tables have to be built before DesignFilters, because the design
 * context takes its sample rate and grid from them. The filters are plain pointers obtained from
 * the design's components and are not owned here, so the list must be emptied before those
 * components go and collected again afterwards; PauseStream and ResumeStream do these two halves.
 * ProcessBlock walks the same list, which is why it is replaced only under the lock.
 */
#include "emulator.h"

#include <algorithm>

#include "core/components/component_base.h"
#include "core/components/part_walk.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/settings/gen_settings.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"

TEmulator::TEmulator(std::recursive_mutex& lock, const TFFT& fft, TFftWorkBuffers& work)
    : lock_(lock),
      fft_(fft),
      work_(work),
      tables_(std::make_unique<EmuFreqTables>()),
      designWork_(static_cast<std::size_t>(DesignContext::kWorkColumns * EmuFreqTables::kPoints)),
      workL_(kMaxBlock),
      workR_(kMaxBlock) {
  filters_.reserve(kMaxDrivers);
  BuildFreqTables(nullptr, 0);
}

TEmulator::~TEmulator() = default;

void TEmulator::BuildFreqTables(const TGenFilter* design) {
  if (!design || !design->settings) {
    BuildFreqTables(nullptr, 0);
    return;
  }
  const TGenSettings& st = *design->settings;
  // The smallest of the three limits, so neither the design's grid nor the tables are overrun when
  // the program-wide point count is larger.
  const int n = std::min({static_cast<int>(st.f.size()), GetFreqPointCount(), EmuFreqTables::kPoints});
  BuildFreqTables(st.f.data(), n);
}

void TEmulator::BuildFreqTables(const double* freq, int nPoints) {
  if (!freq) nPoints = 0;
  // ProcessBlock does not read freq_, so the copy is made before the lock is taken.
  freq_.assign(freq, freq + std::max(nPoints, 0));
  std::lock_guard<std::recursive_mutex> hold(lock_);
  ::BuildFreqTables(*tables_, freq_.data(), static_cast<int>(freq_.size()), io_.GetSampleRate());
}

void TEmulator::CollectDrivers(const TGenFilter* design) {
  std::vector<TDPoZeFilt*> list;
  list.reserve(kMaxDrivers);
  if (design) {
    // Every driver in the circuit, group members included.
    ForEachPart(design->components.head, [&list](TComponentBase& c) {
      // A driver kind says so by holding an emulator filter.
      if (static_cast<int>(list.size()) >= kMaxDrivers) return;
      if (TDPoZeFilt* f = c.EmulatorFilter()) list.push_back(f);
    });
  }
  SetFilters(std::move(list));
}

void TEmulator::SetFilters(std::vector<TDPoZeFilt*> filters) {
  if (static_cast<int>(filters.size()) > kMaxDrivers) filters.resize(kMaxDrivers);
  filters.reserve(kMaxDrivers);
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Swapping keeps the locked time short: the old list moves into the parameter, and its memory is
  // released only after the lock.
  filters_.swap(filters);
}

DesignContext TEmulator::MakeDesignContext() {
  DesignContext c;
  c.fs = tables_->fs;
  c.freq = freq_.data();
  c.tables = tables_.get();
  c.designWork = designWork_.data();
  c.causalMargin = io_.fftCausalMargin.load();
  c.firSize = EmuFirSize(io_.waveAccess, io_.activeBackend().bufSize);
  c.fft = &fft_;
  // Designs use work buffers 3 to 6 while ProcessBlock uses 0 and 1, so designing does not
  // overwrite what a running block works on.
  for (int i = 0; i < 4; ++i) c.work[static_cast<std::size_t>(i)] = work_.buffer(3 + i);
  c.lock = &lock_;
  return c;
}

std::vector<std::string> TEmulator::DesignFilters() {
  std::vector<std::string> failures;
  const DesignContext ctx = MakeDesignContext();
  for (TDPoZeFilt* f : filters_) {
    const DesignOutcome outcome = DesignEmulatorFilter(*f, ctx);
    // A failed design does not end the loop; the remaining filters are still designed.
    if (!outcome.ok) failures.push_back(outcome.reason);
  }
  return failures;
}

// The stream itself is not stopped: with an empty list its blocks simply get no filter output.
void TEmulator::PauseStream() { SetFilters({}); }

void TEmulator::ResumeStream(const TGenFilter* design, bool jackRunning) {
  CollectDrivers(design);
  if (!jackRunning) return;
  // The JACK stream kept running: start the new design's filters clean.
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (TDPoZeFilt* f : filters_) f->ResetState();
  muteNextBlock.store(true);
}

void TEmulator::ProcessBlock(int n, EmuSampleFormat format) {
  n = std::clamp(n, 0, kMaxBlock);
  io_.ReadInputBlock(n);
  // The outputs are sums over the filters, so each block has to start from cleared channels.
  for (TEmulatorOutputCh& ch : output_.channels) ch.Clear(n);
  const TFilterRuntime rt{&fft_, work_.buffer(0), work_.buffer(1), io_.fftCausalMargin.load(std::memory_order_relaxed)};
  const double gain = io_.gain.load(std::memory_order_relaxed);
  for (TDPoZeFilt* f : filters_) {
    const bool left = TDPoZeFilt::IsMapped(f->mapL);
    const bool right = TDPoZeFilt::IsMapped(f->mapR);
    if (!f->active || (!left && !right)) continue;
    f->Process(rt, io_.inL(), workL_.data(), io_.inR(), workR_.data(), n, gain);
    // Mappings count from 1: a filter with mapL 3 adds to channels[2]. Several filters on one
    // output are summed.
    if (left) output_.channels[f->mapL - 1].Accumulate(workL_.data(), 0, n);
    if (right) output_.channels[f->mapR - 1].Accumulate(workR_.data(), 0, n);
  }
  // Read once, so all channels of the block agree. The filters have already run by now, so their
  // state moves on through a muted block too.
  const bool mute = muteNextBlock.load(std::memory_order_relaxed);
  for (TEmulatorOutputCh& ch : output_.channels) ch.ConvertBlock(n, format, mute, io_.random);
  muteNextBlock.store(false, std::memory_order_relaxed);
}


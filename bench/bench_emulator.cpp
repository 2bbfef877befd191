// The emulator's real-time path and its designs. BM_FirStereo/taps/B runs
// the partitioned convolution of both program channels in blocks of B
// frames (FFT size 2B) at 48 kHz: x_realtime is audio seconds per CPU
// second, ch_taps_realtime 2 taps x_realtime. BM_ProcessBlock/10drivers is
// the whole block routine with ten 65536-tap filters; the designs run on
// the GUI side (ms); BM_CommitFir is what a design holds the lock for.
// allocations counts the heap allocations of the timed work (none
// expected on the audio side).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "alloc_counter.h"
#include "core/support/dpozefilt.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/pool.h"
#include "core/support/random.h"
#include "dsp/emu_design.h"
#include "dsp/emu_tables.h"
#include "tools/emulator/emulator.h"

namespace {

// Times the emulator's filters from design to audio. Benchmarks build their own EmuBench outside
// the timed loop, take a filter from it, design it through Context() and then time one stage:
// processing, designing or committing. A filter has to be designed before it processes, and the
// FIR size given to the design is twice the block, for example 1024 for blocks of 512. Design and
// audio share one FFT object and one set of work buffers, each side using its own buffer numbers.
constexpr double kRate = 48000;

// Filters and contexts receive pointers into this object, so it is declared before them in each
// benchmark and is destroyed after them.
struct EmuBench {
  std::recursive_mutex lock;
  TFFT fft;
  TFftWorkBuffers work;
  TDPoZeFiltList pool;
  std::vector<double> freq;
  EmuFreqTables tables;
  std::vector<TComplex> designWork =
      std::vector<TComplex>(static_cast<std::size_t>(DesignContext::kWorkColumns * EmuFreqTables::kPoints));
  // Only the first 1000 entries are filled below; the rest stay zero.
  std::vector<TComplex> target = std::vector<TComplex>(EmuFreqTables::kPoints);

  EmuBench() {
    freq.resize(1000);
    for (int i = 0; i < 1000; ++i) {
      // A log grid: i = 0 gives 10 Hz and i = 999 gives 24000 Hz, half of kRate.
      const double f = 10 * std::pow(2400.0, i / 999.0);
      freq[static_cast<std::size_t>(i)] = f;
      // A second-order band-pass, 100 Hz to 5 kHz.
      const TComplex s(0, f);
      // s is in Hz, not rad/s, which works because the corners are in Hz too and 2π cancels. At f
      // = 100 the squares in the denominator cancel, leaving -10000 / 14140j, a gain of 0.707 or
      // -3 dB.
      const TComplex hp = s * s / (s * s + 1.414 * 100.0 * s + 100.0 * 100.0);
      const TComplex lp = 5000.0 * 5000.0 / (s * s + 1.414 * 5000.0 * s + 5000.0 * 5000.0);
      target[static_cast<std::size_t>(i)] = hp * lp;
    }
    // Has to follow the loop, since the tables are built from the filled grid.
    BuildFreqTables(tables, freq.data(), 1000, static_cast<int>(kRate));
  }
  DesignContext Context(int firSize) {
    DesignContext c;
    c.fs = kRate;
    c.freq = freq.data();
    c.tables = &tables;
    c.designWork = designWork.data();
    c.causalMargin = 512;
    c.firSize = firSize;
    c.fft = &fft;
    // Buffers 3 to 6 go to the design; Runtime() uses 0 and 1, so the two sets never overlap.
    for (int i = 0; i < 4; ++i) c.work[static_cast<std::size_t>(i)] = work.buffer(3 + i);
    c.lock = &lock;
    return c;
  }
  // size lands in N_CIRC for type 1 and in N_IIR for any other type.
  std::unique_ptr<TDPoZeFilt> Filter(int type, int size) {
    auto f = std::make_unique<TDPoZeFilt>(nullptr, target.data(), nullptr, &pool);
    f->filterType = static_cast<unsigned char>(type);
    if (type == 1) f->N_CIRC = size;
    else f->N_IIR = size;
    f->mapL = 1;
    f->mapR = 2;
    return f;
  }
  TFilterRuntime Runtime() { return {&fft, work.buffer(0), work.buffer(1), 512}; }
};

// The fixed seed repeats the same samples on each run, and different seeds keep left and right
// apart.
std::vector<double> Noise(int n, std::uint32_t seed) {
  TRandom r(seed);
  std::vector<double> v(static_cast<std::size_t>(n));
  for (double& x : v) x = r.Next() - 16384.0;
  return v;
}

// kIsRate divides by the elapsed time. 1000 blocks of 512 frames are 10.67 s of audio, so 0.1 s of
// CPU time gives about 107. taps = 0 leaves out the second counter.
void SetRealtime(benchmark::State& state, double frames, double taps) {
  state.counters["x_realtime"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
  if (taps > 0)
    state.counters["ch_taps_realtime"] = benchmark::Counter(2 * taps * frames / kRate, benchmark::Counter::kIsRate);
}

void BM_FirStereo(benchmark::State& state) {
  const int taps = static_cast<int>(state.range(0));
  const int block = static_cast<int>(state.range(1));
  EmuBench b;
  auto f = b.Filter(1, taps);
  DesignEmulatorFilter(*f, b.Context(2 * block));
  const std::vector<double> inL = Noise(block, 1), inR = Noise(block, 2);
  std::vector<double> outL(static_cast<std::size_t>(block)), outR(static_cast<std::size_t>(block));
  const TFilterRuntime rt = b.Runtime();
  // One untimed call first, so that anything allocated on first use stays out of the count.
  f->Process(rt, inL.data(), outL.data(), inR.data(), outR.data(), block, 1.0);
  const std::uint64_t before = HeapAllocationCount();
  for (auto _ : state) {
    f->Process(rt, inL.data(), outL.data(), inR.data(), outR.data(), block, 1.0);
    benchmark::DoNotOptimize(outL.data());
  }
  // A total over all iterations, not a figure per iteration. The right side is evaluated first, so
  // creating the counter entry is not counted.
  state.counters["allocations"] = static_cast<double>(HeapAllocationCount() - before);
  SetRealtime(state, static_cast<double>(block) * static_cast<double>(state.iterations()), taps);
}
BENCHMARK(BM_FirStereo)->ArgsProduct({{8192, 65536}, {256, 512, 1024, 4096}});

void BM_Iir30Stereo(benchmark::State& state) {
  EmuBench b;
  auto f = b.Filter(0, 30);
  DesignEmulatorFilter(*f, b.Context(1024));
  const std::vector<double> inL = Noise(512, 1), inR = Noise(512, 2);
  std::vector<double> outL(512), outR(512);
  const TFilterRuntime rt = b.Runtime();
  for (auto _ : state) {
    f->Process(rt, inL.data(), outL.data(), inR.data(), outR.data(), 512, 1.0);
    benchmark::DoNotOptimize(outL.data());
  }
  SetRealtime(state, 512.0 * static_cast<double>(state.iterations()), 0);
}
BENCHMARK(BM_Iir30Stereo);

void BM_ProcessBlock(benchmark::State& state) {
  EmuBench b;
  TEmulator emulator(b.lock, b.fft, b.work);
  emulator.io().emulatorInput = static_cast<int>(EmuInput::Calibration);
  emulator.io().fs_ = static_cast<int>(kRate);
  std::vector<std::unique_ptr<TDPoZeFilt>> filters;
  std::vector<TDPoZeFilt*> list;
  for (int i = 0; i < 10; ++i) {
    filters.push_back(b.Filter(1, 65536));
    // Replaces the 1 and 2 set by Filter(): the ten filters take mapL 1 to 10, with mapR 0.
    filters.back()->mapL = i + 1;
    filters.back()->mapR = 0;
    DesignEmulatorFilter(*filters.back(), b.Context(1024));
    // filters keeps ownership; list only lends bare pointers, so the filters must live as long as
    // the emulator processes blocks.
    list.push_back(filters.back().get());
  }
  emulator.SetFilters(list);
  emulator.ProcessBlock(512, EmuSampleFormat::Float32);
  const std::uint64_t before = HeapAllocationCount();
  for (auto _ : state) {
    // Taken inside the loop, so the time includes an uncontended lock and unlock per block.
    std::lock_guard<std::recursive_mutex> hold(b.lock);
    emulator.ProcessBlock(512, EmuSampleFormat::Float32);
  }
  state.counters["allocations"] = static_cast<double>(HeapAllocationCount() - before);
  SetRealtime(state, 512.0 * static_cast<double>(state.iterations()), 0);
}
BENCHMARK(BM_ProcessBlock)->Name("BM_ProcessBlock/10drivers");

void BM_DesignFir(benchmark::State& state) {
  EmuBench b;
  auto f = b.Filter(1, 65536);
  for (auto _ : state) DesignEmulatorFilter(*f, b.Context(1024));
}
BENCHMARK(BM_DesignFir)->Name("BM_DesignFir/65536")->Unit(benchmark::kMillisecond);

void BM_DesignIir(benchmark::State& state) {
  EmuBench b;
  auto f = b.Filter(0, 30);
  f->useIter = true;
  for (auto _ : state) {
    // Written again each time so that every design starts from order 30, whatever the last one
    // left there.
    f->N_IIR = 30;
    DesignEmulatorFilter(*f, b.Context(1024));
  }
}
BENCHMARK(BM_DesignIir)->Name("BM_DesignIir/30")->Unit(benchmark::kMillisecond);

void BM_CommitFir(benchmark::State& state) {
  EmuBench b;
  auto f = b.Filter(1, 65536);
  DesignEmulatorFilter(*f, b.Context(1024));
  // Buffer 6 is work[3] of Context(), so renumbering the buffers there must be followed here.
  const TComplex* staged = b.work.buffer(6);
  for (auto _ : state) {
    std::lock_guard<std::recursive_mutex> hold(b.lock);
    // The size repeats the 1024 given to the design above; change both together.
    f->CommitFir(staged, 1024);
  }
}
BENCHMARK(BM_CommitFir)->Unit(benchmark::kMicrosecond);

}  // namespace

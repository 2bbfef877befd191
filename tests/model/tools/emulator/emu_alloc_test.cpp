// The audio side allocates nothing: every block routine over 1000 blocks of
// FIR (P 1024, 65536 taps), IIR 30, file input, tones, device input and the
// four stream formats, counted by the replaced operator new and C heap
// functions.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#define ALLOCATION_COUNT_C_HEAP
#include "allocation_count.h"
#include <fftw3.h>
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/pool.h"
#include "tools/emulator/emu_block_routines.h"
#include "tools/emulator/emulator.h"
#include "tools/emulator/wav_player.h"

namespace {

// A sine of a few seconds, as a file would give it.
class SineSource : public WavSource {
 public:
  int sampleRate() const override { return 48000; }
  long long frames() const override { return 3 * 48000; }
  bool isFloat() const override { return false; }
  bool Seek(long long frame) override {
    pos_ = frame;
    return true;
  }
  int Read(double* l, double* r, int n) override {
    const int m = static_cast<int>(std::min<long long>(n, frames() - pos_));
    for (int k = 0; k < m; ++k) l[k] = r[k] = 8000 * std::sin(0.05 * static_cast<double>(pos_ + k));
    pos_ += m;
    return m;
  }

 private:
  long long pos_ = 0;
};

struct AllocRig {
  std::recursive_mutex lock;
  TFFT fft;
  TFftWorkBuffers work;
  TDPoZeFiltList pool;
  TEmulator emulator{lock, fft, work};
  std::vector<TComplex> target = std::vector<TComplex>(1000, TComplex(1, 0));
  std::vector<std::unique_ptr<TDPoZeFilt>> filters;

  AllocRig() {
    std::vector<double> freq(1000);
    for (int i = 0; i < 1000; ++i) freq[static_cast<std::size_t>(i)] = 10 * std::pow(2400.0, i / 999.0);
    emulator.io().fs_ = 48000;
    emulator.io().waveAccess = 2;
    emulator.io().paasio.bufSize = 512;
    emulator.BuildFreqTables(freq.data(), 1000);
    std::vector<TDPoZeFilt*> list;
    for (int type : {1, 0}) {
      filters.push_back(std::make_unique<TDPoZeFilt>(nullptr, target.data(), nullptr, &pool));
      TDPoZeFilt& f = *filters.back();
      f.filterType = static_cast<unsigned char>(type);
      f.N_CIRC = 65536;
      f.N_IIR = 30;
      f.mapL = type == 1 ? 1 : 3;
      f.mapR = type == 1 ? 2 : 4;
      list.push_back(&f);
    }
    emulator.SetFilters(list);
    EXPECT_TRUE(emulator.DesignFilters().empty());
  }
};

#ifdef ALLOCATION_COUNT_COUNTS_C_HEAP
// The count sees the C heap, FFTW's aligned blocks included.
TEST(EmuAlloc, CountsTheCHeap) {
  void* (*volatile allocate)(std::size_t) = &std::malloc;
  void (*volatile release)(void*) = &std::free;
  EXPECT_EQ(CountAllocations([&] { release(allocate(16)); }), 2);
  EXPECT_GE(CountAllocations([] { fftw_free(fftw_malloc(64)); }), 1);
  void* p = nullptr;
  EXPECT_EQ(CountAllocations([&] { EXPECT_EQ(posix_memalign(&p, 64, 128), 0); }), 1);
  std::free(p);
}
#endif

TEST(EmuAlloc, BlockRoutinesAllocateNothing) {
  AllocRig rig;
  TEmulatorInOut& io = rig.emulator.io();
  std::vector<std::int16_t> in16(2 * 512, 100), out16(10 * 512);
  std::vector<std::uint8_t> inJack(4 * 2 * 512), outJack(4 * 10 * 512);
  const PhysicalMap map = MapPhysicalChannels({0, 1, 2, 3, -1, -1, -1, -1, -1, -1});
  auto player = std::make_unique<WavPlayer>(std::make_unique<SineSource>(), io);
  io.file = player.get();
  long total = 0;
  for (int input : {0, 1, 2}) {
    io.emulatorInput = input;
    for (int format = 0; format < 4; ++format) {
      JackLayout layout;
      layout.nIn = 2;
      layout.nOut = 10;
      layout.format = static_cast<EmuSampleFormat>(format);
      for (int b = 0; b < 1000 / 4; ++b) {
        if (input == 0)
          for (int wait = 0; player->ready() < 512 && wait < 1000; ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        total += CountAllocations([&] { RunJackBlock(rig.emulator, inJack.data(), outJack.data(), 512, layout); });
      }
    }
    for (int b = 0; b < 1000; ++b) {
      if (input == 0)
        for (int wait = 0; player->ready() < 512 && wait < 1000; ++wait)
          std::this_thread::sleep_for(std::chrono::microseconds(200));
      total += CountAllocations([&] { RunInt16Block(rig.emulator, in16.data(), out16.data(), 512, map); });
    }
  }
  io.file = nullptr;
  EXPECT_EQ(total, 0);
  EXPECT_GT(rig.emulator.output().channels[0].level.load(), -100.0f) << "the FIR played";
  EXPECT_GT(rig.emulator.output().channels[2].level.load(), -100.0f) << "the IIR played";
}

}  // namespace

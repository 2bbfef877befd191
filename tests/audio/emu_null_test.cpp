// The paced Null back end plays for two seconds while the GUI side does
// everything it may do meanwhile: redesign, toggle a filter and its map,
// mute the next block, swap the driver list and pair Pause with Resume.
// Under ThreadSanitizer (QUENOR_TSAN, ctest -L tsan) this must give no
// report; in every tree the stream must keep playing.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "audio_rig.h"
#include "tools/emulator/null_backend.h"

namespace {

class EmuNull : public testing::TestWithParam<int> {};

TEST_P(EmuNull, PacedPlayWhileTheGuiSideRedesigns) {
  BandPassRig rig(GetParam(), 48000, 512);
  ASSERT_TRUE(rig.designFailures.empty());
  TEmulator& emulator = rig.emulator;
  EmuNullBackend backend(emulator, EmuNullBackend::Mode::Paced);
  std::string error;
  ASSERT_TRUE(backend.Start(error)) << error;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  float loudest = -100;
  for (int step = 0; std::chrono::steady_clock::now() < end; ++step) {
    EXPECT_TRUE(emulator.DesignFilters().empty());
    {
      // The GUI side edits what the audio side reads under the lock.
      std::lock_guard<std::recursive_mutex> hold(emulator.lock());
      rig.filter->active = step % 4 != 3;
      rig.filter->mapL = 1 + step % 2;
      rig.filter->mapR = 2 - step % 2;
    }
    if (step % 3 == 0) emulator.muteNextBlock = true;
    if (step % 5 == 0) {
      emulator.PauseStream();
      emulator.ResumeStream(nullptr, GetParam() == 2);
      emulator.SetFilters({rig.filter.get()});
    }
    emulator.io().gain = step % 2 ? 1.0 : 0.5;
    // What the window's timer reads.
    loudest = std::max(loudest, emulator.output().channels[0].level.load());
    EXPECT_GE(backend.CpuLoad(), 0.0);
    EXPECT_TRUE(backend.IsRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  backend.Stop();
  EXPECT_FALSE(backend.IsRunning());
  EXPECT_GT(backend.blocks(), 0);
  EXPECT_GT(loudest, -100.0f) << "the filter played";
}

// ALSA's 16-bit routine with the speaker map, and JACK's.
INSTANTIATE_TEST_SUITE_P(Flavours, EmuNull, testing::Values(1, 2));

}  // namespace

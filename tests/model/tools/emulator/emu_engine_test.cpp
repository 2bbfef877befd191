// The emulator's engine: frequency tables, the output stage's clipping,
// metering and formats, the block routine's mixing and the driver list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "core/document/gen_filter.h"
#include "engine_rig.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "recording_context.h"
#include "core/support/angles.h"

namespace {

TEST(EmuEngine, TablesAreRunningProductsWithTheLastPointAtHalfTheRate) {
  std::vector<double> freq(500);
  for (int i = 0; i < 500; ++i) freq[static_cast<std::size_t>(i)] = std::pow(50000.0, i / 499.0);
  EmuFreqTables t;
  BuildFreqTables(t, freq.data(), 500, 44100);
  double worst = 0;
  for (int i = 0; i < 499; ++i) {
    const double w = freq[static_cast<std::size_t>(i)] / 44100 * kTwoPiRounded;
    for (int k = 0; k <= 30; ++k) worst = std::max(worst, std::abs(t.zFs(k, i) - std::polar(1.0, -k * w)));
  }
  EXPECT_LT(worst, 1e-12);
  for (int k = 0; k <= 30; ++k) {
    EXPECT_EQ(t.zFs(k, 499), TComplex(k % 2 ? -1 : 1, 0)) << k;
    EXPECT_EQ(t.zDs(k, 499), TComplex(k % 2 ? -1 : 1, 0)) << k;
  }
  int below = 0;
  for (double f : freq) below += f < 1378 ? 1 : 0;
  EXPECT_EQ(t.nPointsDs, below);
  EXPECT_EQ(t.nPointsFs, 500);
  BuildFreqTables(t, nullptr, 500, 44100);
  EXPECT_EQ(t.nPointsFs, 0) << "no design, no points";
}

TEST(EmuEngine, NoDriversGiveSilenceWithTheDitherOnly) {
  EngineRig rig;
  rig.emulator.io().random.Seed(1);
  rig.emulator.ProcessBlock(4096, EmuSampleFormat::Int16);
  // The dither turns a zero into 1 only when the draw is 32767.
  TRandom mirror(1);
  for (int k = 0; k < 4096; ++k) mirror.Next();  // the input noise
  for (const TEmulatorOutputCh& ch : rig.emulator.output().channels) {
    for (int k = 0; k < 4096; ++k) {
      const int expected = mirror.Next() == 32767 ? 1 : 0;
      ASSERT_EQ(ch.int16[static_cast<std::size_t>(k)], expected);
    }
    EXPECT_EQ(ch.level.load(), -100.0f);
  }
}

TEST(EmuEngine, ConvertClipsMetersAndMutes) {
  TRandom random(1);
  TEmulatorOutputCh ch;
  ch.samples[0] = 40000;
  ch.samples[1] = -50000;
  ch.ConvertBlock(2, EmuSampleFormat::Int32, false, random);
  EXPECT_EQ(ch.int32[0], 32766 * 65536);
  EXPECT_EQ(ch.int32[1], -32766 * 65536);
  EXPECT_NEAR(ch.level.load(), -2.6508e-4, 1e-7);
  for (double v : {1.0, -3000.0}) {
    ch.samples[0] = v;
    ch.samples[1] = -1;
    ch.ConvertBlock(2, EmuSampleFormat::Int32, false, random);
    EXPECT_EQ(ch.level.load(), -100.0f) << v;
  }
  ch.samples[0] = 20000;
  ch.ConvertBlock(1, EmuSampleFormat::Float32, true, random);
  EXPECT_EQ(ch.float32[0], 0.0f) << "muted after metering";
  EXPECT_NEAR(ch.level.load(), 20 * std::log10(20000 / 32767.0), 1e-5);
}

TEST(EmuEngine, FormatsAndNonFiniteSamples) {
  TRandom random(3);
  TEmulatorOutputCh ch;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double in[] = {nan, inf, -inf, 1.5, 16384};
  for (int k = 0; k < 5; ++k) ch.samples[static_cast<std::size_t>(k)] = in[k];
  ch.ConvertBlock(5, EmuSampleFormat::Int32, false, random);
  EXPECT_EQ(ch.samples[0], 0);
  EXPECT_EQ(ch.samples[1], 32766);
  EXPECT_EQ(ch.samples[2], -32766);
  EXPECT_EQ(ch.int32[3], 98304);
  ch.samples[4] = 16384;
  ch.ConvertBlock(5, EmuSampleFormat::Float32, false, random);
  EXPECT_EQ(ch.float32[4], 0.5f);
  struct Case {
    double x;
    std::uint8_t bytes[3];
  };
  for (const Case& c : {Case{-32766, {0x00, 0x02, 0x80}}, Case{1.7, {0x00, 0x01, 0x00}}, Case{-1.7, {0x00, 0xfe, 0xff}}}) {
    ch.samples[0] = c.x;
    ch.ConvertBlock(1, EmuSampleFormat::Int24, false, random);
    EXPECT_EQ(ch.int24[0], c.bytes[0]) << c.x;
    EXPECT_EQ(ch.int24[1], c.bytes[1]) << c.x;
    EXPECT_EQ(ch.int24[2], c.bytes[2]) << c.x;
  }
  for (int k = 0; k < 1000; ++k) ch.samples[static_cast<std::size_t>(k)] = 0.37 * k;
  ch.ConvertBlock(1000, EmuSampleFormat::Int16, false, random);
  for (int k = 0; k < 1000; ++k) {
    const double d = ch.int16[static_cast<std::size_t>(k)] - std::trunc(0.37 * k);
    ASSERT_TRUE(d == 0 || d == 1) << k;
  }
}

TEST(EmuEngine, FiltersFeedTheirMappedChannels) {
  EngineRig rig;
  TEmulatorInOut& io = rig.emulator.io();
  io.emulatorInput = static_cast<int>(EmuInput::Calibration);
  rig.AddPassThrough(3, 0);
  rig.UseAll();
  rig.emulator.ProcessBlock(512, EmuSampleFormat::Float32);
  for (int c = 0; c < TEmulatorOutput::kChannels; ++c) {
    const TEmulatorOutputCh& ch = rig.emulator.output().channels[c];
    double peak = 0;
    for (int k = 0; k < 512; ++k) peak = std::max(peak, std::abs(ch.samples[static_cast<std::size_t>(k)]));
    if (c == 2) {
      EXPECT_GT(peak, 1000) << "logical output 3 is channel 2";
      for (int k = 0; k < 512; ++k) ASSERT_EQ(ch.samples[static_cast<std::size_t>(k)], io.inL()[k]);
    } else {
      EXPECT_EQ(peak, 0) << c;
    }
  }
}

TEST(EmuEngine, AtMostAHundredDriversAndOneMutedBlock) {
  EngineRig rig;
  TEmulatorInOut& io = rig.emulator.io();
  io.emulatorInput = static_cast<int>(EmuInput::Calibration);
  for (int i = 0; i < 101; ++i) rig.AddPassThrough(1, 0);
  rig.UseAll();
  EXPECT_EQ(rig.emulator.filters().size(), 100u);
  rig.emulator.muteNextBlock = true;
  rig.emulator.ProcessBlock(256, EmuSampleFormat::Float32);
  const TEmulatorOutputCh& ch = rig.emulator.output().channels[0];
  EXPECT_EQ(ch.float32[100], 0.0f);
  EXPECT_GT(ch.level.load(), -100.0f) << "the meter keeps the muted block's level";
  EXPECT_FALSE(rig.emulator.muteNextBlock.load());
  rig.emulator.ProcessBlock(256, EmuSampleFormat::Float32);
  EXPECT_NE(ch.float32[100], 0.0f);
}

TEST(EmuEngine, PauseEmptiesTheListAndJackResumeStartsClean) {
  EngineRig rig;
  TDPoZeFilt* f = rig.AddPassThrough(1, 2);
  rig.UseAll();
  rig.emulator.PauseStream();
  EXPECT_TRUE(rig.emulator.filters().empty());
  f->poleCascade.sections[0].stateL1 = 5;
  rig.emulator.ResumeStream(nullptr, true);
  EXPECT_TRUE(rig.emulator.muteNextBlock.load());
  EXPECT_TRUE(rig.emulator.filters().empty()) << "no design, no drivers";
}

// A design switch while JACK plays: Pause empties the list, Resume takes
// the new design's drivers with their states zeroed and mutes one block;
// without a running JACK stream the states are left alone.
TEST(EmuEngine, JackResumeTakesTheNewDriversWithZeroedStates) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
  design.components.Append(driver);
  design.components.Rebuild();
  TDPoZeFilt& f = *driver->EmulatorFilter();
  f.filterType = 0;
  f.N_IIR = 1;
  f.FinishIir(false);
  for (bool jack : {false, true}) {
    EngineRig rig;
    rig.emulator.CollectDrivers(&design);
    ASSERT_EQ(rig.emulator.filters().size(), 1u);
    rig.emulator.PauseStream();
    EXPECT_TRUE(rig.emulator.filters().empty()) << jack;
    f.poleCascade.sections[0].stateL1 = 5;
    rig.emulator.ResumeStream(&design, jack);
    ASSERT_EQ(rig.emulator.filters().size(), 1u) << jack;
    EXPECT_EQ(rig.emulator.filters()[0], &f);
    EXPECT_EQ(f.poleCascade.sections[0].stateL1, jack ? 0.0 : 5.0);
    EXPECT_EQ(rig.emulator.muteNextBlock.load(), jack);
  }
}

}  // namespace

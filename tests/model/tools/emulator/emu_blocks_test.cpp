// The back ends' block routines over plain buffers, the speaker map and the
// Null back end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine_rig.h"
#include "tools/emulator/emu_block_routines.h"
#include "tools/emulator/emulator.h"
#include "tools/emulator/null_backend.h"

namespace {

// Pass-through filters on logical outputs 1..count (left program).
void PassThrough(EngineRig& rig, int count) {
  for (int i = 0; i < count; ++i) rig.AddPassThrough(i + 1, 0);
  rig.UseAll();
}

TEST(EmuBlocks, AlsaRanksMappedPositionsBySpeakerBit) {
  std::array<int, 10> positions{};
  positions.fill(-1);
  positions[0] = 4;  // " 5 Back L"
  positions[1] = 0;  // " 1 Front L"
  const PhysicalMap map = MapPhysicalChannels(positions);
  EXPECT_EQ(map.nPhys, 2);
  EXPECT_EQ(map.phys[1], 0);
  EXPECT_EQ(map.phys[0], 1);
  EXPECT_EQ(std::string(kSpeakerTexts[5]), " 5 Back L");

  EngineRig rig;
  PassThrough(rig, 2);
  rig.emulator.io().emulatorInput = static_cast<int>(EmuInput::Device);
  std::vector<std::int16_t> in(2 * 256), out(2 * 256);
  for (int k = 0; k < 256; ++k) in[static_cast<std::size_t>(2 * k)] = static_cast<std::int16_t>(100 * (k % 50));
  RunInt16Block(rig.emulator, in.data(), out.data(), 256, map);
  for (int k = 0; k < 256; ++k) {
    const int v = 100 * (k % 50);
    ASSERT_GE(out[static_cast<std::size_t>(2 * k)], v - 1) << "logical 2 on channel 0";
    ASSERT_LE(out[static_cast<std::size_t>(2 * k)], v + 1);
    ASSERT_GE(out[static_cast<std::size_t>(2 * k + 1)], v - 1) << "logical 1 on channel 1";
    ASSERT_LE(out[static_cast<std::size_t>(2 * k + 1)], v + 1);
  }
}

TEST(EmuBlocks, JackInputsAndOutputs) {
  EngineRig rig;
  PassThrough(rig, 10);
  rig.emulator.io().emulatorInput = static_cast<int>(EmuInput::Device);
  JackLayout layout;
  layout.nOut = 8;
  layout.nIn = 4;
  layout.inputPair = 5;
  layout.format = EmuSampleFormat::Int24;
  // Inputs 3 and 4 hold the extremes of a 24-bit sample.
  std::vector<std::uint8_t> in(static_cast<std::size_t>(3 * 4 * 64), 0);
  for (int k = 0; k < 64; ++k) {
    std::uint8_t* frame = in.data() + 3 * 4 * k;
    const std::uint8_t low[3] = {0x00, 0x00, 0x80};
    const std::uint8_t high[3] = {0xFF, 0xFF, 0x7F};
    std::memcpy(frame + 3 * 2, low, 3);
    std::memcpy(frame + 3 * 3, high, 3);
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(3 * 8 * 64), 0xAA);
  RunJackBlock(rig.emulator, in.data(), out.data(), 64, layout);
  EXPECT_NEAR(rig.emulator.io().inL()[10], -32768, 0.03);
  EXPECT_NEAR(rig.emulator.io().inR()[10], 32767, 0.03);
  EXPECT_LT(rig.emulator.output().channels[0].level.load(), 0.0f);
  EXPECT_NE(out[0] | out[1] | out[2], 0) << "logical 1 plays";
  // One input: no device input reaches the engine.
  layout.nIn = 1;
  layout.format = EmuSampleFormat::Float32;
  rig.emulator.io().ZeroInput();
  std::vector<float> one(64, 0.5f);
  std::vector<float> outF(static_cast<std::size_t>(8 * 64));
  RunJackBlock(rig.emulator, one.data(), outF.data(), 64, layout);
  EXPECT_LT(std::abs(rig.emulator.io().inL()[5]), 0.03);
}

TEST(EmuBlocks, BusyLockOrOversizedBlocksGiveSilence) {
  EngineRig rig;
  PassThrough(rig, 2);
  rig.emulator.io().emulatorInput = static_cast<int>(EmuInput::Calibration);
  std::array<int, 10> positions{0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
  const PhysicalMap map = MapPhysicalChannels(positions);
  std::vector<std::int16_t> out(2 * 9000, 7);
  std::promise<void> held, release;
  std::thread holder([&] {
    std::lock_guard<std::recursive_mutex> hold(rig.lock);
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  RunInt16Block(rig.emulator, nullptr, out.data(), 512, map);
  for (int k = 0; k < 2 * 512; ++k) ASSERT_EQ(out[static_cast<std::size_t>(k)], 0);
  JackLayout layout;
  layout.nOut = 10;
  layout.format = EmuSampleFormat::Float32;
  std::vector<float> jackOut(10 * 512, 7.0f);
  RunJackBlock(rig.emulator, nullptr, jackOut.data(), 512, layout);
  for (float x : jackOut) ASSERT_EQ(x, 0.0f);
  release.set_value();
  holder.join();
  std::fill(out.begin(), out.end(), 7);
  RunInt16Block(rig.emulator, nullptr, out.data(), 9000, map);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out.back(), 0);
  EXPECT_EQ(rig.emulator.io().blockFrames.load(), 0) << "the engine did not run";
}

TEST(EmuBlocks, DeviceIndexes) {
  EXPECT_EQ(ResolveDeviceIndex(5, 2), 1);
  EXPECT_EQ(ResolveDeviceIndex(-3, 2), 0);
  EXPECT_EQ(ResolveDeviceIndex(0, 0), -1);
}

TEST(EmuBlocks, NullBackendRecordsTheJackStream) {
  EngineRig rig;
  PassThrough(rig, 2);
  TEmulatorInOut& io = rig.emulator.io();
  io.waveAccess = 2;
  io.sampleFormat = 3;
  io.paasio.bufSize = 256;
  io.emulatorInput = static_cast<int>(EmuInput::Calibration);
  EmuNullBackend backend(rig.emulator, EmuNullBackend::Mode::Manual, 10 * 4 * 256 * 4);
  std::string error;
  ASSERT_TRUE(backend.Start(error)) << error;
  backend.Pump(4);
  backend.Stop();
  EXPECT_EQ(backend.blocks(), 4);
  ASSERT_EQ(backend.recorded().size(), 10u * 4 * 256 * 4);
  float first = 0;
  std::memcpy(&first, backend.recorded().data() + 4 * 10 * 100, 4);
  EXPECT_NE(first, 0.0f);
  backend.InjectCpuLoad(0.85);
  EXPECT_EQ(backend.CpuLoad(), 0.85);
}

}  // namespace

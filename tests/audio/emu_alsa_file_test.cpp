// The back ends over ALSA without hardware: the build tree's ALSA
// configuration (asound-null.conf) adds a null sink and a file device that
// writes the stream into a raw file. Neither is paced, so each test stops
// after enough blocks and compares the file with the engine's output
// computed offline from the same start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/alsa_wave_backend.h"
#include "audio_rig.h"
#include "file_bytes.h"
#include "audio/portaudio_backend.h"
#include "shell/audio_library.h"
#include "tools/emulator/emu_block_routines.h"

namespace {

constexpr int kBlock = 512;
constexpr int kBlocks = 200;

// Points ALSA at the test devices and the file device at this test's file.
void UseTestDevices(const std::string& raw) {
  ::setenv("ALSA_CONFIG_PATH", QUENOR_ALSA_CONF, 1);
  ::setenv("QUENOR_ALSA_RAW", raw.c_str(), 1);
  std::remove(raw.c_str());
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  const std::string bytes = FileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// The engine's 16-bit output of `blocks` blocks on the rig's map, offline.
std::vector<std::uint8_t> OfflineOutput(BandPassRig& rig, int blocks) {
  const PhysicalMap map = MapPhysicalChannels(rig.emulator.io().activeBackend().outPhyCh);
  std::vector<std::int16_t> out(static_cast<std::size_t>(kBlock * map.nPhys));
  std::vector<std::uint8_t> bytes;
  rig.Rewind();
  for (int b = 0; b < blocks; ++b) {
    RunInt16Block(rig.emulator, nullptr, out.data(), kBlock, map);
    const auto* p = reinterpret_cast<const std::uint8_t*>(out.data());
    bytes.insert(bytes.end(), p, p + out.size() * sizeof(std::int16_t));
  }
  rig.Rewind();
  return bytes;
}

// Waits until the back end has run `blocks` blocks (or a minute passed).
template <class Backend>
bool WaitForBlocks(const Backend& backend, long long blocks) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (backend.blocks() < blocks && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return backend.blocks() >= blocks;
}

std::ptrdiff_t FirstNonZero(const std::vector<std::uint8_t>& bytes) {
  const auto at = std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
  return at - bytes.begin();
}

int IndexOf(const std::vector<std::string>& list, const std::string& name) {
  const auto at = std::find(list.begin(), list.end(), name);
  return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

// The file holds leading silence of `lead` bytes, then the offline output
// byte for byte (as far as both reach; the offline run is the shorter).
void ExpectSilenceThenOutput(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& offline,
                             std::ptrdiff_t lead) {
  ASSERT_GE(lead, 0);
  ASSERT_GE(file.size(), static_cast<std::size_t>(lead) + offline.size()) << "the file is short";
  EXPECT_TRUE(std::all_of(file.begin(), file.begin() + lead, [](std::uint8_t b) { return b == 0; }));
  const auto mismatch = std::mismatch(offline.begin(), offline.end(), file.begin() + lead);
  EXPECT_EQ(mismatch.first - offline.begin(), static_cast<std::ptrdiff_t>(offline.size()))
      << "first differing byte of the stream";
}

TEST(EmuAlsaFile, PortAudioStreamsTheEngineOutput) {
  const std::string raw = TestTempPath("portaudio.raw");
  UseTestDevices(raw);
  PortAudioLibrary library;
  std::string error;
  ASSERT_TRUE(library.Initialize(error)) << error;
  {
    BandPassRig rig(1, 48000, kBlock);
    ASSERT_TRUE(rig.designFailures.empty());
    PortAudioBackend backend(rig.emulator, PortAudioBackend::Flavour::Alsa);
    const std::vector<std::string> outputs = backend.OutputDevices();
    ASSERT_GE(IndexOf(outputs, "quenornull"), 0);
    const int file = IndexOf(outputs, "quenorfile");
    ASSERT_GE(file, 0);
    EXPECT_EQ(backend.outputDeviceMap().size(), outputs.size());
    const std::vector<std::uint8_t> offline = OfflineOutput(rig, kBlocks);

    rig.emulator.io().padsio.outDeviceNum = file;
    ASSERT_TRUE(backend.Start(error)) << error;
    EXPECT_TRUE(backend.IsRunning());
    EXPECT_EQ(backend.outputChannels(), 2);
    EXPECT_EQ(backend.inputChannels(), 0) << "tones need no input";
    EXPECT_TRUE(WaitForBlocks(backend, kBlocks));
    EXPECT_EQ(rig.emulator.io().GetBlockSize(), kBlock) << "PortAudio hands over the stored block size";
    const double load = backend.CpuLoad();
    EXPECT_GE(load, 0.0);
    backend.Stop();
    EXPECT_FALSE(backend.IsRunning());

    const std::vector<std::uint8_t> written = ReadAll(raw);
    const std::ptrdiff_t lead = FirstNonZero(written) - FirstNonZero(offline);
    EXPECT_EQ(lead % 4, 0) << "whole stereo frames of leading silence";
    ExpectSilenceThenOutput(written, offline, lead);
  }
  library.Terminate();
}

TEST(EmuAlsaFile, WaveBackEndPrimesSilenceThenStreams) {
  const std::string raw = TestTempPath("wave.raw");
  UseTestDevices(raw);
  BandPassRig rig(0, 48000, kBlock);
  ASSERT_TRUE(rig.designFailures.empty());
  EmuBackendSettings& settings = rig.emulator.io().mmeio;
  settings.outPhyCh = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
  settings.nBufs = 5;
  AlsaWaveBackend backend(rig.emulator);
  const std::vector<std::string> outputs = backend.OutputDevices();
  const int file = IndexOf(outputs, "quenorfile");
  ASSERT_GE(file, 0);
  const std::vector<std::uint8_t> offline = OfflineOutput(rig, kBlocks);

  settings.outDeviceNum = file;
  std::string error;
  ASSERT_TRUE(backend.Start(error)) << error;
  EXPECT_TRUE(backend.IsRunning());
  EXPECT_EQ(backend.CpuLoad(), 0.0);
  EXPECT_TRUE(WaitForBlocks(backend, kBlocks));
  backend.Stop();
  EXPECT_FALSE(backend.IsRunning());
  EXPECT_EQ(backend.xruns(), 0);

  const std::vector<std::uint8_t> written = ReadAll(raw);
  const std::ptrdiff_t lead = 5 * kBlock * 4;
  ASSERT_LE(FirstNonZero(offline), FirstNonZero(written) - lead) << "nothing before the primed silence";
  ExpectSilenceThenOutput(written, offline, lead);
}

// A refusal names its direction and says why; device input runs beside
// the output.
TEST(EmuAlsaFile, WaveBackEndRefusalAndDeviceInput) {
  UseTestDevices(TestTempPath("refused.raw"));
  BandPassRig rig(0, 48000, kBlock);
  EmuBackendSettings& settings = rig.emulator.io().mmeio;
  AlsaWaveBackend backend(rig.emulator);
  const std::vector<std::string> outputs = backend.OutputDevices();
  settings.outDeviceNum = IndexOf(outputs, "quenornull");
  ASSERT_GE(settings.outDeviceNum, 0);
  std::string error;
  // No logical output mapped: the device's own refusal of 0 channels.
  settings.outPhyCh.fill(-1);
  EXPECT_FALSE(backend.Start(error));
  EXPECT_STREQ(backend.ErrorCaption(), "Open audio device (output)");
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(backend.IsRunning());
  // Device input from the null device: the capture thread hands its
  // periods over while the output plays.
  settings.outPhyCh[0] = 0;
  rig.emulator.io().emulatorInput = static_cast<int>(EmuInput::Device);
  settings.inDeviceNum = IndexOf(backend.InputDevices(), "quenornull");
  ASSERT_GE(settings.inDeviceNum, 0);
  error.clear();
  ASSERT_TRUE(backend.Start(error)) << error;
  EXPECT_TRUE(WaitForBlocks(backend, 50));
  backend.Stop();
  EXPECT_FALSE(backend.IsRunning());
}

}  // namespace

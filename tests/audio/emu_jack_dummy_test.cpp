// The JACK back end against a JACK server on its dummy driver (the
// jack_dummy.sh fixture, named by JACK_DEFAULT_SERVER): its device list,
// a recorded stream compared with the engine's offline output, and the
// connections kept across a Pause and its Resume.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/portaudio_backend.h"
#include "audio_rig.h"
#include "shell/audio_library.h"
#include "tools/emulator/emu_block_routines.h"
#include "file_bytes.h"

namespace {

constexpr int kBlock = 512;
constexpr int kFs = 44100;

std::string ReadText(const std::string& path) { return FileBytes(path); }

std::string JackLog() {
  const char* dir = std::getenv("QUENOR_JACK_DIR");
  const char* server = std::getenv("JACK_DEFAULT_SERVER");
  return ReadText(std::string(dir ? dir : ".") + "/" + (server ? server : "") + ".log");
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The two recorded channels, frame after frame.
std::vector<float> ReadRecording(const std::string& path, int& channels) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  channels = info.channels;
  return samples;
}

// The largest difference between the recording and the offline output
// (logical outputs 1 and 2) from frame `start` on.
double MaxDifference(const std::vector<float>& recording, const std::vector<float>& offline, std::size_t start) {
  const std::size_t frames = recording.size() / 2;
  double worst = 0;
  for (std::size_t k = 0; k < frames; ++k)
    for (std::size_t c = 0; c < 2; ++c)
      worst = std::max(worst, std::fabs(static_cast<double>(recording[2 * k + c]) - offline[10 * (start + k) + c]));
  return worst;
}

TEST(EmuJackDummy, RecordedStreamEqualsTheEngineOutput) {
  const char* server = std::getenv("JACK_DEFAULT_SERVER");
  ASSERT_NE(server, nullptr) << "run through ctest: the fixture names the server";
  PortAudioLibrary library(true);
  std::string error;
  ASSERT_TRUE(library.Initialize(error)) << error;
  BandPassRig rig(2, kFs, kBlock);
  ASSERT_TRUE(rig.designFailures.empty());
  TEmulatorInOut& io = rig.emulator.io();
  io.sampleFormat = static_cast<int>(EmuSampleFormat::Float32);
  PortAudioBackend backend(rig.emulator, PortAudioBackend::Flavour::Jack);
  const std::vector<std::string> outputs = backend.OutputDevices();
  const auto system = std::find(outputs.begin(), outputs.end(), "system");
  ASSERT_NE(system, outputs.end());
  io.paasio.outDeviceNum = static_cast<int>(system - outputs.begin());

  ASSERT_TRUE(backend.Start(error)) << error;
  EXPECT_EQ(backend.outputChannels(), 10);
  EXPECT_EQ(backend.inputChannels(), 2);
  // A non-realtime server on a busy machine may find a client late now and
  // then (an xrun drops that cycle from the recording): record again, at
  // most five times, until a recording saw no xrun.
  const std::string wav = TestTempPath("out.wav");
  const std::string record = "jack_rec -f '" + wav + "' -d 2 -b 32 quenor:out_0 quenor:out_1 >/dev/null 2>&1";
  int attempts = 0;
  bool clean = false;
  while (!clean && attempts < 5) {
    const std::size_t logBefore = JackLog().size();
    EXPECT_EQ(std::system(record.c_str()), 0);
    ++attempts;
    clean = Lower(JackLog().substr(logBefore)).find("xrun") == std::string::npos;
  }
  RecordProperty("recordings", attempts);
  EXPECT_TRUE(clean) << JackLog();
  // Pause empties the list but keeps the stream and the user's routing.
  rig.emulator.PauseStream();
  const std::string ports = TestTempPath("ports.txt");
  EXPECT_EQ(std::system(("jack_lsp -c > '" + ports + "'").c_str()), 0);
  rig.emulator.ResumeStream(nullptr, true);
  EXPECT_TRUE(backend.IsRunning());
  EXPECT_EQ(io.GetBlockSize(), kBlock) << "PortAudio hands over the stored block size";
  const long long blocks = backend.blocks();
  EXPECT_EQ(backend.oddBlocks(), 0);
  backend.Stop();
  library.Terminate();

  const std::string connections = ReadText(ports);
  const std::size_t out0 = connections.find("\nquenor:out_0\n");
  ASSERT_NE(out0, std::string::npos) << connections;
  EXPECT_EQ(connections.compare(out0 + 14, 21, "   system:playback_1\n"), 0) << connections;

  int channels = 0;
  const std::vector<float> recording = ReadRecording(wav, channels);
  ASSERT_EQ(channels, 2);
  EXPECT_GE(recording.size() / 2, 88200u);
  // The offline output of every block the stream ran.
  JackLayout layout;
  layout.nIn = 2;
  layout.nOut = 10;
  layout.format = EmuSampleFormat::Float32;
  rig.Rewind();
  std::vector<float> offline(static_cast<std::size_t>(blocks + 1) * kBlock * 10);
  for (long long b = 0; b <= blocks; ++b)
    RunJackBlock(rig.emulator, nullptr, offline.data() + b * kBlock * 10, kBlock, layout);
  // The recording starts at a block boundary: find it.
  double best = 1;
  const std::size_t frames = recording.size() / 2;
  for (long long b = 0; (static_cast<std::size_t>(b) * kBlock + frames) * 10 <= offline.size(); ++b)
    best = std::min(best, MaxDifference(recording, offline, static_cast<std::size_t>(b) * kBlock));
  EXPECT_LE(best, 1e-8) << "of full scale";

}

// A server started after the library: it appears once the library is
// initialised again. Its device has no input: the stream opens its output
// only and plays.
TEST(EmuJackDummy, ReinitialiseFindsTheServerAndOpensOutputOnly) {
  const char* named = std::getenv("JACK_DEFAULT_SERVER");
  ASSERT_NE(named, nullptr) << "run through ctest: the fixture names the server";
  const std::string server = named;
  const std::string outputOnly = server + "-out";
  ::setenv("JACK_DEFAULT_SERVER", "quenor-no-such-server", 1);
  PortAudioLibrary library;
  std::string error;
  ASSERT_TRUE(library.Initialize(error)) << error;
  BandPassRig rig(2, kFs, kBlock);
  PortAudioBackend backend(rig.emulator, PortAudioBackend::Flavour::Jack);
  EXPECT_TRUE(backend.OutputDevices().empty());

  ::setenv("JACK_DEFAULT_SERVER", outputOnly.c_str(), 1);
  ASSERT_TRUE(library.Reinitialize(error)) << error;
  const std::vector<std::string> outputs = backend.OutputDevices();
  ASSERT_EQ(outputs, std::vector<std::string>{"system"});
  EXPECT_TRUE(backend.InputDevices().empty());
  rig.emulator.io().emulatorInput = static_cast<int>(EmuInput::Device);
  ASSERT_TRUE(backend.Start(error)) << error;
  EXPECT_EQ(backend.outputChannels(), 2);
  EXPECT_EQ(backend.inputChannels(), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (backend.blocks() < 20 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(backend.blocks(), 20);
  backend.Stop();
  library.Terminate();
  ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
}

// With no JACK server the list is empty and Start refuses with
// "No output device".
TEST(EmuJackDummy, NoServerNoDevice) {
  ::setenv("JACK_DEFAULT_SERVER", "quenor-no-such-server", 1);
  PortAudioLibrary library;
  std::string error;
  ASSERT_TRUE(library.Initialize(error)) << error;
  BandPassRig rig(2, kFs, kBlock);
  PortAudioBackend backend(rig.emulator, PortAudioBackend::Flavour::Jack);
  EXPECT_TRUE(backend.OutputDevices().empty());
  EXPECT_TRUE(backend.outputDeviceMap().empty());
  EXPECT_FALSE(backend.Start(error));
  EXPECT_EQ(error, "No output device");
  EXPECT_STREQ(backend.ErrorCaption(), "Open audio device");
  EXPECT_FALSE(backend.IsRunning());
  EXPECT_EQ(backend.CpuLoad(), 0.0);
  library.Terminate();
}

}  // namespace

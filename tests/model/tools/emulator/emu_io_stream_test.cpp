// Starting and stopping the emulator's stream: the file input first, then
// the back end; a refusal of either leaves nothing open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/emulator/audio_backend.h"
#include "tools/emulator/emulator_inout.h"
#include "tools/emulator/wav_source.h"

namespace {

// A silent file of the given rate and length.
class SilentSource : public WavSource {
 public:
  SilentSource(int rate, long long frames) : rate_(rate), frames_(frames) {}
  int sampleRate() const override { return rate_; }
  long long frames() const override { return frames_; }
  bool isFloat() const override { return true; }
  bool Seek(long long) override { return true; }
  int Read(double* l, double* r, int n) override {
    for (int k = 0; k < n; ++k) l[k] = r[k] = 0;
    return n;
  }

 private:
  int rate_;
  long long frames_;
};

// A back end without a stream: it starts or refuses as told.
class ScriptedBackend : public AudioBackend {
 public:
  std::vector<std::string> OutputDevices() override { return {"out"}; }
  std::vector<std::string> InputDevices() override { return {}; }
  bool Start(std::string& error) override {
    ++starts;
    if (refuse) error = "Device or resource busy";
    running = !refuse;
    return running;
  }
  const char* ErrorCaption() const override { return "Open audio device (output)"; }
  void Stop() override {
    ++stops;
    running = false;
  }
  bool IsRunning() const override { return running; }
  double CpuLoad() const override { return 0; }

  bool refuse = false;
  bool running = false;
  int starts = 0;
  int stops = 0;
};

TEmulatorInOut::WavOpener Opens(int rate, long long frames) {
  return [rate, frames](const std::string&, WavRefusal&) -> std::unique_ptr<WavSource> {
    return std::make_unique<SilentSource>(rate, frames);
  };
}

TEST(EmuIO, StartOpensTheFileThenTheStreamAndStopClosesBoth) {
  TEmulatorInOut io;
  ScriptedBackend backend;
  io.emulatorInput = static_cast<int>(EmuInput::File);
  io.intervalStart.store(0.5);
  io.playPos.store(2);
  WavRefusal refusal;
  ASSERT_TRUE(io.Start(backend, Opens(48000, 96000), refusal));
  EXPECT_TRUE(backend.running);
  EXPECT_NE(io.file.load(), nullptr);
  EXPECT_EQ(io.fileFs, 48000);
  EXPECT_TRUE(io.floatFile);
  EXPECT_DOUBLE_EQ(io.fileLength, 2.0);
  EXPECT_EQ(io.GetSampleRate(), 48000);
  io.Stop(&backend);
  EXPECT_FALSE(backend.running);
  EXPECT_EQ(io.file.load(), nullptr);
  EXPECT_DOUBLE_EQ(io.playPos.load(), 0.5);
}

TEST(EmuIO, StartRefusals) {
  struct Case {
    const char* what;
    int input;
    bool fileRefused, deviceRefused;
    const char* caption;
    const char* message;
  };
  for (const Case& c :
       {Case{"file refused", 0, true, false, "WAVE file format error", "Must be stereo 16bit integer or 32bit float"},
        Case{"device refused", 0, false, true, "Open audio device (output)", "Device or resource busy"},
        Case{"device refused, tones", 2, false, true, "Open audio device (output)", "Device or resource busy"}}) {
    TEmulatorInOut io;
    ScriptedBackend backend;
    backend.refuse = c.deviceRefused;
    io.emulatorInput = c.input;
    TEmulatorInOut::WavOpener open = Opens(44100, 44100);
    if (c.fileRefused) {
      open = [](const std::string&, WavRefusal& why) -> std::unique_ptr<WavSource> {
        why = {"WAVE file format error", "Must be stereo 16bit integer or 32bit float"};
        return nullptr;
      };
    }
    WavRefusal refusal;
    EXPECT_FALSE(io.Start(backend, open, refusal)) << c.what;
    EXPECT_EQ(refusal.caption, c.caption) << c.what;
    EXPECT_EQ(refusal.message, c.message) << c.what;
    EXPECT_FALSE(backend.running) << c.what;
    EXPECT_EQ(backend.starts, c.fileRefused ? 0 : 1) << c.what;
    EXPECT_EQ(io.file.load(), nullptr) << c.what;
  }
}

}  // namespace

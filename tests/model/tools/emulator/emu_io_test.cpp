// The emulator's audio settings file and its input block.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "recording_context.h"
#include "tools/emulator/emulator_inout.h"
#include "core/support/angles.h"
#include "file_bytes.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) { return FileBytes(path.string()); }

// The block after its header line, as the program reads it.
std::vector<std::string> Load(TEmulatorInOut& io, const std::string& text) {
  std::istringstream in(text);
  std::string header;
  ReadLine(in, header);
  std::vector<std::string> problems;
  io.LoadSettings(in, &problems);
  return problems;
}

// The checkout, two folders above the test data.
std::filesystem::path SourceDir() {
  return std::filesystem::weakly_canonical(TestDataPath("x")).parent_path().parent_path().parent_path();
}

TEST(EmuIO, ShippedSettingsRoundTripByteForByte) {
  const std::string shipped = ReadAll(SourceDir() / "resources" / "Quenor_emulatorIOsettings.kav");
  ASSERT_FALSE(shipped.empty());
  TEmulatorInOut io;
  EXPECT_TRUE(Load(io, shipped).empty());
  std::ostringstream saved;
  io.SaveSettings(saved);
  EXPECT_EQ(saved.str(), shipped);
  TEmulatorInOut defaults;
  defaults.sampleFormat = 0;
  std::ostringstream fresh;
  defaults.SaveSettings(fresh);
  EXPECT_EQ(fresh.str(), shipped) << "the shipped file holds the defaults";
}

TEST(EmuIO, StoredWaveAccessAndFormatFollowTheRules) {
  TEmulatorInOut io;
  Load(io, "EmulatorIOSettings\n{\n waveAccess=0\n sampleFormat=3\n}\n");
  EXPECT_EQ(io.waveAccess, 1);
  EXPECT_EQ(io.sampleFormat, 0);
  TEmulatorInOut jack;
  Load(jack, "EmulatorIOSettings\n{\n waveAccess=2\n sampleFormat=3\n}\n");
  EXPECT_EQ(jack.waveAccess, 2);
  EXPECT_EQ(jack.sampleFormat, 3);
}

TEST(EmuIO, HostileSettingsAreMended) {
  const std::string text = ReadAll(SourceDir() / "tests" / "data" / "emulator" / "hostile_settings.kav");
  ASSERT_FALSE(text.empty());
  TEmulatorInOut io;
  const std::vector<std::string> problems = Load(io, text);
  EXPECT_EQ(io.waveAccess, 1);
  EXPECT_EQ(io.fs_, 44100);
  EXPECT_EQ(io.fftCausalMargin.load(), 128);
  EXPECT_EQ(io.sampleFormat, 0) << "9 becomes 2, then 0 outside JACK";
  EXPECT_EQ(io.gain.load(), 1.0);
  EXPECT_EQ(io.padsio.bufSize, 8192);
  EXPECT_EQ(io.paasio.bufSize, 512) << "1000 rounds down to a power of two";
  EXPECT_EQ(io.mmeio.nBufs, 9);
  EXPECT_EQ(io.padsio.outPhyCh[0], -1);
  EXPECT_EQ(io.padsio.outPhyCh[1], -1);
  EXPECT_EQ(io.paasio.inputPair, 0);
  EXPECT_EQ(io.fileName, "/no/such/place/program.wav");
  EXPECT_GE(problems.size(), 10u);
}

// An empty value is named with the value used, as any other it cannot use.
TEST(EmuIO, AnEmptyRateIsNamed) {
  // As the settings file's reader reads it: the key readers' notes join
  // the checks'.
  TEmulatorInOut io;
  std::vector<std::string> problems;
  {
    const RefusedValuesScope scope(problems);
    std::istringstream in(" fs_=\n}\n");
    io.LoadSettings(in, &problems);
  }
  EXPECT_EQ(io.fs_, 44100);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("fs_= (", 0), 0u) << problems[0];
  EXPECT_NE(problems[0].find("44100"), std::string::npos) << problems[0];
}

TEST(EmuIO, FileInputWithoutAFileKeepsTheDefaultRate) {
  TEmulatorInOut io;
  io.emulatorInput = static_cast<int>(EmuInput::File);
  EXPECT_EQ(io.GetSampleRate(), 44100);
  io.ReadInputBlock(256);
  for (int k = 0; k < 256; ++k) ASSERT_LE(std::abs(io.inL()[k]), 0.025) << "only the small noise";
}

TEST(EmuIO, TestTonesAreTheThreeSines) {
  TEmulatorInOut io;
  io.emulatorInput = static_cast<int>(EmuInput::Calibration);
  io.fs_ = 48000;
  std::vector<double> left;
  for (int block = 0; block < 48000 / 480; ++block) {
    io.ReadInputBlock(480);
    for (int k = 0; k < 480; ++k) {
      ASSERT_EQ(io.inL()[k], io.inR()[k]);
      left.push_back(io.inL()[k]);
    }
  }
  double peak = 0;
  for (double v : left) peak = std::max(peak, std::abs(v));
  EXPECT_LE(peak, 3000.025);
  // Goertzel amplitude of each tone over the whole second.
  for (double f : {100.0, 1000.0, 5000.0}) {
    const double w = 2 * kPiExact * f / 48000;
    double s1 = 0, s2 = 0;
    for (double v : left) {
      const double s = v + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    EXPECT_NEAR(2 * std::sqrt(power) / left.size(), 1000, 0.01) << f;
  }
}

}  // namespace

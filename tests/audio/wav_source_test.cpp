// Opening a WAV file for the emulator: what is refused, and in which words.
// libsndfile loops for good on some damaged files, so those are refused
// before it sees them; what it refuses itself is shown in its words.
#include "audio/sndfile_wav_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include "recording_context.h"

namespace {

std::string Le32(std::uint32_t v) {
  std::string s;
  for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xff);
  return s;
}
std::string Le16(std::uint16_t v) { return Le32(v).substr(0, 2); }

std::string Chunk(const std::string& id, std::uint32_t size, const std::string& body) { return id + Le32(size) + body; }
std::string Chunk(const std::string& id, const std::string& body) {
  return Chunk(id, static_cast<std::uint32_t>(body.size()), body);
}
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks; }

std::string Fmt(std::uint16_t channels, std::uint16_t bits = 16, std::uint32_t rate = 44100) {
  const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  return Chunk("fmt ", Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits));
}
std::string Data(std::size_t frames) { return Chunk("data", std::string(frames * 4, '\x01')); }

// A list mark with a size, holding a sub-chunk that claims 0xFFFFFFF8
// bytes: libsndfile 1.2.0 takes a top-level "INFO" as a list and steps back
// 8 bytes for good on the sub-chunk.
std::string ListMarkAtTheTop(const char* mark) { return Chunk(mark, Chunk("abcd", 0xfffffff8u, std::string(8, '\x11'))); }

TEST(WavSource, DamagedFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::string file;
    std::string message;  // empty: opens
  };
  const std::string outside = "Damaged WAVE file: an INFO or adtl chunk outside a LIST chunk";
  const Case cases[] = {
      {"stereo 16-bit", Riff(Fmt(2) + Data(16)), ""},
      {"an INFO list", Riff(Fmt(2) + Data(16) + Chunk("LIST", "INFO" + Chunk("IART", "me"))), ""},
      {"the 36-byte hang: INFO at the top", Riff(ListMarkAtTheTop("INFO")), outside},
      {"a good file with an INFO chunk appended", Riff(Fmt(2) + Data(16) + ListMarkAtTheTop("INFO")), outside},
      {"adtl at the top", Riff(Fmt(2) + Data(16) + ListMarkAtTheTop("adtl")), outside},
      {"a chunk past the end", Riff(Fmt(2) + Chunk("LIST", 400, "INFO") + Data(16)),
       "Damaged WAVE file: a chunk runs past the end of the file"},
      {"no data chunk", Riff(Fmt(2)), "No WAVE fileformat specified"},
      {"not a WAVE form", "RIFF" + Le32(12) + "AVI " + Chunk("abcd", "    "), "No WAVE fileformat specified"},
      {"zero channels, in libsndfile's words", Riff(Fmt(0) + Data(16)), "Channel count is zero."},
      {"mono", Riff(Fmt(1) + Data(16)), "Must be stereo 16bit integer or 32bit float"},
      {"not RIFF", "RIFX" + std::string(40, '\0'), "Unknown format, is this a WAVE file?"},
      // libsndfile reads a rate from 2^31 up as negative and refuses 0
      // without a reason; the file's own number is named.
      {"2^31 Hz", Riff(Fmt(2, 16, 0x80000000u) + Data(16)), "Unsupported sample rate 2147483648 Hz"},
      {"4294967295 Hz", Riff(Fmt(2, 16, 0xffffffffu) + Data(16)), "Unsupported sample rate 4294967295 Hz"},
      {"0 Hz", Riff(Fmt(2, 16, 0) + Data(16)), "Unsupported sample rate 0 Hz"},
      {"7999 Hz", Riff(Fmt(2, 16, 7999) + Data(16)), "Unsupported sample rate 7999 Hz"},
      {"8000 Hz", Riff(Fmt(2, 16, 8000) + Data(16)), ""},
      {"384000 Hz", Riff(Fmt(2, 16, 384000) + Data(16)), ""},
      {"384001 Hz", Riff(Fmt(2, 16, 384001) + Data(16)), "Unsupported sample rate 384001 Hz"},
      {"two data chunks", Riff(Fmt(2) + Data(16) + Data(8)), "Damaged WAVE file: more than one data chunk"},
  };
  const std::string dir = MakeTestDir("wav_source");
  int k = 0;
  for (const Case& c : cases) {
    WavRefusal fromMemory;
    const bool opened = OpenWavSourceFromMemory(c.file, fromMemory) != nullptr;
    EXPECT_EQ(opened, c.message.empty()) << c.what;
    EXPECT_EQ(fromMemory.message, c.message) << c.what;
    if (!opened) {
      EXPECT_EQ(fromMemory.caption, "WAVE file format error") << c.what;
    }

    const std::string path = dir + "/case" + std::to_string(k++) + ".wav";
    std::ofstream(path, std::ios::binary) << c.file;
    WavRefusal fromFile;
    EXPECT_EQ(OpenWavSource(path, fromFile) != nullptr, c.message.empty()) << c.what << " (file)";
    EXPECT_EQ(fromFile.message, c.message) << c.what << " (file)";
  }
  EXPECT_EQ(Riff(ListMarkAtTheTop("INFO")).size(), 36u);
}

// The fixtures as a user would pick them: the reason, not the catch-all.
TEST(WavSource, FixtureFilesNameWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"emulator/rate_2_pow_31.wav", "Unsupported sample rate 2147483648 Hz"},
      {"emulator/two_data_chunks.wav", "Damaged WAVE file: more than one data chunk"},
  };
  for (const auto& [file, message] : cases) {
    WavRefusal refusal;
    EXPECT_EQ(OpenWavSource(TestDataPath(file), refusal), nullptr) << file;
    EXPECT_EQ(refusal.caption, "WAVE file format error") << file;
    EXPECT_EQ(refusal.message, message) << file;
  }
}

}  // namespace

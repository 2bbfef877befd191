// The walk over a WAV file's chunks that keeps damaged files away from
// libsndfile.
#include "tools/emulator/riff_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string Chunk(const char* id, std::uint32_t size, std::size_t bodyBytes) {
  std::string c(id, 4);
  for (int k = 0; k < 4; ++k) c += static_cast<char>((size >> (8 * k)) & 0xff);
  return c + std::string(bodyBytes, '\x11');
}

std::string Riff(const std::string& chunks) { return Chunk("RIFF", static_cast<std::uint32_t>(chunks.size() + 4), 0) + "WAVE" + chunks; }

bool Inside(const std::string& file) {
  const ReadBytesAt readAt = [&](long long offset, unsigned char* out, std::size_t n) {
    if (offset < 0 || static_cast<std::size_t>(offset) + n > file.size()) return false;
    std::memcpy(out, file.data() + offset, n);
    return true;
  };
  return RiffChunksInside(readAt, static_cast<long long>(file.size()));
}

TEST(RiffChunks, ChunksPastTheEndAreRefusedButShortSampleDataIsNot) {
  const std::string fmt = Chunk("fmt ", 16, 16);
  struct Case {
    const char* what;
    std::string file;
    bool inside;
  };
  const Case cases[] = {
      {"fmt and data", Riff(fmt + Chunk("data", 8, 8)), true},
      {"odd chunk padded before the data", Riff(fmt + Chunk("LIST", 3, 4) + Chunk("data", 4, 4)), true},
      {"odd chunk last, without its pad byte", Riff(fmt + Chunk("data", 4, 4) + Chunk("LIST", 3, 3)), true},
      {"data cut short by a stopped recorder", Riff(fmt + Chunk("data", 4000, 8)), true},
      {"a stray byte after the last chunk", Riff(fmt + Chunk("data", 4, 4)) + "x", true},
      {"header only", Riff(""), true},
      {"LIST running past the end", Riff(fmt + Chunk("LIST", 0xffff6164u, 60)), false},
      {"fmt running past the end", Riff(Chunk("fmt ", 400, 16) + Chunk("data", 4, 4)), false},
      {"LIST past the end after whole data", Riff(fmt + Chunk("data", 4, 4) + Chunk("LIST", 100, 10)), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Inside(c.file), c.inside) << c.what;
}

TEST(RiffChunks, AFailedReadRefuses) {
  const ReadBytesAt failing = [](long long, unsigned char*, std::size_t) { return false; };
  EXPECT_FALSE(RiffChunksInside(failing, 100));
}

}  // namespace

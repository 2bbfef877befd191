// The walk over a WAV file's chunks that keeps damaged files away from
// libsndfile.
#include "tools/emulator/riff_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Size and body are set apart, so a chunk can claim more than it holds: Chunk("LIST", 3, 4) states
// 3 and carries a fourth byte as padding, while Chunk("data", 4000, 8) is cut short. The size goes
// low byte first, 400 becoming 90 01 00 00.
std::string Chunk(const char* id, std::uint32_t size, std::size_t bodyBytes) {
  std::string c(id, 4);
  for (int k = 0; k < 4; ++k) c += static_cast<char>((size >> (8 * k)) & 0xff);
  return c + std::string(bodyBytes, '\x11');
}

// Low byte first, as RIFF stores numbers. With more than 4 bytes the shift would reach the width
// of the 32-bit value, which is undefined.
std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 0xff);
  return s;
}

// A PCM "fmt " chunk for two channels of 16 bits at `rate`.
std::string Fmt(std::uint32_t rate) {
  // The fields after the size add up to the stated 16 bytes. The byte rate is 32-bit arithmetic
  // and wraps for the extreme rates: 0x80000000 * 4 stores 0.
  return std::string("fmt ") + Le(16, 4) + Le(1, 2) + Le(2, 2) + Le(rate, 4) + Le(rate * 4, 4) + Le(4, 2) + Le(16, 2);
}

// The RIFF size counts "WAVE" as well, hence the 4; Riff("") is 12 bytes long and states 4.
std::string Riff(const std::string& chunks) { return Chunk("RIFF", static_cast<std::uint32_t>(chunks.size() + 4), 0) + "WAVE" + chunks; }

// A string in memory takes the place of the file. No rate is asked for here; the test of the rates
// calls the walk itself.
RiffProblem Problem(const std::string& file) {
  const ReadBytesAt readAt = [&](long long offset, unsigned char* out, std::size_t n) {
    // The sign is tested before the cast, since -1 as a size_t plus 4 bytes would wrap to 3 and
    // pass the length check. A read is all or nothing.
    if (offset < 0 || static_cast<std::size_t>(offset) + n > file.size()) return false;
    std::memcpy(out, file.data() + offset, n);
    return true;
  };
  return FindRiffProblem(readAt, static_cast<long long>(file.size()));
}

// Whether the chunks end inside the file.
bool Inside(const std::string& file) { return Problem(file) != RiffProblem::ChunkPastEnd; }

TEST(RiffChunks, ChunksPastTheEndAreRefusedButShortSampleDataIsNot) {
  // The body is filler, so its rate field reads 0x11111111, far above the highest rate accepted.
  // Inside() ignores that problem, but the refused cases need ChunkPastEnd to win over it.
  const std::string fmt = Chunk("fmt ", 16, 16);
  struct Case {
    const char* what;
    std::string file;
    bool inside;
  };
  // Only sample data may claim more than the file holds. The pad byte after an odd last chunk may
  // be missing, and a tail too short for an 8-byte chunk header is no chunk.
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

// libsndfile 1.2.0 spins for good in a list whose sub-chunk claims
// 0xFFFFFFF8 bytes (a 42-byte file), so the lists are walked too.
TEST(RiffChunks, SubChunksOfListsMustEndInsideTheFile) {
  const std::string fmt = Chunk("fmt ", 16, 16);
  const std::string data = Chunk("data", 4, 4);
  // The list states its true size, so in these cases only a sub-chunk can be at fault. An empty
  // body gives a list without even its four-byte type.
  const auto list = [](const std::string& body) {
    return Chunk("LIST", static_cast<std::uint32_t>(body.size()), 0) + body;
  };
  struct Case {
    const char* what;
    std::string file;
    bool inside;
  };
  // Each refused case has a list that itself fits, so checking top-level sizes alone would pass
  // them all. The nested case needs the walk to go down a second level. A sub-chunk header of
  // fewer than 8 bytes ends the list without an error.
  const Case cases[] = {
      {"INFO with an odd text padded", Riff(fmt + list("INFO" + Chunk("IART", 3, 4) + Chunk("ICMT", 2, 2)) + data),
       true},
      {"adtl with a label", Riff(fmt + data + list("adtl" + Chunk("labl", 8, 8))), true},
      {"empty list", Riff(fmt + list("") + data), true},
      {"the 42-byte hang", Riff(list("INFO" + Chunk("IART", 0xfffffff8u, 10))), false},
      {"sub-chunk past the end before the data", Riff(fmt + list("INFO" + Chunk("ICMT", 400, 4)) + data), false},
      {"list nested in a list", Riff(fmt + data + list("INFO" + list("adtl" + Chunk("note", 1000, 4)))), false},
      {"sub-chunk header cut by the end", Riff(fmt + data + list("INFO" + std::string("ICM"))), true},
      {"sub-chunk size cut by the end", Riff(fmt + data + list("INFO" + std::string("ICMT\x04"))), true},
      {"stray id after INFO, as libsndfile takes it", Riff(fmt + data + list("INFOabcd")), true},
  };
  for (const Case& c : cases) EXPECT_EQ(Inside(c.file), c.inside) << c.what;
  // 12 bytes up to "WAVE", 8 of list header, 4 for "INFO", 8 of sub-chunk header and 10 of body.
  EXPECT_EQ(Riff(list("INFO" + Chunk("IART", 0xfffffff8u, 10))).size(), 42u);
}

// libsndfile 1.2.0 reads a top-level "INFO" as a list: its size as the
// list's, its body as sub-chunks, and spins for good on a sub-chunk that
// claims 0xFFFFFFF8 bytes (36 bytes are enough); the walk, which takes a
// top-level chunk by its size, saw nothing wrong.
TEST(RiffChunks, ListMarksOutsideAListAreRefused) {
  const std::string fmt = Fmt(44100);
  const std::string data = Chunk("data", 4, 4);
  const std::string claims = Chunk("abcd", 0xfffffff8u, 8);
  // The outer size is the true 16 bytes, so the chunk ends inside the file and only its id gives
  // it away.
  const auto mark = [&](const char* id) { return Chunk(id, static_cast<std::uint32_t>(claims.size()), 0) + claims; };
  const auto list = [](const std::string& body) {
    return Chunk("LIST", static_cast<std::uint32_t>(body.size()), 0) + body;
  };
  struct Case {
    const char* what;
    std::string file;
    RiffProblem problem;
  };
  // The exact problem counts here, and so does precedence: the 36-byte file has no data chunk
  // either, yet the misplaced mark must be what is reported.
  const Case cases[] = {
      {"fmt and data", Riff(fmt + data), RiffProblem::None},
      {"INFO inside a list", Riff(fmt + data + list("INFO" + Chunk("IART", 2, 2))), RiffProblem::None},
      {"INFO at the top, 36 bytes", Riff(mark("INFO")), RiffProblem::ListMarkOutsideList},
      {"INFO appended to a good file", Riff(fmt + data + mark("INFO")), RiffProblem::ListMarkOutsideList},
      {"adtl at the top", Riff(fmt + mark("adtl") + data), RiffProblem::ListMarkOutsideList},
      {"no data chunk", Riff(fmt), RiffProblem::NoData},
      {"a chunk past the end", Riff(fmt + Chunk("LIST", 400, 4) + data), RiffProblem::ChunkPastEnd},
  };
  for (const Case& c : cases) EXPECT_EQ(Problem(c.file), c.problem) << c.what;
  EXPECT_EQ(Riff(mark("INFO")).size(), 36u);
}

// The rate as the file states it, read before libsndfile turns one from
// 2^31 up into a negative number; the first "fmt " chunk counts, as for
// libsndfile. A second sample-data chunk is refused by name.
TEST(RiffChunks, RatesOutsideThePlayedRangeAndASecondDataChunkAreRefused) {
  const std::string data = Chunk("data", 4, 4);
  struct Case {
    const char* what;
    std::string file;
    RiffProblem problem;
    long long rate;  // reported with RateOutOfRange
  };
  // Both limits, 8000 and 384000, are themselves allowed. A rate occupies body bytes 4 to 7, so a
  // 6-byte fmt holds only half of one. In the last case the list's 16 bytes are "adtl" plus the
  // 12-byte data chunk, and "pad." is a tail too short for a header.
  const Case cases[] = {
      {"44100 Hz", Riff(Fmt(44100) + data), RiffProblem::None, 0},
      {"the lowest rate", Riff(Fmt(8000) + data), RiffProblem::None, 0},
      {"the highest rate", Riff(Fmt(384000) + data), RiffProblem::None, 0},
      {"just below", Riff(Fmt(7999) + data), RiffProblem::RateOutOfRange, 7999},
      {"just above", Riff(Fmt(384001) + data), RiffProblem::RateOutOfRange, 384001},
      {"2^31 Hz", Riff(Fmt(0x80000000u) + data), RiffProblem::RateOutOfRange, 2147483648LL},
      {"2^32 - 1 Hz", Riff(Fmt(0xffffffffu) + data), RiffProblem::RateOutOfRange, 4294967295LL},
      {"0 Hz", Riff(Fmt(0) + data), RiffProblem::RateOutOfRange, 0},
      {"the first fmt counts", Riff(Fmt(44100) + Fmt(1) + data), RiffProblem::None, 0},
      {"fmt too short for a rate: libsndfile's", Riff(Chunk("fmt ", 6, 6) + data), RiffProblem::None, 0},
      {"two data chunks", Riff(Fmt(44100) + data + data), RiffProblem::TwoDataChunks, 0},
      {"a second data chunk cut short", Riff(Fmt(44100) + data + Chunk("data", 400, 4)), RiffProblem::TwoDataChunks, 0},
      {"data inside a list is no sample data", Riff(Fmt(44100) + data + Chunk("LIST", 16, 0) + "adtl" + data + "pad."),
       RiffProblem::None, 0},
  };
  for (const Case& c : cases) {
    const ReadBytesAt readAt = [&](long long offset, unsigned char* out, std::size_t n) {
      if (offset < 0 || static_cast<std::size_t>(offset) + n > c.file.size()) return false;
      std::memcpy(out, c.file.data() + offset, n);
      return true;
    };
    // No 32-bit field can state -1, so the 0 Hz case shows that the rate was really written.
    long long rate = -1;
    EXPECT_EQ(FindRiffProblem(readAt, static_cast<long long>(c.file.size()), &rate), c.problem) << c.what;
    // For other results the value of rate is left open.
    if (c.problem == RiffProblem::RateOutOfRange) {
      EXPECT_EQ(rate, c.rate) << c.what;
    }
  }
}

// With every read failing, the walk must answer with a refusal and not with None, although the
// stated size of 100 bytes would have room for chunks.
TEST(RiffChunks, AFailedReadRefuses) {
  const ReadBytesAt failing = [](long long, unsigned char*, std::size_t) { return false; };
  EXPECT_EQ(FindRiffProblem(failing, 100), RiffProblem::ChunkPastEnd);
}

}  // namespace

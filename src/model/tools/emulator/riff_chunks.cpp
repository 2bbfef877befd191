#include "riff_chunks.h"

#include <cstring>

namespace {

constexpr long long kFormHeader = 12;  // "RIFF", size, form type
constexpr long long kChunkHeader = 8;  // id, size
constexpr long long kMarker = 4;       // an id alone
constexpr int kMaxNesting = 4;         // lists inside lists; real files nest one deep

long long LittleEndian32(const unsigned char* p) {
  return static_cast<long long>(p[0]) | static_cast<long long>(p[1]) << 8 | static_cast<long long>(p[2]) << 16 |
         static_cast<long long>(p[3]) << 24;
}

bool IsId(const unsigned char* header, const char* id) { return std::memcmp(header, id, 4) == 0; }
bool IsListMark(const unsigned char* header) { return IsId(header, "INFO") || IsId(header, "adtl"); }

struct Walk {
  const ReadBytesAt& readAt;
  long long fileSize;
  bool sawData = false;
  long long sampleRate = -1;  // of the first top-level "fmt " chunk; -1 before it

  // The rate of a top-level "fmt " chunk of `size` bytes at `pos`: after the
  // format tag and the channel count. A chunk too short for it is
  // libsndfile's to refuse.
  void ReadRate(long long pos, long long size) {
    constexpr long long kRateOffset = 4;
    unsigned char rate[4];
    if (sampleRate >= 0 || size < kRateOffset + 4) return;
    if (readAt(pos + kChunkHeader + kRateOffset, rate, sizeof rate)) sampleRate = LittleEndian32(rate);
  }

  // Walks the chunks from `pos` up to `end` (their container's end). A
  // list's "INFO" and "adtl" are bare marks without a size, as libsndfile
  // reads them; at the top level they are refused. Every other chunk must
  // end inside the file (a top-level "data" chunk excepted) and a "LIST" is
  // walked in turn.
  RiffProblem Chunks(long long pos, long long end, int depth) {
    // Every step moves on by at least a mark, so the walk ends.
    while (pos + (depth == 0 ? kChunkHeader : kMarker) <= end) {
      unsigned char header[kChunkHeader];
      if (!readAt(pos, header, kMarker)) return RiffProblem::ChunkPastEnd;
      if (IsListMark(header)) {
        if (depth == 0) return RiffProblem::ListMarkOutsideList;
        pos += kMarker;
        continue;
      }
      // An id the file ends in, without its size, is read by libsndfile as
      // the end of the list (a trailing "LIST" of a few stray bytes).
      if (pos + kChunkHeader > fileSize) return RiffProblem::None;
      if (!readAt(pos + kMarker, header + kMarker, kChunkHeader - kMarker)) return RiffProblem::ChunkPastEnd;
      const long long size = LittleEndian32(header + 4);
      const long long chunkEnd = pos + kChunkHeader + size;
      const bool data = depth == 0 && IsId(header, "data");
      if (data && sawData) return RiffProblem::TwoDataChunks;
      sawData = sawData || data;
      if (chunkEnd > fileSize) return data ? RiffProblem::None : RiffProblem::ChunkPastEnd;
      if (depth == 0 && IsId(header, "fmt ")) ReadRate(pos, size);
      if (IsId(header, "LIST") && depth < kMaxNesting) {
        if (const RiffProblem inner = Chunks(pos + kChunkHeader, chunkEnd, depth + 1); inner != RiffProblem::None)
          return inner;
      }
      pos = chunkEnd + (size & 1);
    }
    return RiffProblem::None;
  }
};

}  // namespace

RiffProblem FindRiffProblem(const ReadBytesAt& readAt, long long fileSize, long long* sampleRate) {
  Walk walk{readAt, fileSize};
  const RiffProblem problem = walk.Chunks(kFormHeader, fileSize, 0);
  if (problem != RiffProblem::None) return problem;
  if (!walk.sawData) return RiffProblem::NoData;
  if (walk.sampleRate >= 0 && (walk.sampleRate < kMinWavRate || walk.sampleRate > kMaxWavRate)) {
    if (sampleRate) *sampleRate = walk.sampleRate;
    return RiffProblem::RateOutOfRange;
  }
  return RiffProblem::None;
}

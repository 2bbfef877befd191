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

// Walks the chunks from `pos` up to `end` (their container's end). A list's
// "INFO" and "adtl" are bare marks without a size, as libsndfile reads
// them; every other chunk must end inside the file (a top-level "data"
// chunk excepted) and a "LIST" is walked in turn.
bool WalkChunks(const ReadBytesAt& readAt, long long pos, long long end, long long fileSize, int depth) {
  // Every step moves on by at least a mark, so the walk ends.
  while (pos + (depth == 0 ? kChunkHeader : kMarker) <= end) {
    unsigned char header[kChunkHeader];
    if (!readAt(pos, header, kMarker)) return false;
    if (depth > 0 && (IsId(header, "INFO") || IsId(header, "adtl"))) {
      pos += kMarker;
      continue;
    }
    // An id the file ends in, without its size, is read by libsndfile as
    // the end of the list (a trailing "LIST" of a few stray bytes).
    if (pos + kChunkHeader > fileSize) return true;
    if (!readAt(pos + kMarker, header + kMarker, kChunkHeader - kMarker)) return false;
    const long long size = LittleEndian32(header + 4);
    const long long chunkEnd = pos + kChunkHeader + size;
    if (chunkEnd > fileSize) return depth == 0 && IsId(header, "data");
    if (IsId(header, "LIST") && depth < kMaxNesting &&
        !WalkChunks(readAt, pos + kChunkHeader, chunkEnd, fileSize, depth + 1))
      return false;
    pos = chunkEnd + (size & 1);
  }
  return true;
}

}  // namespace

bool RiffChunksInside(const ReadBytesAt& readAt, long long fileSize) {
  return WalkChunks(readAt, kFormHeader, fileSize, fileSize, 0);
}

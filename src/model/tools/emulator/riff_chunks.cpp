#include "riff_chunks.h"

#include <cstring>

namespace {

constexpr long long kFormHeader = 12;  // "RIFF", size, form type
constexpr long long kChunkHeader = 8;  // id, size

long long LittleEndian32(const unsigned char* p) {
  return static_cast<long long>(p[0]) | static_cast<long long>(p[1]) << 8 | static_cast<long long>(p[2]) << 16 |
         static_cast<long long>(p[3]) << 24;
}

}  // namespace

bool RiffChunksInside(const ReadBytesAt& readAt, long long fileSize) {
  // Every step moves on by at least a chunk header, so the walk ends.
  for (long long pos = kFormHeader; pos + kChunkHeader <= fileSize;) {
    unsigned char header[kChunkHeader];
    if (!readAt(pos, header, sizeof header)) return false;
    const long long size = LittleEndian32(header + 4);
    const long long end = pos + kChunkHeader + size;
    if (end > fileSize) return std::memcmp(header, "data", 4) == 0;
    pos = end + (size & 1);
  }
  return true;
}

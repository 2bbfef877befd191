#pragma once
#include <cstddef>
#include <functional>

// Reads n bytes at an offset of a file; false when they are not all there.
using ReadBytesAt = std::function<bool(long long offset, unsigned char* out, std::size_t n)>;

// Whether every chunk of a RIFF file, the sub-chunks of its lists included,
// ends inside the file, the sample data excepted: a "data" chunk may be cut
// short (a recorder that stopped leaves it so) when nothing follows it.
// libsndfile loops for good on some chunk sizes that run past the end, so a
// file is walked before it is opened.
bool RiffChunksInside(const ReadBytesAt& readAt, long long fileSize);

#pragma once
#include <cstddef>
#include <functional>

// Reads n bytes at an offset of a file; false when they are not all there.
using ReadBytesAt = std::function<bool(long long offset, unsigned char* out, std::size_t n)>;

// What the walk over a RIFF file's chunks found. libsndfile loops for good
// on some files (a chunk size that runs past the end, a list mark outside a
// list), so a file is walked before libsndfile sees it.
enum class RiffProblem {
  None,
  // A chunk, or a sub-chunk of a list, runs past the end of the file; the
  // sample data excepted: a "data" chunk may be cut short (a recorder that
  // stopped leaves it so) when nothing follows it.
  ChunkPastEnd,
  // An "INFO" or "adtl" mark outside a "LIST": libsndfile reads its size as
  // a list's and its body as sub-chunks.
  ListMarkOutsideList,
  // No "data" chunk at the top level.
  NoData,
  // A second "data" chunk at the top level: libsndfile cannot tell which
  // holds the samples.
  TwoDataChunks,
  // The "fmt " chunk's sample rate lies outside kMinWavRate..kMaxWavRate
  // (libsndfile reads a rate from 2^31 Hz up as a negative number).
  RateOutOfRange,
};

// The rates the emulator plays, in Hz.
inline constexpr long long kMinWavRate = 8000;
inline constexpr long long kMaxWavRate = 384000;

// The first problem the walk finds; with RateOutOfRange, `sampleRate` (when
// given) receives the rate the file states.
RiffProblem FindRiffProblem(const ReadBytesAt& readAt, long long fileSize, long long* sampleRate = nullptr);

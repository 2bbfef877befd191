/*
 * Opens a WAV file from a path or from memory and delivers its frames as left and right doubles on
 * the 16-bit scale. Both openers go through the RIFF mark, the chunk walk, libsndfile's open and
 * Check in that order; the first failure fills the refusal and gives null. A file the walk refuses
 * therefore never reaches libsndfile. After Check succeeds, SndfileWavSource owns the handle and,
 * for a file in memory, the bytes behind it.
 */
#include "sndfile_wav_source.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/document/data_file.h"
#include "tools/emulator/riff_chunks.h"

namespace {

constexpr const char* kOpenCaption = "Wave file open";
constexpr const char* kCannotOpen = "Could not open file";
constexpr const char* kFormatCaption = "WAVE file format error";
constexpr const char* kNoFormat = "No WAVE fileformat specified";
constexpr const char* kNotRiff = "Unknown format, is this a WAVE file?";

std::string UnsupportedRateText(long long rate) { return "Unsupported sample rate " + std::to_string(rate) + " Hz"; }

// A file in memory as libsndfile's virtual I/O.
struct MemoryFile {
  std::string bytes;
  // Stays within 0..bytes.size(); MemSeek and MemRead both keep it there.
  sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }
// A target outside the file is moved to the nearer end, not refused: with 100 bytes, SEEK_SET 150
// gives 100 and SEEK_END -120 gives 0.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : size + offset;
  m->pos = std::clamp<sf_count_t>(to, 0, size);
  return m->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  // Limited to the bytes left: at position 90 of 100, a request for 16 gives 10 and the next one
  // gives 0.
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, static_cast<sf_count_t>(m->bytes.size()) - m->pos);
  if (n > 0) std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return n;
}
// Fills the write slot of the callback table; the file is opened for reading only.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

class SndfileWavSource : public WavSource {
 public:
  // Takes over both the handle and the memory. libsndfile holds the plain address of the
  // MemoryFile, which stays the same when the unique_ptr moves.
  SndfileWavSource(SNDFILE* file, const SF_INFO& info, std::unique_ptr<MemoryFile> memory)
      : file_(file), info_(info), memory_(std::move(memory)) {
    buffer_.resize(2 * kChunk);
  }
  // Runs before the members are destroyed, so memory_ still exists while libsndfile closes. For a
  // file opened by path this closes the descriptor too.
  ~SndfileWavSource() override { sf_close(file_); }
  int sampleRate() const override { return info_.samplerate; }
  long long frames() const override { return info_.frames; }
  bool isFloat() const override { return (info_.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT; }
  bool Seek(long long frame) override { return sf_seek(file_, frame, SEEK_SET) >= 0; }
  // Reads in chunks and returns the frames delivered. For n = 10000 the chunks are 4096, 4096 and
  // 1808; with only 5000 frames left it returns 5000 and leaves the rest of both arrays untouched.
  int Read(double* left, double* right, int n) override {
    int done = 0;
    while (done < n) {
      const int want = std::min(n - done, kChunk);
      sf_count_t got = 0;
      if (isFloat()) {
        got = sf_readf_float(file_, buffer_.data(), want);
        for (sf_count_t k = 0; k < got; ++k) {
          // Frame k lies at 2k and 2k + 1. This and the buffer size rely on Check admitting two
          // channels only.
          left[done + k] = Unit(buffer_[static_cast<std::size_t>(2 * k)]);
          right[done + k] = Unit(buffer_[static_cast<std::size_t>(2 * k + 1)]);
        }
      } else {
        std::vector<short>& s = shorts_;
        // Allocated on a 16-bit file's first read; later passes find the size already right.
        s.resize(2 * kChunk);
        got = sf_readf_short(file_, s.data(), want);
        for (sf_count_t k = 0; k < got; ++k) {
          left[done + k] = s[static_cast<std::size_t>(2 * k)];
          right[done + k] = s[static_cast<std::size_t>(2 * k + 1)];
        }
      }
      // The end of the file or a failed read; without this the loop would not end.
      if (got <= 0) break;
      done += static_cast<int>(got);
    }
    return done;
  }

 private:
  static constexpr int kChunk = 4096;
  // Brings floats to the scale of the 16-bit samples: 0.5 gives 16384, and 1.5 is limited to
  // 32768. The finite test comes first because clamp would let a NaN through.
  static double Unit(float v) {
    if (!std::isfinite(v)) return 0;
    return std::clamp(static_cast<double>(v), -1.0, 1.0) * 32768;
  }
  SNDFILE* file_;
  SF_INFO info_;
  std::unique_ptr<MemoryFile> memory_;
  std::vector<float> buffer_;
  std::vector<short> shorts_;
};

// Always gives null, so an opener can refuse in a single return.
std::unique_ptr<WavSource> Refuse(WavRefusal& refusal, const char* caption, std::string message) {
  refusal.caption = caption;
  refusal.message = std::move(message);
  return nullptr;
}

// Why libsndfile refused the file it was last asked to open, in its own
// words where it knows more than that the format is not one it reads. Its
// internal errors say nothing about the file to the user.
std::string LibsndfileRefusal() {
  // With a null handle libsndfile reports on the last open, so this must be asked before another
  // file is opened.
  const char* reason = sf_strerror(nullptr);
  if (sf_error(nullptr) == SF_ERR_UNRECOGNISED_FORMAT || !reason || !*reason) return kNoFormat;
  if (std::string_view(reason).starts_with("Internal error")) return kNoFormat;
  return reason;
}

// The checks after the first bytes; takes the opened file (or null).
std::unique_ptr<WavSource> Check(SNDFILE* file, const SF_INFO& info, std::unique_ptr<MemoryFile> memory,
                                 WavRefusal& refusal) {
  // Nothing to close here; the later refusals close the handle themselves, as no source owns it
  // yet.
  if (!file) return Refuse(refusal, kFormatCaption, LibsndfileRefusal());
  const int major = info.format & SF_FORMAT_TYPEMASK;
  const int sub = info.format & SF_FORMAT_SUBMASK;
  // Only the plain WAV type matches; libsndfile's separate WAVEX type is refused even for 16-bit
  // stereo.
  if (major != SF_FORMAT_WAV || info.channels != 2 || (sub != SF_FORMAT_PCM_16 && sub != SF_FORMAT_FLOAT)) {
    sf_close(file);
    return Refuse(refusal, kFormatCaption, "Must be stereo 16bit integer or 32bit float");
  }
  if (info.samplerate < kMinWavRate || info.samplerate > kMaxWavRate) {
    sf_close(file);
    return Refuse(refusal, kFormatCaption, UnsupportedRateText(info.samplerate));
  }
  return std::make_unique<SndfileWavSource>(file, info, std::move(memory));
}

// The size test keeps memcmp from reading past fewer than four bytes.
bool StartsWithRiff(const char* head, std::size_t size) { return size >= 4 && std::memcmp(head, "RIFF", 4) == 0; }

// The walk's finding in the user's words, or nothing when libsndfile may
// read the file.
std::string RiffProblemMessage(RiffProblem problem, long long rate) {
  switch (problem) {
    // Leads to the empty text, which PassesWalk takes as a pass; every real problem therefore
    // needs a text of its own.
    case RiffProblem::None: break;
    case RiffProblem::ChunkPastEnd: return "Damaged WAVE file: a chunk runs past the end of the file";
    case RiffProblem::ListMarkOutsideList: return "Damaged WAVE file: an INFO or adtl chunk outside a LIST chunk";
    case RiffProblem::NoData: return kNoFormat;
    case RiffProblem::TwoDataChunks: return "Damaged WAVE file: more than one data chunk";
    case RiffProblem::RateOutOfRange: return UnsupportedRateText(rate);
  }
  return {};
}

// The walk over the file's chunks, refusing what it finds; true when
// libsndfile may read the file.
bool PassesWalk(const ReadBytesAt& readAt, long long size, WavRefusal& refusal) {
  long long rate = 0;
  const RiffProblem problem = FindRiffProblem(readAt, size, &rate);
  const std::string message = RiffProblemMessage(problem, rate);
  if (message.empty()) return true;
  // Called only to fill the refusal; its null result is dropped.
  Refuse(refusal, kFormatCaption, message);
  return false;
}

bool PassesWalk(int fd, WavRefusal& refusal) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    Refuse(refusal, kOpenCaption, kCannotOpen);
    return false;
  }
  const ReadBytesAt readAt = [fd](long long offset, unsigned char* out, std::size_t n) {
    // pread leaves the descriptor's offset alone, and a short read counts as a failure.
    return ::pread(fd, out, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
  };
  return PassesWalk(readAt, static_cast<long long>(st.st_size), refusal);
}

bool PassesWalk(const std::string& bytes, WavRefusal& refusal) {
  const ReadBytesAt readAt = [&bytes](long long offset, unsigned char* out, std::size_t n) {
    // The sign is tested before the cast: -1 would become the largest size_t, and adding 4 would
    // wrap round to 3 and pass.
    if (offset < 0 || static_cast<std::size_t>(offset) + n > bytes.size()) return false;
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  };
  return PassesWalk(readAt, static_cast<long long>(bytes.size()), refusal);
}

}  // namespace

std::unique_ptr<WavSource> OpenWavSource(const std::string& path, WavRefusal& refusal) {
  if (!IsReadableRegularFile(path)) return Refuse(refusal, kOpenCaption, kCannotOpen);
  // O_NONBLOCK keeps open from waiting if the path is a pipe without a writer; O_CLOEXEC keeps the
  // descriptor out of programs started later.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refuse(refusal, kOpenCaption, kCannotOpen);
  char head[4] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  // A failed read and a file shorter than four bytes end here too.
  if (got < 4 || !StartsWithRiff(head, 4)) {
    ::close(fd);
    return Refuse(refusal, kFormatCaption, kNotRiff);
  }
  if (!PassesWalk(fd, refusal)) {
    ::close(fd);
    return nullptr;
  }
  ::lseek(fd, 0, SEEK_SET);
  // The rewind above is needed because libsndfile takes the current offset as the start of the
  // file, and the mark's read moved it by four.
  SF_INFO info{};
  SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
  if (!file) ::close(fd);
  return Check(file, info, nullptr, refusal);
}

std::unique_ptr<WavSource> OpenWavSourceFromMemory(std::string bytes, WavRefusal& refusal) {
  if (!StartsWithRiff(bytes.data(), bytes.size())) return Refuse(refusal, kFormatCaption, kNotRiff);
  if (!PassesWalk(bytes, refusal)) return nullptr;
  auto memory = std::make_unique<MemoryFile>();
  // Moved only after the walk, which still reads bytes.
  memory->bytes = std::move(bytes);
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, memory.get());
  // Check keeps the memory until it returns, so its sf_close calls still have it.
  return Check(file, info, std::move(memory), refusal);
}

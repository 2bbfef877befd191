#include "text_line_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

// The file's buffer as the splitter's source: refilled as it empties; the
// line keeps at most kMaxLine bytes.
struct FileSource {
  TextLineFile& file;

  int Peek() {
    if (file.pos_ >= file.size_ && !file.Fill()) return -1;
    return static_cast<unsigned char>(file.buffer_[file.pos_]);
  }
  void Skip() { ++file.pos_; }
  void TakeText() {
    while (file.pos_ < file.size_ || file.Fill()) {
      const char* begin = file.buffer_.data() + file.pos_;
      const std::size_t left = file.size_ - file.pos_;
      std::size_t kept = 0;
      while (kept < left && begin[kept] != '\n' && begin[kept] != '\r') ++kept;
      if (file.line_.size() < TextLineFile::kMaxLine)
        file.line_.append(begin, std::min(kept, TextLineFile::kMaxLine - file.line_.size()));
      file.pos_ += kept;
      if (kept < left) return;
    }
  }
};

TextLineFile::~TextLineFile() {
  if (fd_ >= 0) ::close(fd_);
}

DataFileRead TextLineFile::Open(const std::string& path, std::size_t limit) {
  if (path.empty() || path.find('\0') != std::string::npos) return {DataFileError::Missing, "No file name"};
  int fd = -1;
  std::size_t size = 0;
  if (DataFileRead refused = OpenDataFile(path, limit, fd, size); !refused) return refused;
  fd_ = fd;
  limit_ = limit;
  buffer_.resize(kChunk);
  return {};
}

bool TextLineFile::Fill() {
  if (ended_ || fd_ < 0) return false;
  for (;;) {
    const std::size_t room = std::min(buffer_.size(), limit_ - readSoFar_);
    const ssize_t got = room == 0 ? 0 : ::read(fd_, buffer_.data(), room);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    pos_ = 0;
    size_ = static_cast<std::size_t>(got);
    readSoFar_ += size_;
    return true;
  }
}

bool TextLineFile::Next(std::string_view& line) {
  line_.clear();
  FileSource source{*this};
  if (splitter_.Next(source) == LineEnd::None) return false;
  if (atStart_) {
    atStart_ = false;
    if (line_.compare(0, 3, "\xEF\xBB\xBF") == 0) line_.erase(0, 3);
  }
  line = line_;
  return true;
}

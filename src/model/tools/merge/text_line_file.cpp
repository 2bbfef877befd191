#include "text_line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

TextLineFile::~TextLineFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextLineFile::Open(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  buffer_.resize(kChunk);
  return true;
}

bool TextLineFile::Fill() {
  if (ended_ || fd_ < 0) return false;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    pos_ = 0;
    size_ = static_cast<std::size_t>(got);
    return true;
  }
}

bool TextLineFile::Next(std::string_view& line) {
  line_.clear();
  bool any = false;
  for (;;) {
    if (pos_ >= size_ && !Fill()) break;
    any = true;
    const char* begin = buffer_.data() + pos_;
    const std::size_t left = size_ - pos_;
    const void* nl = std::memchr(begin, '\n', left);
    const std::size_t take = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - begin) : left;
    if (line_.size() < kMaxLine) line_.append(begin, std::min(take, kMaxLine - line_.size()));
    pos_ += nl ? take + 1 : take;
    if (nl) break;
  }
  if (!any) return false;
  if (atStart_) {
    atStart_ = false;
    if (line_.compare(0, 3, "\xEF\xBB\xBF") == 0) line_.erase(0, 3);
  }
  while (!line_.empty() && line_.back() == '\r') line_.pop_back();
  line = line_;
  return true;
}

#include "text_line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
  if (blankLines_ > 0) {
    --blankLines_;
    line = line_;
    return true;
  }
  bool any = false;
  for (;;) {
    if (pos_ >= size_ && !Fill()) break;
    any = true;
    const char* begin = buffer_.data() + pos_;
    const std::size_t left = size_ - pos_;
    const std::size_t take = std::string_view(begin, left).find_first_of("\r\n");
    const std::size_t kept = std::min(take, left);
    if (line_.size() < kMaxLine) line_.append(begin, std::min(kept, kMaxLine - line_.size()));
    pos_ += kept;
    if (take == std::string_view::npos) continue;
    if (buffer_[pos_++] == '\r') SkipCrLineEnd();
    break;
  }
  if (!any) return false;
  if (atStart_) {
    atStart_ = false;
    if (line_.compare(0, 3, "\xEF\xBB\xBF") == 0) line_.erase(0, 3);
  }
  line = line_;
  return true;
}

// After a CR: further CRs and an LF belong to this line end (CR LF, CR CR LF);
// CRs not followed by an LF end empty lines of their own.
void TextLineFile::SkipCrLineEnd() {
  int crs = 1;
  while ((pos_ < size_ || Fill()) && buffer_[pos_] == '\r') {
    ++pos_;
    ++crs;
  }
  if ((pos_ < size_ || Fill()) && buffer_[pos_] == '\n') {
    ++pos_;
    return;
  }
  blankLines_ = crs - 1;
}

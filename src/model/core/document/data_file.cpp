/*
 * Opens and reads files through POSIX calls, turning each failure into an error kind with a
 * reason. ReadDataFile gets its descriptor from OpenDataFile, which has already checked type and
 * size, and a small guard closes it on each return.
 */
#include "data_file.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DataFileRead Failure(DataFileError error, std::string reason) { return {error, std::move(reason)}; }

// Closes the descriptor on every way out.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

DataFileRead OpenDataFile(const std::string& path, std::size_t limit, int& fd, std::size_t& size) {
  fd = -1;
  size = 0;
  if (path.empty()) return Failure(DataFileError::Missing, "No file name");
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) return Failure(DataFileError::Missing, std::strerror(errno));
  struct stat st;
  // Asking the descriptor rather than the path means the checks hold for the very file that is
  // read, even if the path is replaced meanwhile.
  if (::fstat(file.fd, &st) != 0) return Failure(DataFileError::ReadFailed, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Failure(DataFileError::NotAFile, "Not a regular file");
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit)
    return Failure(DataFileError::TooLarge, "File too large");
  size = static_cast<std::size_t>(st.st_size);
  fd = file.fd;
  // The caller owns the descriptor now; -1 keeps the guard from closing it.
  file.fd = -1;
  return {};
}

DataFileRead ReadDataFile(const std::string& path, std::string& bytes, std::size_t limit) {
  bytes.clear();
  FileDescriptor file{-1};
  std::size_t size = 0;
  if (DataFileRead opened = OpenDataFile(path, limit, file.fd, size); !opened) return opened;
  try {
    bytes.resize(size);
    std::size_t filled = 0;
    // The file may grow or shrink while it is read: read until end of file,
    // never past the limit.
    for (;;) {
      // A read into zero remaining bytes would return 0 and look like end of file, so a full
      // buffer grows first. A steady 100-byte file fills 100, grows to 4196, reads 0 and is cut
      // back to 100.
      if (filled == bytes.size()) {
        if (bytes.size() > limit) {
          bytes.clear();
          return Failure(DataFileError::TooLarge, "File too large");
        }
        bytes.resize(bytes.size() + 4096);
      }
      const ssize_t got = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        const std::string reason = std::strerror(errno);
        bytes.clear();
        return Failure(DataFileError::ReadFailed, reason);
      }
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    // The last growth may reach past the limit, so the final count is checked once more.
    if (filled > limit) {
      bytes.clear();
      return Failure(DataFileError::TooLarge, "File too large");
    }
  } catch (const std::bad_alloc&) {
    bytes.clear();
    return Failure(DataFileError::TooLarge, "Not enough memory");
  }
  return {};
}

// A symbolic link is followed, so one that leads to a regular file counts.
bool IsReadableRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), R_OK) == 0;
}

/*
 * Saves files so that a reader sees the old contents or the complete new ones, never a
 * half-written mix. WriteFile lets the caller's writer fill a temporary beside the target through
 * a descriptor-backed stream, syncs and closes it, then moves it into place and syncs the
 * directory. A failure before the move completes removes the temporary and returns the reason in
 * the result. The two public writers differ only in whether an existing target is replaced. Two
 * atomics let tests arm a failure for the next write.
 */
#include "atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <streambuf>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "prompter.h"

namespace {

// -1 means no byte limit.
std::atomic<long long> failAfterBytes{-1};
std::atomic<AtomicWriteStep> failingStep{AtomicWriteStep::None};

std::string ReasonOf(int err) { return std::generic_category().message(err); }

// An output buffer over a file descriptor that remembers the first error, so
// the reason of a failed write can be reported. A byte budget lets tests
// make the disk "full" halfway.
class FdStreamBuf : public std::streambuf {
 public:
  FdStreamBuf(int fd, long long budget) : fd_(fd), budget_(budget) {
    setp(buffer_, buffer_ + sizeof(buffer_));
  }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      // drain has just reset the put area, so there is room for the character that did not fit.
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    // The first error sticks: later drains write nothing, so its reason is not overwritten.
    if (error_) return false;
    const char* p = pbase();
    std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof(buffer_));
    std::size_t allowed = n;
    // With a budget of 100000, a full buffer of 65536 bytes leaves 34464; the next full one writes
    // just those and then fails with ENOSPC.
    if (budget_ >= 0 && static_cast<long long>(n) > budget_) allowed = static_cast<std::size_t>(budget_);
    if (!writeAll(p, allowed)) return false;
    if (budget_ >= 0) budget_ -= static_cast<long long>(allowed);
    if (allowed < n) {
      error_ = ENOSPC;
      return false;
    }
    return true;
  }
  bool writeAll(const char* p, std::size_t n) {
    while (n > 0) {
      ssize_t w = ::write(fd_, p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      // write may take fewer bytes than asked, so the loop carries on with the rest.
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }

  int fd_;
  long long budget_;
  int error_ = 0;
  char buffer_[65536];
};

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Saving through a symbolic link updates the file it points to and keeps
// the link.
std::string ResolveTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

// Creates a temporary beside the target with a name nobody else holds
// (O_EXCL); the mode follows the umask like any new file.
int CreateTemporary(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  std::random_device entropy;
  std::mt19937 gen(entropy() ^ static_cast<unsigned>(::getpid()) ^ (counter++ * 2654435761u));
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // sizeof counts the closing NUL, so 63 - 2 = 61 is the index of the last usable character.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kChars)) - 2);
  // The temporary must share the target's directory, because rename cannot cross file systems.
  // "/a/b.kav" gives "/a/.b.kav.tmp-" plus eight random characters.
  const std::string stem = DirectoryOf(target) + "/." + BaseNameOf(target) + ".tmp-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem;
    for (int i = 0; i < 8; ++i) name += kChars[pick(gen)];
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try; other errors, such as a missing directory,
    // go back at once with errno set.
    if (fd >= 0 || errno != EEXIST) {
      tempPath = name;
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // durability only; the rename already happened
  ::close(fd);
}

// Moves the temporary into place; without replace an existing target wins.
int MoveIntoPlace(const std::string& tempPath, const std::string& target, bool replace) {
  if (replace) return ::rename(tempPath.c_str(), target.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only an unsupported flag or call leads to the fallback; an existing target (EEXIST) is a final
  // answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without RENAME_NOREPLACE: a hard link refuses an existing
  // name as well.
  if (::link(tempPath.c_str(), target.c_str()) != 0) return errno;
  ::unlink(tempPath.c_str());
  return 0;
}

WriteResult WriteFile(const std::string& path, const std::function<bool(std::ostream&)>& writer,
                      bool replace) {
  // exchange disarms the test settings as it reads them, so an armed failure hits one write only.
  const AtomicWriteStep failAt = failingStep.exchange(AtomicWriteStep::None);
  long long budget = failAfterBytes.exchange(-1);
  if (failAt == AtomicWriteStep::Write) budget = 0;
  WriteResult result;
  result.path = path;
  const std::string target = ResolveTarget(path);

  std::string tempPath;
  // The comma expression sets errno as a failed open would, so the branch below reports both cases
  // alike.
  int fd = failAt == AtomicWriteStep::Open ? (errno = EACCES, -1) : CreateTemporary(target, tempPath);
  if (fd < 0) {
    result.reason = ReasonOf(errno);
    return result;
  }
  struct stat existing;
  // Replacing swaps in a new file, so the old one's permission bits are copied over; a new target
  // keeps the umask's mode.
  if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);

  int err = 0;
  {
    FdStreamBuf buffer(fd, budget);
    std::ostream out(&buffer);
    bool wrote = writer(out);
    // The last bytes may still sit in the buffer, so errors are read only after this flush. A
    // descriptor error ranks first, then a failed stream, then a writer that returned false.
    out.flush();
    if (buffer.error()) err = buffer.error();
    else if (!out) err = EIO;
    else if (!wrote) err = ECANCELED;
  }
  if (!err && failAt == AtomicWriteStep::Sync) err = EIO;
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (!err && ::fsync(fd) != 0) err = errno;
  // The descriptor is closed even after an error, but a close failure does not replace an earlier
  // reason.
  if (::close(fd) != 0 && !err) err = errno;
  if (!err) err = failAt == AtomicWriteStep::Rename ? EACCES : MoveIntoPlace(tempPath, target, replace);
  if (err) {
    ::unlink(tempPath.c_str());
    result.reason = ReasonOf(err);
    return result;
  }
  // Makes the rename itself durable; a failure here does not change the result.
  SyncDirectory(DirectoryOf(target));
  result.ok = true;
  return result;
}

}  // namespace

WriteResult WriteFileAtomically(const std::string& path,
                                const std::function<bool(std::ostream&)>& writer) {
  return WriteFile(path, writer, true);
}

WriteResult WriteFileIfMissing(const std::string& path,
                               const std::function<bool(std::ostream&)>& writer) {
  // An existing target gives a result that is not ok, with the reason for EEXIST.
  return WriteFile(path, writer, false);
}

void SetAtomicWriteFailureForTesting(long long afterBytes) { failAfterBytes = afterBytes; }

void SetAtomicStepFailureForTesting(AtomicWriteStep step) { failingStep = step; }

std::string SaveFailureText(const WriteResult& result) {
  return "Could not save \"" + result.path + "\":\n" + result.reason;
}

void ReportSaveFailure(Prompter& prompter, const WriteResult& result) {
  if (!result.ok) prompter.warning(SaveFailureText(result), kSaveFailureCaption);
}

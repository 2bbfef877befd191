#pragma once
#include <cstddef>
#include <string>

// Reading a file the user named (a project, a driver unit, a measured curve,
// a settings or list file): the name may point at a directory, a FIFO, a
// device or a damaged file, and none of them may crash, hang or exhaust the
// program. The largest real file of any kind is a project of a few
// megabytes; 64 MiB leaves room for anything a user can draw or measure.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{64} << 20;

// Why a file could not be read: Missing (or not openable: the system's
// reason), NotAFile (a directory, FIFO, device or socket), TooLarge.
enum class DataFileError { None, Missing, NotAFile, TooLarge, ReadFailed };

struct DataFileRead {
  DataFileError error = DataFileError::None;
  std::string reason;  // the system's or our words, for a message
  explicit operator bool() const { return error == DataFileError::None; }
};

// Opens `path` for reading when it is a regular file of at most `limit`
// bytes, never blocking on a FIFO: on success `fd` is the open descriptor
// (the caller closes it) and `size` the file's size then; on failure `fd`
// is -1 and the result says why.
DataFileRead OpenDataFile(const std::string& path, std::size_t limit, int& fd, std::size_t& size);

// Reads the whole file into `bytes` when it is a regular file of at most
// `limit` bytes. Never blocks on a FIFO, never throws; on failure `bytes`
// is left empty.
DataFileRead ReadDataFile(const std::string& path, std::string& bytes,
                          std::size_t limit = kMaxDataFileBytes);

// Whether the path names a regular file this process may read (a probe
// that opens nothing, so a FIFO cannot block it).
bool IsReadableRegularFile(const std::string& path);

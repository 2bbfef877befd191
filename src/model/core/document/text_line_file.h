#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data_file.h"
#include "line_reader.h"

// Reads a text file line by line without holding the whole file, with the
// line ends of every text reader (line_reader.h); a leading UTF-8
// byte-order mark is skipped. Only regular files of at most
// kMaxDataFileBytes open, as for every other reader: a directory, a FIFO
// (whose open and reads block), a device or a larger file is refused, and
// reading stops at that size should the file grow. A line longer than
// kMaxLine keeps its first kMaxLine bytes, so memory stays bounded whatever
// the file holds.
class TextLineFile {
 public:
  static constexpr std::size_t kMaxLine = 1 << 16;

  TextLineFile() = default;
  ~TextLineFile();
  TextLineFile(const TextLineFile&) = delete;
  TextLineFile& operator=(const TextLineFile&) = delete;

  // Opens a readable regular file of at most `limit` bytes, or says why not.
  DataFileRead Open(const std::string& path, std::size_t limit = kMaxDataFileBytes);
  // The next line; false at end of file. The view lives until the next call.
  bool Next(std::string_view& line);

 private:
  friend struct FileSource;
  bool Fill();

  int fd_ = -1;
  bool atStart_ = true;
  bool ended_ = false;
  std::size_t limit_ = kMaxDataFileBytes;
  std::size_t readSoFar_ = 0;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  LineSplitter splitter_;
  std::string line_;
};

#pragma once
#include <string>
#include <string_view>
#include <vector>

// Reads a text file line by line without holding the whole file, with the
// line ends of ReadLine (LF, CR LF, CR); a leading UTF-8 byte-order mark is
// skipped. Only
// regular files open: a directory, a FIFO (whose open and reads block) or a
// device is refused. A line longer than kMaxLine keeps its first kMaxLine
// bytes, so memory stays bounded whatever the file holds.
class TextLineFile {
 public:
  static constexpr std::size_t kMaxLine = 1 << 16;

  TextLineFile() = default;
  ~TextLineFile();
  TextLineFile(const TextLineFile&) = delete;
  TextLineFile& operator=(const TextLineFile&) = delete;

  // False when the path is not a readable regular file.
  bool Open(const std::string& path);
  // The next line; false at end of file. The view lives until the next call.
  bool Next(std::string_view& line);

 private:
  bool Fill();
  void SkipCrLineEnd();

  int fd_ = -1;
  bool atStart_ = true;
  bool ended_ = false;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  int blankLines_ = 0;  // empty lines still owed after a run of lone CRs
  std::string line_;
};

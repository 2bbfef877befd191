// The one way every reader opens a file the user named: regular files
// only, a size limit, never a block on a FIFO, never an exception.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "core/document/data_file.h"
#include "recording_context.h"

namespace {

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so a caller can read it back at once. An empty text still creates the file.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(data_file, OnlyRegularFilesWithinTheLimitAreRead) {
  const std::string dir = MakeTestDir("data_file_kinds");
  WriteText(dir + "/ten.txt", "0123456789");
  WriteText(dir + "/empty.txt", "");
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::size_t limit;
    DataFileError error;
    const char* bytes;
  };
  // The limit is inclusive: the ten bytes of ten.txt pass with a limit of 10 and are refused with
  // 9. An empty file is a successful read, not an error.
  const Case cases[] = {
      {dir + "/ten.txt", kMaxDataFileBytes, DataFileError::None, "0123456789"},
      {dir + "/ten.txt", 10, DataFileError::None, "0123456789"},
      {dir + "/ten.txt", 9, DataFileError::TooLarge, ""},
      {dir + "/empty.txt", kMaxDataFileBytes, DataFileError::None, ""},
      {dir + "/absent.txt", kMaxDataFileBytes, DataFileError::Missing, ""},
      {"", kMaxDataFileBytes, DataFileError::Missing, ""},
      {dir, kMaxDataFileBytes, DataFileError::NotAFile, ""},
      {dir + "/", kMaxDataFileBytes, DataFileError::NotAFile, ""},
      {dir + "/fifo", kMaxDataFileBytes, DataFileError::NotAFile, ""},  // no writer: must not block
      {"/dev/zero", kMaxDataFileBytes, DataFileError::NotAFile, ""},
  };
  for (const Case& c : cases) {
    // The buffer starts with old content, so the expected empty text also shows that a refused
    // read clears it.
    std::string bytes = "left over";
    const DataFileRead read = ReadDataFile(c.path, bytes, c.limit);
    EXPECT_EQ(read.error, c.error) << c.path << " limit " << c.limit;
    EXPECT_EQ(static_cast<bool>(read), c.error == DataFileError::None) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
    if (!read) {
      EXPECT_FALSE(read.reason.empty()) << c.path;
    }
    // This check takes no limit, so a file that is too large still counts as readable here.
    EXPECT_EQ(IsReadableRegularFile(c.path), c.error == DataFileError::None || c.error == DataFileError::TooLarge)
        << c.path;
  }
}

TEST(data_file, AFileBeyondTheDefaultLimitIsRefusedWithoutReadingIt) {
  const std::string path = MakeTestDir("data_file_large") + "/huge.frd";
  {
    // The stream only creates the file, because truncate needs an existing path; the inner scope
    // closes it first.
    std::ofstream out(path, std::ios::binary);
  }
  // A sparse file: its size is past the limit, its blocks are not written.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxDataFileBytes + 1)), 0);
  std::string bytes;
  EXPECT_EQ(ReadDataFile(path, bytes).error, DataFileError::TooLarge);
  EXPECT_TRUE(bytes.empty());
  // One byte less puts the size exactly on the default limit, which is accepted, and the hole is
  // read in full.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxDataFileBytes)), 0);
  EXPECT_TRUE(ReadDataFile(path, bytes));
  EXPECT_EQ(bytes.size(), kMaxDataFileBytes);
}

}  // namespace

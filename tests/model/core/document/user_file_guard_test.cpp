// A per-user file refused at start is not written over with what stood in
// for it; once the content changed, the refused file is kept aside as
// "<name>.bad" before the new one is written.
#include "file_bytes.h"
#include "core/document/user_file_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "recording_context.h"

namespace {

FileWriter Writes(const std::string& text) {
  return [text](std::ostream& out) { return static_cast<bool>(out << text); };
}

class UserFileGuard : public testing::Test {
 protected:
  std::string dir = MakeTestDir("user-file-guard");
  std::string path = dir + "/Quenor_netoptsettings.kav";
};

TEST_F(UserFileGuard, AFileNeverRefusedIsWrittenAsUsual) {
  EXPECT_FALSE(UserFileExists(path));
  ASSERT_TRUE(WriteUserFile(path, Writes("one\n")).ok);
  EXPECT_TRUE(UserFileExists(path));
  EXPECT_EQ(FileBytes(path), "one\n");
  EXPECT_FALSE(std::filesystem::exists(KeptAsidePath(path)));
}

TEST_F(UserFileGuard, TheStandInIsNeverWrittenOverTheRefusedFile) {
  std::ofstream(path) << "the user's own";
  const std::string warning = NoteRefusedUserFile(path, "too large", Writes("defaults\n"));
  EXPECT_EQ(warning, "\"" + path + "\" could not be read (too large); it is left as it was.");
  // Told once a run.
  EXPECT_EQ(NoteRefusedUserFile(path, "too large", Writes("defaults\n")), "");

  EXPECT_TRUE(WriteUserFile(path, Writes("defaults\n")).ok);
  EXPECT_EQ(FileBytes(path), "the user's own");
  EXPECT_FALSE(std::filesystem::exists(KeptAsidePath(path)));

  // Something of the kind was saved: the refused file goes aside whole.
  EXPECT_TRUE(WriteUserFile(path, Writes("changed\n")).ok);
  EXPECT_EQ(FileBytes(path), "changed\n");
  EXPECT_EQ(FileBytes(KeptAsidePath(path)), "the user's own");
  // From then on the file is the program's again.
  EXPECT_TRUE(WriteUserFile(path, Writes("defaults\n")).ok);
  EXPECT_EQ(FileBytes(path), "defaults\n");
  EXPECT_EQ(FileBytes(KeptAsidePath(path)), "the user's own");
}

// A write the user asked for by name ("Save as default") is made also when
// it holds the stand-in: the refused file goes aside first.
TEST_F(UserFileGuard, AnAskedWriteOfTheStandInKeepsTheRefusedFileAside) {
  std::ofstream(path) << "the user's own";
  NoteRefusedUserFile(path, "not of its kind", Writes("defaults\n"));
  ASSERT_TRUE(WriteUserFile(path, Writes("defaults\n"), UserFileWrite::Asked).ok);
  EXPECT_EQ(FileBytes(path), "defaults\n");
  EXPECT_EQ(FileBytes(KeptAsidePath(path)), "the user's own");
}

// A directory in the way is the user's: neither moved nor written over.
TEST_F(UserFileGuard, ARefusedDirectoryStaysWhereItIs) {
  std::filesystem::create_directories(path + "/inside");
  NoteRefusedUserFile(path, "it is a directory", Writes("defaults\n"));
  const WriteResult result = WriteUserFile(path, Writes("changed\n"));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "it is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
  EXPECT_FALSE(std::filesystem::exists(KeptAsidePath(path)));
}

// A file that cannot be kept aside is not written over either.
TEST_F(UserFileGuard, ARefusedFileThatCannotGoAsideStays) {
  std::ofstream(path) << "the user's own";
  std::filesystem::create_directories(KeptAsidePath(path) + "/full");
  NoteRefusedUserFile(path, "too large", Writes("defaults\n"));
  const WriteResult result = WriteUserFile(path, Writes("changed\n"));
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason.find(KeptAsidePath(path)), std::string::npos) << result.reason;
  EXPECT_EQ(FileBytes(path), "the user's own");
}

}  // namespace

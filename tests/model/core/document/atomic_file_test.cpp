/*
 * Checks that saving a file either replaces it completely or leaves the old one untouched.
 * WriteFileAtomically hands a stream to a writer function, which returns whether its content is
 * complete, and reports the outcome as a WriteResult with path and reason. After most writes the
 * tests look at both the target's bytes and the directory listing, since a temporary sibling left
 * behind is an error too. Failures are provoked through a testing seam that has to be armed just
 * before the write it should hit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>

#include "file_bytes.h"
#include "core/document/atomic_file.h"
#include "recording_context.h"
#include "scripted_prompter.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Directory order is not specified, so comparing the result with a list is reliable only where a
// single name is expected, as it is here.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// Builds a writer that always succeeds. The text is captured by value because the returned
// function outlives the argument, often a temporary made from a literal.
auto Writes(const std::string& text) {
  return [text](std::ostream& out) {
    out << text;
    return true;
  };
}

// Gives every test a directory of its own, as googletest builds a new fixture object for each.
// TearDown disarms the seam, so a test that stops before its armed write cannot make the next
// test's save fail.
class AtomicFile : public testing::Test {
 protected:
  void TearDown() override { SetAtomicWriteFailureForTesting(-1); }
  std::string dir_ = MakeTestDir("atomic");
};

}  // namespace

TEST_F(AtomicFile, SuccessReplacesContentAndKeepsMode) {
  const std::string path = dir_ + "/design.kav";
  // The old text is longer than the new on purpose: writing over it in place without truncating
  // would leave a visible tail.
  WriteText(path, "old content that is longer than the new one\n");
  // An unusual mode, so that keeping it cannot be mistaken for the default a newly created file
  // would get.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);

  WriteResult r = WriteFileAtomically(path, Writes("new\n"));
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(FileBytes(path), "new\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"design.kav"});

  // A new file is made just as well.
  EXPECT_TRUE(WriteFileAtomically(dir_ + "/fresh.kav", Writes("")).ok);
  EXPECT_TRUE(fs::is_regular_file(dir_ + "/fresh.kav"));
}

// Renaming a new file onto the link's own name would replace the link and leave real.kav with the
// old text. The link therefore has to be followed first and its target replaced.
TEST_F(AtomicFile, SavingThroughSymlinkKeepsTheLink) {
  const std::string real = dir_ + "/real.kav";
  const std::string link = dir_ + "/link.kav";
  WriteText(real, "old");
  fs::create_symlink(real, link);
  ASSERT_TRUE(WriteFileAtomically(link, Writes("new")).ok);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(FileBytes(real), "new");
}

TEST_F(AtomicFile, DirectoryThatIsAFileFailsWithPathAndReason) {
  WriteText(dir_ + "/notadir", "plain file");
  // The path runs through a plain file, so no sibling can be created beside the target. This fails
  // for any user, root included, unlike a test built on missing permissions.
  const std::string path = dir_ + "/notadir/design.kav";

  WriteResult r = WriteFileAtomically(path, Writes("data"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.path, path);
  EXPECT_EQ(r.reason, "Not a directory");
  // The message names the path the caller asked for, not that of a temporary file, which would
  // mean nothing to the user.
  EXPECT_EQ(SaveFailureText(r), "Could not save \"" + path + "\":\nNot a directory");
  EXPECT_EQ(FileBytes(dir_ + "/notadir"), "plain file");

  ScriptedPrompter prompter;
  ReportSaveFailure(prompter, r);
  ReportSaveFailure(prompter, WriteResult{true, path, ""});  // success stays silent
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_FALSE(prompter.shown[0].isQuestion);
  EXPECT_EQ(prompter.shown[0].text, SaveFailureText(r));
  EXPECT_EQ(prompter.shown[0].caption, "Save project");
}

TEST_F(AtomicFile, FailureHalfwayLeavesOldFileIntact) {
  const std::string path = dir_ + "/design.kav";
  std::string original;
  for (int i = 0; i < 500; ++i) original += "line " + std::to_string(i) + "\n";
  // The replacement is 200000 bytes against about 4400 for the original. The limits of 0 and 10
  // bytes strike at the start, the limit of 100000 halfway through, when a write in place would
  // already have destroyed the old file.
  const std::string replacement(200000, 'x');

  // Within the first buffer, and after part of the data reached the disk.
  for (long long failAfter : {0LL, 10LL, 100000LL}) {
    SCOPED_TRACE(failAfter);
    WriteText(path, original);
    // Armed anew in each round, because one write uses it up.
    SetAtomicWriteFailureForTesting(failAfter);
    WriteResult r = WriteFileAtomically(path, Writes(replacement));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.reason, "No space left on device");
    EXPECT_EQ(FileBytes(path), original);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"design.kav"});
  }
  // The seam is spent after one write.
  EXPECT_TRUE(WriteFileAtomically(path, Writes(replacement)).ok);
  EXPECT_EQ(FileBytes(path), replacement);
}

// The stream itself is fine here; only the writer's false return says the content is incomplete.
// That alone must stop the replacement, and a reason must still be given for the user to read.
TEST_F(AtomicFile, WriterThatGivesUpLeavesOldFile) {
  const std::string path = dir_ + "/design.kav";
  WriteText(path, "old");
  WriteResult r = WriteFileAtomically(path, [](std::ostream& out) {
    out << "partial";
    return false;
  });
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_EQ(FileBytes(path), "old");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"design.kav"});
}

TEST_F(AtomicFile, WriteIfMissingNeverReplaces) {
  const std::string path = dir_ + "/settings.kav";
  EXPECT_TRUE(WriteFileIfMissing(path, Writes("first")).ok);
  // The second write must lose although nothing is wrong with its data, and its own temporary file
  // must go as well.
  WriteResult r = WriteFileIfMissing(path, Writes("second"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "File exists");
  EXPECT_EQ(FileBytes(path), "first");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"settings.kav"});
}

// Fails each stage of a save in turn. Rename is the telling one: the new content is already
// complete in the sibling, yet the old file must stay and the sibling must be removed.
TEST_F(AtomicFile, EachFailingStepLeavesOldFileAndNoSibling) {
  const std::string path = dir_ + "/design.kav";
  const struct {
    AtomicWriteStep step;
    const char* reason;
  } cases[] = {{AtomicWriteStep::Open, "Permission denied"},
               {AtomicWriteStep::Write, "No space left on device"},
               {AtomicWriteStep::Sync, "Input/output error"},
               {AtomicWriteStep::Rename, "Permission denied"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    WriteText(path, "old");
    SetAtomicStepFailureForTesting(c.step);
    WriteResult r = WriteFileAtomically(path, Writes("new"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"design.kav"});
  }
  // No disarming is needed: the last armed failure was used up in the loop, so an ordinary save
  // works again.
  EXPECT_TRUE(WriteFileAtomically(path, Writes("new")).ok);
}

/*
 * Saves single designs and whole sessions into test directories, reads the files back and checks
 * bytes, flags, names and warnings. The save dialog is scripted by queuing a path in
 * hooks.savePaths; with none queued it counts as cancelled. A successful save clears the modified
 * flag and, for a single design, takes over the path, while a failed one leaves the flag and the
 * old file as they were.
 */
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "core/document/atomic_file.h"
#include "core/document/project_file.h"
#include "shell_test_support.h"

namespace fs = std::filesystem;

namespace {

// Sorted because a directory is iterated in no fixed order, and the result is compared with a
// list.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST_F(SessionTest, SaveOpenSaveIsByteIdentical) {
  ASSERT_TRUE(session.Open(ShellData("series_rc.kav")));
  const std::string first = dir + "/first.kav";
  hooks.savePaths.push_back(first);
  ASSERT_TRUE(session.SaveCurrentAs());
  ASSERT_TRUE(session.Open(first));
  // The two files written by the session are compared with each other, not with the test data they
  // came from.
  const std::string before = FileBytes(first);
  // Raised by hand, since nothing was edited, so that the save can be seen to clear it.
  session.currentFilter()->modified = true;
  ASSERT_TRUE(session.SaveCurrent());
  EXPECT_EQ(FileBytes(first), before);
  EXPECT_FALSE(session.currentFilter()->modified);
  EXPECT_EQ(hooks.count("saveDialog"), 1);  // only the first save asked
}

TEST_F(SessionTest, SaveWithoutFileNameAsksAndTakesThePath) {
  TGenFilter& d = *session.currentFilter();
  d.modified = true;
  EXPECT_FALSE(session.SaveCurrent());  // dialog cancelled
  EXPECT_TRUE(d.modified);
  EXPECT_TRUE(d.fileName.empty());

  // A directory other than dir, so projectDir can only have come from the chosen path.
  const std::string other = MakeTestDir("elsewhere");
  hooks.savePaths.push_back(other + "/design.kav");
  hooks.calls.clear();
  ASSERT_TRUE(session.SaveCurrent());
  EXPECT_EQ(d.fileName, other + "/design.kav");
  EXPECT_EQ(d.projectDir, other + "/");
  EXPECT_FALSE(d.modified);
  EXPECT_FALSE(d.storeSets);
  EXPECT_EQ(recent.recentOut, std::vector<std::string>{other + "/design.kav"});
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"saveDialog", "modifiedLabel"}));
  EXPECT_EQ(ReadProjectFile(d.fileName, ctx).designs.size(), 1u);
}

TEST_F(SessionTest, FixedDesignsAreNeverSaved) {
  session.SelectDesign(2);
  // A path is ready, so the refusal cannot be mistaken for a cancelled dialog.
  hooks.savePaths.push_back(dir + "/scratch.kav");
  EXPECT_FALSE(session.SaveCurrent());
  EXPECT_FALSE(session.SaveCurrentAs());
  EXPECT_FALSE(fs::exists(dir + "/scratch.kav"));
}

TEST_F(SessionTest, StoredSetsSurviveSaveAndOpen) {
  ASSERT_TRUE(session.Open(ShellData("sets.kav")));
  hooks.savePaths.push_back(dir + "/sets.kav");
  ASSERT_TRUE(session.SaveCurrentAs());
  EXPECT_FALSE(session.currentFilter()->storeSets);
  ASSERT_TRUE(session.Open(dir + "/sets.kav"));
  TGenFilter& reopened = *session.currentFilter();
  for (int k = 1; k < TGenFilter::kSetSlots; ++k) {
    EXPECT_EQ(reopened.StoredSet(k) != nullptr, k == 2 || k == 5) << k;
  }
  EXPECT_EQ(reopened.setName[5], "High value");
}

TEST_F(SessionTest, SessionSaveWritesUserDesignsInListOrder) {
  ASSERT_TRUE(session.Open(ShellData("session3.kav")));
  // The fixed designs are marked too: the last loop expects indexes 0 to 2 to stay modified and
  // only the written designs, from 3 on, to be cleared.
  for (int i = 0; i < session.Count(); ++i) session.Design(i).modified = true;
  hooks.savePaths.push_back(dir + "/session.kav");
  ASSERT_TRUE(session.SaveSessionAs());
  ProjectReadResult read = ReadProjectFile(dir + "/session.kav", ctx);
  std::vector<std::string> names;
  for (auto& d : read.designs) names.push_back(d->nickName);
  EXPECT_EQ(names, (std::vector<std::string>{"New project", "Woofer section", "Tweeter section", "Notes only"}));
  for (int i = 0; i < session.Count(); ++i) {
    EXPECT_EQ(session.Design(i).modified, i < ProjectSession::kFixedDesigns) << i;
    // The session file holds several designs, so none of them takes it as its own file name.
    EXPECT_TRUE(session.Design(i).fileName.empty());
  }
}

TEST_F(SessionTest, FailedSaveWarnsAndKeepsTheOldFile) {
  const std::string path = dir + "/design.kav";
  hooks.savePaths.push_back(path);
  ASSERT_TRUE(session.SaveCurrentAs());
  const std::string saved = FileBytes(path);
  TGenFilter& d = *session.currentFilter();
  // Makes the design differ from its file, so unchanged bytes after a failure prove that the old
  // file was kept.
  d.nickName = "Changed";
  const struct {
    AtomicWriteStep step;
    const char* reason;
  } rows[] = {{AtomicWriteStep::Open, "Permission denied"},
              {AtomicWriteStep::Write, "No space left on device"},
              {AtomicWriteStep::Sync, "Input/output error"},
              {AtomicWriteStep::Rename, "Permission denied"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.reason);
    prompter().shown.clear();
    d.modified = true;
    // Set before the save in each row, so that writing fails at this step with the row's reason.
    SetAtomicStepFailureForTesting(r.step);
    EXPECT_FALSE(session.SaveCurrent());
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].text, "Could not save \"" + path + "\":\n" + r.reason);
    EXPECT_EQ(prompter().shown[0].caption, "Save project");
    EXPECT_TRUE(d.modified);
    EXPECT_EQ(FileBytes(path), saved);
    // No temporary file may remain beside the old one, whichever step failed.
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"design.kav"});
  }
}

TEST_F(SessionTest, SaveAsIntoAReadOnlyDirectoryFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  const std::string locked = MakeTestDir("locked");
  // Mode 0555 lets the directory be listed and entered, but no file can be created in it.
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  TGenFilter& d = *session.currentFilter();
  d.modified = true;
  hooks.savePaths.push_back(locked + "/design.kav");
  EXPECT_FALSE(session.SaveCurrentAs());
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(prompter().countCaption("Save project"), 1);
  EXPECT_TRUE(d.modified);
  // The path is taken over only after a successful write, so the design still has neither file nor
  // directory.
  EXPECT_TRUE(d.fileName.empty());
  EXPECT_TRUE(d.projectDir.empty());
  EXPECT_TRUE(Entries(locked).empty());
}

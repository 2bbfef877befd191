/*
 * Closes designs and asks to quit with scripted answers, then checks the questions shown, the
 * design count and the bytes on disk. SavedAndModified supplies a design that is ahead of its file
 * and keeps the file's bytes in saved, so a later comparison tells whether closing wrote. Answers
 * are queued before the call that asks for them.
 */
#include <filesystem>

#include "shell_test_support.h"

namespace fs = std::filesystem;

using Answer = Prompter::Answer;

class CloseTest : public SessionTest {
 protected:
  // A second user design, saved to a file and then modified.
  TGenFilter& SavedAndModified() {
    TGenFilter& d = session.New();
    d.nickName = "Two-way";
    hooks.savePaths.push_back(path);
    EXPECT_TRUE(session.SaveCurrentAs());
    saved = FileBytes(path);
    // A real edit is needed besides the flag: without it a save would write the same bytes and the
    // comparison with saved could not notice it.
    d.author = "changed";
    d.modified = true;
    hooks.calls.clear();
    return d;
  }

  // Built from dir, which the base class has set up before this initializer runs.
  std::string path = dir + "/two_way.kav";
  std::string saved;
};

TEST_F(CloseTest, UnmodifiedDesignClosesWithoutAQuestion) {
  session.New().nickName = "Second";
  hooks.calls.clear();
  ASSERT_TRUE(session.CloseCurrent());
  EXPECT_TRUE(prompter().shown.empty());
  EXPECT_EQ(session.Count(), 4);
  EXPECT_EQ(session.currentFilter()->nickName, "New project");
  EXPECT_EQ(hooks.count("closing:Second"), 1);
  EXPECT_EQ(hooks.count("show:New project"), 1);
}

TEST_F(CloseTest, QuestionsTable) {
  const struct {
    const char* name;
    Answer answer;
    bool hasFile;
    bool closed;
    bool written;
  } rows[] = {{"No discards", Answer::No, true, true, false},
              {"Cancel keeps", Answer::Cancel, true, false, false},
              {"Yes saves", Answer::Yes, true, true, true},
              {"Yes without a file, dialog cancelled", Answer::Yes, false, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TGenFilter& d = SavedAndModified();
    // Without a file name, Yes leads to the save dialog, which has no path queued and counts as
    // cancelled; the save that did not happen keeps the design open.
    if (!r.hasFile) d.fileName.clear();
    prompter().shown.clear();
    prompter().queue(r.answer);
    const int before = session.Count();
    EXPECT_EQ(session.CloseCurrent(), r.closed);
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_TRUE(prompter().shown[0].isQuestion);
    EXPECT_EQ(prompter().shown[0].text,
              r.hasFile ? "Save changes to \"Two-way\" (" + path + ") before closing?"
                        : "Save changes to \"Two-way\" before closing?");
    EXPECT_EQ(prompter().shown[0].caption, "Close project");
    EXPECT_EQ(session.Count(), r.closed ? before - 1 : before);
    EXPECT_EQ(FileBytes(path) != saved, r.written);
    if (!r.closed) {
      EXPECT_TRUE(session.currentFilter()->modified);
      // Clears the way for the next row: with the flag off the design closes without a question,
      // so no answer has to be queued.
      session.currentFilter()->modified = false;
      session.CloseCurrent();
    }
    fs::remove(path);
  }
}

TEST_F(CloseTest, FixedDesignsCannotBeClosed) {
  for (int i = 0; i < ProjectSession::kFixedDesigns; ++i) {
    session.SelectDesign(i);
    // Marked modified to show that the refusal takes the place of the save question.
    session.currentFilter()->modified = true;
    prompter().shown.clear();
    EXPECT_FALSE(session.CloseCurrent());
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_FALSE(prompter().shown[0].isQuestion);
    EXPECT_EQ(prompter().shown[0].text, "Cannot close templates or scratch pad");
    EXPECT_EQ(prompter().shown[0].caption, "Close project");
    EXPECT_EQ(session.Count(), 4);
  }
}

TEST_F(CloseTest, QuittingAsksForEveryModifiedUserDesign) {
  // Fixed designs are never asked about.
  session.Design(2).modified = true;
  TGenFilter& first = SavedAndModified();
  first.nickName = "First";
  TGenFilter& second = session.New();
  second.nickName = "Second";
  // Only a name with no file behind it, so its absence at the end proves that No wrote nothing.
  second.fileName = dir + "/second.kav";
  second.modified = true;

  // Yes saves First at once; Cancel on Second refuses the quit but does not undo that save.
  prompter().queue(Answer::Yes);
  prompter().queue(Answer::Cancel);
  EXPECT_FALSE(session.ConfirmQuit());
  EXPECT_NE(FileBytes(path), saved);
  EXPECT_FALSE(first.modified);
  EXPECT_TRUE(second.modified);
  ASSERT_EQ(prompter().shown.size(), 2u);
  EXPECT_EQ(prompter().shown[1].text, "Save changes to \"Second\" (" + second.fileName + ") before closing?");
  EXPECT_EQ(prompter().shown[1].caption, "Quit");

  // The first round cleared this flag, so it is raised again to bring the question back, and saved
  // is read anew as the second round's baseline.
  first.modified = true;
  saved = FileBytes(path);
  first.author = "again";
  prompter().shown.clear();
  prompter().queue(Answer::Yes);
  prompter().queue(Answer::No);
  EXPECT_TRUE(session.ConfirmQuit());
  EXPECT_EQ(prompter().shown.size(), 2u);
  EXPECT_NE(FileBytes(path), saved);
  EXPECT_FALSE(fs::exists(second.fileName));
  EXPECT_TRUE(second.modified);
}

/*
 * Changes designs through the session by list text, selection and field commits, and checks the
 * stored text, the modified flag and the order of hook calls. The flag belongs to the design, so
 * switching leaves it alone, while a field commit raises it only for text that differs from what
 * was shown.
 */
#include "shell_test_support.h"

TEST_F(SessionTest, TypingIntoTheComboRenamesAndMarksModified) {
  // The first three characters, the list number with its blanks, are dropped; "ab" is shorter than
  // that and gives an empty name. The third row leaves the name as the second made it and still
  // marks the design.
  const struct {
    const char* typed;
    const char* nickname;
  } rows[] = {{" 4 My design", "My design"}, {" 4 ", ""}, {"ab", ""}};
  for (const auto& r : rows) {
    TGenFilter& d = *session.currentFilter();
    d.modified = false;
    hooks.calls.clear();
    session.RenameFromComboText(r.typed);
    EXPECT_EQ(d.nickName, r.nickname);
    EXPECT_TRUE(d.modified);
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"modifiedLabel"});
  }
}

TEST_F(SessionTest, SwitchingDesignsKeepsTheirModifiedFlags) {
  // The added design becomes current at index 4, so selecting index 3 below is a real switch.
  TGenFilter& other = session.New();
  other.modified = true;
  TGenFilter& first = session.Design(3);
  first.modified = false;
  hooks.calls.clear();

  session.SelectDesign(3);
  EXPECT_EQ(session.currentFilter(), &first);
  EXPECT_FALSE(first.modified);
  EXPECT_TRUE(other.modified);
  EXPECT_EQ(hooks.calls,
            (std::vector<std::string>{"pause", "graphs", "redrawSchematic", "driverSets", "show:New project",
                                      "editMode", "menuState", "focus", "resume", "modifiedLabel",
                                      "snapshotSources"}));

  // Choosing the current one again only refreshes the label and the sources.
  hooks.calls.clear();
  session.SelectDesign(3);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"modifiedLabel", "snapshotSources"}));
  session.SelectDesign(4);
  EXPECT_TRUE(other.modified);
  EXPECT_FALSE(first.modified);
}

TEST_F(SessionTest, FieldsMarkModifiedOnlyWhenChanged) {
  TGenFilter& d = *session.currentFilter();
  d.author = "Ann";
  session.CommitAuthor("Ann");
  EXPECT_FALSE(d.modified);
  EXPECT_TRUE(hooks.calls.empty());
  session.CommitAuthor("Bob");
  EXPECT_EQ(d.author, "Bob");
  EXPECT_TRUE(d.modified);
  EXPECT_EQ(hooks.calls, std::vector<std::string>{"modifiedLabel"});

  // A name from an old file in Windows-1252 is shown decoded; leaving it
  // untouched is no change.
  d.modified = false;
  // The letter is the single byte F6 here and the two bytes C3 B6 in the committed text, so
  // comparing raw bytes would report a change.
  d.author = "J\xF6rg";
  session.CommitAuthor("J\xC3\xB6rg");
  EXPECT_FALSE(d.modified);
  EXPECT_EQ(d.author, "J\xF6rg");

  // Descriptions keep CR LF inside the design; the window sends LF.
  d.description = "line one\r\nline two";
  session.CommitDescription("line one\nline two");
  EXPECT_FALSE(d.modified);
  session.CommitDescription("line one\nline 2");
  EXPECT_EQ(d.description, "line one\r\nline 2");
  EXPECT_TRUE(d.modified);

  // Longer text is cut, here from 60 characters to 49, and not refused.
  session.CommitAuthor(std::string(60, 'a'));
  EXPECT_EQ(d.author.size(), 49u);
}

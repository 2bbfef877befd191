/*
 * Checks the texts the shell shows or reads back: project list items, nicknames typed into the
 * list, captions of recent files, lists of missing files and the question before closing. Item
 * text and nickname belong together, since the three characters of number and blank put in front
 * of a name are what is removed again on reading. Lengths are tested with UTF-8 text, where
 * characters and bytes differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell_text.h"

TEST(ShellText, ComboItemsCarryTheirPosition) {
  EXPECT_EQ(ComboItemText(4, "New project"), " 4 New project");
  EXPECT_EQ(ComboItemText(12, "Twelve"), "12 Twelve");
  EXPECT_EQ(ComboItemText(1, ""), " 1 ");
}

TEST(ShellText, NicknameFromComboText) {
  const struct {
    std::string typed, nickname;
  } rows[] = {
      {" 4 My design", "My design"},
      {" 4 ", ""},
      {"ab", ""},
      {"", ""},
      {"12 x", "x"},
      // Counted in characters: a prefix deleted and replaced by "äöü".
      {"\xC3\xA4\xC3\xB6\xC3\xBC" "Box", "Box"},
      {" 4 " + std::string(60, 'n'), std::string(49, 'n')},
      // Cut at 49 bytes, never inside a character.
      {" 4 " + std::string(48, 'n') + "\xC3\xA9", std::string(48, 'n')},
  };
  for (const auto& r : rows) EXPECT_EQ(NicknameFromComboText(r.typed), r.nickname) << r.typed;
}

TEST(ShellText, RecentCaptionIsTheEndOfThePath) {
  const std::string longPath = "/home/user/" + std::string(100, 'd') + "/design.kav";
  // The path has 11 + 100 + 11 = 122 characters, so its first 42 are dropped.
  EXPECT_EQ(RecentFileCaption(longPath), longPath.substr(longPath.size() - 80));
  EXPECT_EQ(RecentFileCaption("/short.kav"), "/short.kav");
  // 80 characters, not bytes, when the path is UTF-8.
  const std::string umlauts = "/" + std::string(10, 'x');
  std::string path = umlauts;
  for (int i = 0; i < 85; ++i) path += "\xC3\xBC";
  // Of 96 characters the last 80 are kept, each of them two bytes long.
  EXPECT_EQ(RecentFileCaption(path).size(), 160u);
}

TEST(ShellText, MissingFilesOnceEachInOrderOfAppearance) {
  EXPECT_EQ(UniqueInOrder({"a", "b", "a"}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(UniqueInOrder({"c", "c", "b", "a", "b"}), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_TRUE(UniqueInOrder({}).empty());
}

TEST(ShellText, SaveChangesQuestion) {
  EXPECT_EQ(SaveChangesQuestion("Two-way"), "Save changes to \"Two-way\" before closing?");
  EXPECT_EQ(SaveChangesQuestion("Two-way", "/p/two.kav"), "Save changes to \"Two-way\" (/p/two.kav) before closing?");
  // A bare "*.kav" counts as no path, so the question leaves it out.
  EXPECT_EQ(SaveChangesQuestion("Two-way", "*.kav"), "Save changes to \"Two-way\" before closing?");
}

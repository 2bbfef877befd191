#include <filesystem>

#include <sys/stat.h>

#include "shell/shell_text.h"
#include "shell_test_support.h"

namespace fs = std::filesystem;

namespace {

std::string MakeFile(const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  WriteBytes(path, "GenFilter\n{\n}\n");
  return path;
}

}  // namespace

TEST(RecentFiles, ElevenFilesKeepTheTenNewestFirst) {
  const std::string dir = MakeTestDir("recent");
  RecentFiles recent;
  std::vector<std::string> paths;
  for (int i = 0; i < 11; ++i) {
    paths.push_back(MakeFile(dir, "p" + std::to_string(i) + ".kav"));
    recent.AddRecentFile(paths.back());
  }
  const std::string list = dir + "/Quenor_init.kav";
  ASSERT_TRUE(recent.SaveRecentFiles(list).ok);
  std::string expected = "release=6 34 0 20080813\n";
  for (int i = 10; i >= 1; --i) expected += paths[i] + "\n";
  EXPECT_EQ(FileBytes(list), expected);

  // Re-adding moves an entry to the front without duplicating it.
  recent.AddRecentFile(paths[5]);
  EXPECT_EQ(recent.recentOut.front(), paths[5]);
  EXPECT_EQ(recent.recentOut.size(), 10u);
  EXPECT_EQ(std::count(recent.recentOut.begin(), recent.recentOut.end(), paths[5]), 1);
}

TEST(RecentFiles, LoadKeepsOnlyFilesThatOpen) {
  const std::string dir = MakeTestDir("recent-load");
  const std::string a = MakeFile(dir, "a.kav");
  const std::string gone = MakeFile(dir, "gone.kav");
  const std::string b = MakeFile(dir, "b.kav");
  fs::remove(gone);
  const std::string list = dir + "/Quenor_init.kav";
  WriteBytes(list, "release=6 34 0 20080813\r\n" + a + "\r\n" + gone + "\n" + std::string(5000, 'x') + "\n" +
                       dir + "\n\n" + b + "\n");
  RecentFiles recent;
  recent.recentOut = {"stale"};
  recent.LoadRecentFiles(list);
  EXPECT_EQ(recent.recentFiles, (std::vector<std::string>{a, b}));
  EXPECT_EQ(recent.recentOut, recent.recentFiles);

  // The menu is built from what was read; later additions wait for the next start.
  recent.AddRecentFile(MakeFile(dir, "c.kav"));
  const auto items = recent.BuildRecentFilesMenu();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].index, 1);
  EXPECT_EQ(items[1].path, b);
  EXPECT_EQ(items[1].caption, RecentFileCaption(b));

  RecentFiles none;
  none.LoadRecentFiles(dir + "/no_such_list.kav");
  EXPECT_TRUE(none.recentFiles.empty());
}

// A FIFO, a device or a directory in the list (or as the list) is dropped
// without blocking; a FIFO probed by opening it would wait for a writer.
TEST(RecentFiles, EntriesThatAreNoRegularFileAreDropped) {
  const std::string dir = MakeTestDir("recent-special");
  const std::string a = MakeFile(dir, "a.kav");
  ASSERT_EQ(::mkfifo((dir + "/fifo.kav").c_str(), 0600), 0);
  const std::string list = dir + "/Quenor_init.kav";
  WriteBytes(list, "release=6 34 0 20080813\n" + dir + "/fifo.kav\n/dev/zero\n/\n" + a + "\n");
  RecentFiles recent;
  recent.LoadRecentFiles(list);
  EXPECT_EQ(recent.recentFiles, std::vector<std::string>{a});
  for (const std::string& notAList : {dir + "/fifo.kav", std::string("/dev/zero"), dir}) {
    recent.LoadRecentFiles(notAList);
    EXPECT_TRUE(recent.recentFiles.empty()) << notAList;
  }
}

// A list that holds a path on several lines shows it once, in the place of
// its first line, and the repeats take none of the ten places.
TEST(RecentFiles, RepeatedLinesAreOneEntry) {
  const std::string dir = MakeTestDir("recent-repeats");
  const std::string a = MakeFile(dir, "a.kav");
  std::string text = "release=6 34 0 20080813\n";
  for (int i = 0; i < 8; ++i) text += a + "\n";
  std::vector<std::string> others;
  for (int i = 0; i < 9; ++i) {
    others.push_back(MakeFile(dir, std::to_string(i) + ".kav"));
    text += others.back() + "\n" + a + "\n";
  }
  const std::string list = dir + "/Quenor_init.kav";
  WriteBytes(list, text);
  RecentFiles recent;
  EXPECT_EQ(recent.LoadRecentFiles(list), "");
  std::vector<std::string> expected = {a};
  expected.insert(expected.end(), others.begin(), others.end());
  EXPECT_EQ(recent.recentFiles, expected);
  EXPECT_EQ(recent.BuildRecentFilesMenu().size(), 10u);
  EXPECT_EQ(recent.recentOut, expected);
}

TEST(RecentFiles, AtMostTenAreRead) {
  const std::string dir = MakeTestDir("recent-many");
  std::string text = "release=6 34 0 20080813\n";
  for (int i = 0; i < 12; ++i) text += MakeFile(dir, std::to_string(i) + ".kav") + "\n";
  WriteBytes(dir + "/list.kav", text);
  RecentFiles recent;
  recent.LoadRecentFiles(dir + "/list.kav");
  EXPECT_EQ(recent.recentFiles.size(), 10u);
  EXPECT_EQ(recent.recentFiles.back(), dir + "/9.kav");
}

// A list this program did not write (paths past the tenth, a line longer
// than a path) is read in part: it stays as it was while the list does not
// change, and is kept aside once it does. A path too long for a line is
// never added.
TEST(RecentFiles, AListReadInPartIsLeftAsItWasUntilItChanges) {
  const std::string dir = MakeTestDir("recent-part");
  for (const bool longLine : {false, true}) {
    const std::string list = dir + (longLine ? "/long.kav" : "/many.kav");
    std::string text = "release=6 34 0 20080813\n";
    if (longLine) text += std::string(RecentFiles::kMaxLineLength + 1, 'x') + "\n";
    for (int i = 0; i < (longLine ? 2 : 12); ++i) text += MakeFile(dir, std::to_string(i) + ".kav") + "\n";
    WriteBytes(list, text);
    RecentFiles recent;
    const std::string warning = recent.LoadRecentFiles(list);
    EXPECT_NE(warning.find(list), std::string::npos) << warning;
    EXPECT_NE(warning.find("only in part"), std::string::npos) << warning;
    ASSERT_TRUE(recent.SaveRecentFiles(list).ok);
    EXPECT_EQ(FileBytes(list), text);
    EXPECT_FALSE(std::filesystem::exists(list + ".bad"));

    recent.AddRecentFile(dir + "/" + std::string(RecentFiles::kMaxLineLength, 'y'));
    ASSERT_TRUE(recent.SaveRecentFiles(list).ok);
    EXPECT_EQ(FileBytes(list), text);
    recent.AddRecentFile(dir + "/new.kav");
    ASSERT_TRUE(recent.SaveRecentFiles(list).ok);
    EXPECT_EQ(FileBytes(list + ".bad"), text);
    EXPECT_EQ(recent.recentOut.front(), dir + "/new.kav");
  }
}

// Lines left out for different reasons are each named, not only the first.
TEST(RecentFiles, EveryKindOfLineLeftOutIsNamed) {
  const std::string dir = MakeTestDir("recent-kinds");
  std::string text = "release=6 34 0 20080813\n" + std::string(RecentFiles::kMaxLineLength + 1, 'x') + "\n";
  text += dir + "/a\x1b.kav\n";
  for (int i = 0; i < 12; ++i) text += MakeFile(dir, std::to_string(i) + ".kav") + "\n";
  WriteBytes(dir + "/list.kav", text);
  RecentFiles recent;
  const std::string warning = recent.LoadRecentFiles(dir + "/list.kav");
  for (const char* named : {"a line longer than 998 characters left out", "line 3 ", "a control byte",
                            "paths past the 10th left out"})
    EXPECT_NE(warning.find(named), std::string::npos) << named << "\n" << warning;
}

TEST(RecentFiles, AFailedSaveIsNoError) {
  const std::string dir = MakeTestDir("recent-fail");
  RecentFiles recent;
  recent.AddRecentFile(dir + "/x.kav");
  recent.AddRecentFile("a name\nwith a line break");  // could never be read back
  EXPECT_EQ(recent.recentOut.size(), 1u);
  EXPECT_FALSE(recent.SaveRecentFiles(dir + "/missing/Quenor_init.kav").ok);
}

// A line holding a NUL or another control byte is no path the list wrote:
// opened, the file would be the part before the byte and the title would
// show the rest. It is left out and named; a path holding one is never
// added.
TEST(RecentFiles, ALineWithAControlByteIsLeftOutAndNamed) {
  const std::string dir = MakeTestDir("recent-control");
  const std::string a = MakeFile(dir, "a.kav");
  const std::string b = MakeFile(dir, "b.kav");
  std::string fixture = FileBytes(ShellData("recent_files_nul.kav"));
  for (std::size_t at; (at = fixture.find("@DIR@")) != std::string::npos;) fixture.replace(at, 5, dir);
  const std::size_t nul = fixture.find('\0');
  ASSERT_NE(nul, std::string::npos);
  for (const char byte : {'\0', '\x1b', '\x7f', '\r'}) {
    std::string text = fixture;
    text[nul] = byte;
    // A list read in part is named once a run: one list for each byte.
    const std::string list = dir + "/list" + std::to_string(int(byte)) + ".kav";
    WriteBytes(list, text);
    RecentFiles recent;
    const std::string warning = recent.LoadRecentFiles(list);
    const std::vector<std::string> kept = {b};
    if (byte == '\r') {
      // A CR ends the line: the rest is a line of its own, no path.
      EXPECT_EQ(recent.recentFiles, (std::vector<std::string>{a, b}));
      EXPECT_EQ(warning, "");
      continue;
    }
    EXPECT_EQ(recent.recentFiles, kept) << int(byte);
    EXPECT_NE(warning.find(list), std::string::npos) << warning;
    EXPECT_NE(warning.find("line 2 \"" + dir.substr(0, 20)), std::string::npos) << warning;
    EXPECT_EQ(warning.find(byte), std::string::npos) << warning;
    EXPECT_NE(warning.find("a control byte"), std::string::npos) << warning;
    for (const auto& item : recent.BuildRecentFilesMenu()) EXPECT_EQ(item.caption.find(byte), std::string::npos);
  }
  RecentFiles recent;
  recent.AddRecentFile(a + std::string(1, '\0') + " - the rest");
  recent.AddRecentFile(a + "\x1b");
  EXPECT_TRUE(recent.recentOut.empty());
}

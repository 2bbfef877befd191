// The runs of lines a reader passes over, as its load warning names them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/document/key_value.h"
#include "core/document/unread_lines.h"

namespace {

// Reads the text, passing over the lines deeper than one blank as the
// design's reader does; its notes.
std::vector<std::string> Passed(const std::string& text) {
  std::istringstream in(text);
  UnreadLines unread;
  std::string line;
  while (ReadLine(in, line)) {
    if (IsDeeperLine(line, 1)) {
      unread.Skip(in, line);
    } else {
      unread.EndRun();
    }
  }
  return unread.Notes();
}

}  // namespace

// Line numbers count every line end the splitter knows (CR LF, a lone CR);
// a text block passed over goes whole, a line in it holding "}" or a
// key of the reader's own included.
TEST(UnreadLines, RunsAreNamedByLineNumberAndFirstText) {
  EXPECT_EQ(Passed(" a=1\r\n  b=2\r  c=3\n d=4\n  e=\n }\n release=1\n  <##++--ENDOFSTRING--++##> \n f=5\n"),
            (std::vector<std::string>{
                "lines 2 to 3 were not read (from \"  b=2\"): a closing line before them ended their block early",
                "lines 5 to 8 were not read (from \"  e=\"): a closing line before them ended their block early"}));
  EXPECT_EQ(Passed(" a\n   " + std::string(50, 'x') + "\n"),
            std::vector<std::string>{"line 2 was not read (\"   " + std::string(37, 'x') +
                                     "...\"): a closing line before it ended its block early"});
}

// A hostile file of many runs names the first ones and counts the rest.
TEST(UnreadLines, RunsPastTheNamedOnesAreCounted) {
  std::string text;
  for (int k = 0; k < 25; ++k) text += "  x\n y\n";
  const std::vector<std::string> notes = Passed(text);
  ASSERT_EQ(notes.size(), UnreadLines::kMostRunsNamed + 1);
  EXPECT_EQ(notes.front(), "line 1 was not read (\"  x\"): a closing line before it ended its block early");
  EXPECT_EQ(notes.back(), "5 more runs of lines were not read: closing lines before them ended their block early");
  for (const std::string& note : notes) EXPECT_TRUE(IsUnreadLinesNote(note)) << note;
}

// A reader of blocks one after another names a run outside them by why; a
// run holding a closing line is the rest of a block one before it ended.
TEST(UnreadLines, RunsOutsideEveryBlockSayWhy) {
  const auto outside = [](const std::string& text) {
    std::istringstream in(text);
    UnreadLines unread = UnreadLines::Outside("not inside any preset");
    std::string line;
    while (ReadLine(in, line)) {
      if (line.starts_with("P")) {
        unread.EndRun();
      } else {
        unread.Skip(in, line);
      }
    }
    return unread.Notes();
  };
  EXPECT_EQ(outside("P\njunk\nP\n more\n}\nP\nlast\n"),
            (std::vector<std::string>{
                "line 2 was not read (\"junk\"): not inside any preset",
                "lines 4 to 5 were not read (from \" more\"): a closing line before them ended their block early",
                "line 7 was not read (\"last\"): not inside any preset"}));
  // Past the runs named, each kind is counted.
  std::string text;
  for (std::size_t k = 0; k < UnreadLines::kMostRunsNamed; ++k) text += "P\nx\n";
  text += "P\nx\nP\ny\n}\nP\nz\n";
  const std::vector<std::string> notes = outside(text);
  ASSERT_EQ(notes.size(), UnreadLines::kMostRunsNamed + 2);
  EXPECT_EQ(notes[UnreadLines::kMostRunsNamed],
            "1 more runs of lines were not read: closing lines before them ended their block early");
  EXPECT_EQ(notes.back(), "2 more runs of lines were not read: not inside any preset");
  // A part's reader hands each on to the file's warning.
  for (const std::string& note : notes) EXPECT_TRUE(IsUnreadLinesNote(note)) << note;
}

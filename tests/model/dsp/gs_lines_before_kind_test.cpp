// The lines of a G(s) block before its kind line (gsType) are read as the
// kind's, as if they came after it: a key of the kind is taken, an unknown
// key kept and written back once, a key given twice named with the value
// used; the save reads back the same without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/loaded_values.h"
#include "project_read_back.h"
#include "recording_context.h"

namespace {

const std::string kEnd = "    <##++--ENDOFSTRING--++##> \n";

// A design holding one G(s) block whose own lines are `own`; its first own
// line is line 11.
std::string DesignWith(const std::string& own) {
  return "GenFilter\n{\n Component 42\n {\n  release=6 34 0 20080813\n  pt[0]=70 30\n  num=1\n  {\n   showz=0\n"
         "   {\n" +
         own + "   }\n  }\n }\n}\n";
}

std::string Kind(const std::string& name) { return "    gsType=\n" + name + "\n" + kEnd; }

struct Case {
  const char* what;
  std::string kind;    // the kind line and its text
  std::string before;  // the lines before it (from line 11)
  std::string after;   // the lines after it
  std::string note;    // the one note of the read, empty for none
  std::string saved;   // a run of lines the save writes once
};

std::size_t Count(const std::string& text, const std::string& run) {
  std::size_t n = 0;
  for (std::size_t at = text.find(run); at != std::string::npos; at = text.find(run, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(GsLinesBeforeTheKind, AreReadAsTheKindsAsIfTheyCameAfterIt) {
  const std::string peak = Kind("Peak/Notch");
  const std::string biquad = Kind("Digital Bi-Quad");
  const Case cases[] = {
      {"a key of the kind", peak, "    Q.val=3\n", "", "", "    Q.val=3.000000000e+00\n"},
      {"a key of the kind read as a text", Kind("B(s)/A(s) Matlab analog directform"),
       "    aCoeffsS=\n1 2 1\n" + kEnd, "    bCoeffsS=\n1\n" + kEnd, "", "    aCoeffsS=\n1 2 1\n"},
      {"a key no kind knows", peak, "    futureKey=5\n", "", "", "    futureKey=5\n"},
      {"an unknown text", peak, "    futureText=\nits line\n" + kEnd, "", "", "    futureText=\nits line\n" + kEnd},
      // The default kind's key is no key of the block's kind: kept.
      {"a key of the default kind", biquad, "    lpHp.N=2\n", "", "", "    lpHp.N=2\n"},
      {"the block's own key", peak, "    bypass=1\n", "", "", "    bypass=1\n"},
      // Given twice, the later line's value is used and the earlier named.
      {"a key given before and after the kind", peak, "    Q.val=3\n", "    Q.val=4\n",
       "Q.val=3 (line 11, given again at line 15, 4 is used)", "    Q.val=4.000000000e+00\n"},
      {"a key given twice before the kind", peak, "    Q.val=3\n    Q.val=5\n", "",
       "Q.val=3 (line 11, given again at line 12, 5 is used)", "    Q.val=5.000000000e+00\n"},
      // Unknown to the kind both times: the later value is kept, as a
      // known key's later value is used, and the earlier line is named.
      {"an unknown key given before and after the kind", peak, "    futureKey=5\n", "    futureKey=6\n",
       "futureKey=5 (line 11, given again at line 15, 6 is used)", "    futureKey=6\n"},
      {"a line that holds no key", peak, "    junk\n", "",
       "line 11 was not read (\"    junk\"): a line that holds no key", peak},
      // Without a kind line the block has its default kind.
      {"no kind line", "", "    lpHp.N=2\n", "", "", "    lpHp.N=2\n"},
  };
  const std::string dir = MakeTestDir("gs_lines_before_kind");
  const std::string path = dir + "/before.kav";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProjectReadBack read = ReadProjectTextBack(DesignWith(c.before + c.kind + c.after), path);
    if (c.note.empty()) {
      EXPECT_TRUE(read.shown.empty()) << read.shown.front();
    } else {
      ASSERT_EQ(read.shown.size(), 1u);
      EXPECT_NE(read.shown.front().find(c.note), std::string::npos) << read.shown.front();
    }
    EXPECT_EQ(Count(read.saved, c.saved), 1u) << read.saved;
    // As if the lines came right after the kind line.
    const ProjectReadBack after = ReadProjectTextBack(DesignWith(c.kind + c.before + c.after), path);
    EXPECT_EQ(read.saved, after.saved);
    // What was saved reads back the same, naming nothing.
    const ProjectReadBack again = ReadProjectTextBack(read.saved, path);
    EXPECT_TRUE(again.shown.empty()) << again.shown.front();
    EXPECT_EQ(again.saved, read.saved);
  }
}

// With two kind lines the later is used (the earlier named): the lines
// between them are read by the block's own kind too, so a key the earlier
// kind did not know is taken, not kept and written after the kind's own.
TEST(GsLinesBeforeTheKind, TheLastKindLineReadsTheLinesBetweenKindLines) {
  const std::string dir = MakeTestDir("gs_lines_between_kinds");
  const std::string path = dir + "/between.kav";
  const ProjectReadBack read =
      ReadProjectTextBack(DesignWith(Kind("Peak/Notch") + "    nBits=16\n" + Kind("Digital Bi-Quad")), path);
  ASSERT_EQ(read.shown.size(), 1u);
  EXPECT_NE(read.shown.front().find("gsType=Peak/Notch (line 11, given again at line 15, \"Digital Bi-Quad\" is used)"),
            std::string::npos)
      << read.shown.front();
  EXPECT_EQ(Count(read.saved, "    nBits="), 1u) << read.saved;
  EXPECT_EQ(Count(read.saved, "    nBits=16\n"), 1u) << read.saved;
  const ProjectReadBack again = ReadProjectTextBack(read.saved, path);
  EXPECT_TRUE(again.shown.empty()) << again.shown.front();
  EXPECT_EQ(again.saved, read.saved);
}

// A stray closing line among the block's lines closes nothing: named, and
// every key around it read or kept as without it.
TEST(GsLinesBeforeTheKind, AStrayClosingLineIsNamedAndTheKeysAroundItRead) {
  const std::string dir = MakeTestDir("gs_stray_closing");
  const std::string path = dir + "/stray.kav";
  const std::string peak = Kind("Peak/Notch");
  const ProjectReadBack read = ReadProjectTextBack(DesignWith(peak + "    futureKey=5\n   }\n    Q.val=3\n"), path);
  const ProjectReadBack plain = ReadProjectTextBack(DesignWith(peak + "    futureKey=5\n    Q.val=3\n"), path);
  ASSERT_EQ(read.shown.size(), 1u);
  EXPECT_NE(read.shown.front().find("was not read (\"   }\"): a closing line that closes no block"), std::string::npos)
      << read.shown.front();
  EXPECT_TRUE(plain.shown.empty()) << plain.shown.front();
  EXPECT_EQ(read.saved, plain.saved);
}

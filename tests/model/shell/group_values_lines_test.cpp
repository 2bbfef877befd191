// A group's section read line by line: a values block given again is read
// over the first (its value sets follow the earlier ones) and named as any
// part's; a lone brace anywhere in the group (among its own lines, in or
// between its value sets, after its end marker) opens or closes nothing
// and is named, the lines after it read as before; a key no reader knows,
// given twice, keeps the later value as a known key does. Each save reads
// back naming nothing and saves the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/document/loaded_values.h"
#include "file_bytes.h"
#include "project_read_back.h"
#include "recording_context.h"
#include "test_environment.h"

namespace {

// The fixture holds a group of two value sets (lines 5 to 65: its values
// open at line 13, its sets run from line 19 to 62, its end marker is line
// 63), a resistor after it, and a stored set holding the same group (lines
// 86 to 146, its values open at line 94).
constexpr const char* kFixture = "shell/group_values.kav";

// The text with each put in before line `at` of the fixture (1-based).
std::string WithLines(std::string text, std::vector<std::pair<int, std::string>> puts) {
  std::sort(puts.begin(), puts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [at, put] : puts) {
    std::size_t pos = 0;
    for (int line = 1; line < at; ++line) pos = text.find('\n', pos) + 1;
    text.insert(pos, put + "\n");
  }
  return text;
}

std::string Written(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

std::string Shown(const ProjectReadBack& read) {
  std::string shown;
  for (const std::string& s : read.shown) shown += s + "\n";
  return shown;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(GroupValuesLines, AStrayBraceOrABlockGivenAgainIsNamedAndNothingElseIsLost) {
  const struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> puts;
    std::vector<std::string> notes;  // each is shown; no other line is named as not read
    const char* saved = nullptr;     // a line the save writes; none: it saves as the fixture does
  } cases[] = {
      // Lone braces, each where the group's reader met it.
      {"a closing line among the group's values", {{16, "   }"}},
       {"line 16 was not read (\"   }\"): a closing line that closes no block"}},
      {"an opening line among the group's values", {{16, "{"}},
       {"line 16 was not read (\"{\"): an opening line that opens no block"}},
      {"an opening line right after the values' opening line", {{14, "{"}},
       {"line 14 was not read (\"{\"): an opening line that opens no block"}},
      {"a closing line before the first value set", {{19, "  }"}},
       {"line 19 was not read (\"  }\"): a closing line that closes no block"}},
      {"an opening line in a value set, before its texts", {{21, "   {"}},
       {"line 21 was not read (\"   {\"): an opening line that opens no block"}},
      {"a closing line in a value set, after a member", {{39, "  }"}},
       {"line 39 was not read (\"  }\"): a closing line that closes no block"}},
      {"a closing line between the value sets", {{41, "}"}},
       {"line 41 was not read (\"}\"): a closing line that closes no block"}},
      {"a closing line after the last value set", {{63, "   }"}},
       {"line 63 was not read (\"   }\"): a closing line that closes no block"}},
      {"a closing line after the end marker", {{64, "    }"}},
       {"line 64 was not read (\"    }\"): a closing line that closes no block"}},
      {"an opening line after the values' closing line", {{65, "{"}},
       {"line 65 was not read (\"{\"): an opening line that opens no block"}},
      {"a closing line among a stored set's group's values", {{97, "   }"}},
       {"line 97 was not read (\"   }\"): a closing line that closes no block"}},
      // A values block given again: its keys over the first's.
      {"the group's values given again", {{65, "  {\n  showdList=1\n  }"}},
       {"the part's values (line 13, given again at line 65, the later values are used)"}, "  showdList=1\n"},
      {"the group's values given again with a value set", {{65, "  {\n   ComponentList\n   {\n    nickName=\nThird\n"
                                                                "    <##++--ENDOFSTRING--++##> \n"
                                                                "   <##++--ENDOFCOMPONENTLIST--++##>\n   }\n"
                                                                "  <##++--ENDOFCOMPONENTGROUP--++##>\n  }"}},
       {"the part's values (line 13, given again at line 65, the later values are used)"}, "\nThird\n"},
      {"a stored set's group's values given again", {{146, "  {\n  showdList=1\n  }"}},
       {"the part's values (line 94, given again at line 146, the later values are used)"}, "  showdList=1\n"},
      // A key no reader knows, given twice: the later value is kept.
      {"an unknown key of the group given twice", {{19, "  newKey=1\n  newKey=2"}},
       {"newKey=1 (line 19, given again at line 20, 2 is used)"}, "  newKey=2\n   ComponentList"},
      {"an unknown key in both of the group's values blocks", {{19, "  newKey=1"}, {65, "  {\n  newKey=2\n  }"}},
       {"the part's values (line 13, given again at line 66, the later values are used)"}, "  newKey=2\n   Comp"},
      {"an unknown key of a member given twice", {{36, "   newKey=1\n   newKey=2"}},
       {"newKey=1 (line 36, given again at line 37, 2 is used)"}, "   newKey=2\n"},
      // These were named before.
      {"an opening line right before the values' opening line", {{13, "  {"}},
       {"line 13 was not read (\"  {\"): an opening line that opens no block"}},
      {"a key of the group given twice", {{17, "  showdList=1"}},
       {"showdList=0 (line 16, given again at line 17, 1 is used)"}, "  showdList=1\n"},
      {"a stored set's number given twice", {{149, " setNum=3"}},
       {"setNum=2 (line 148, given again at line 149, 3 is used)"}, " setNum=3\n"},
  };
  const std::string dir = MakeTestDir("group_values_lines");
  const std::string fixture = FileBytes(TestDataPath(kFixture));
  const ProjectReadBack plain = ReadProjectFileBack(Written(dir + "/plain.kav", fixture));
  ASSERT_TRUE(plain.shown.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProjectReadBack read = ReadProjectFileBack(Written(dir + "/put.kav", WithLines(fixture, c.puts)));
    const std::string shown = Shown(read);
    std::size_t notRead = 0, givenAgain = 0;
    for (const std::string& note : c.notes) {
      EXPECT_NE(shown.find(note), std::string::npos) << note << "\n" << shown;
      notRead += Count(note, "not read");
      givenAgain += Count(note, "given again");
    }
    EXPECT_EQ(Count(shown, "not read"), notRead) << shown;
    EXPECT_EQ(Count(shown, "given again"), givenAgain) << shown;
    if (c.saved) {
      EXPECT_NE(read.saved.find(c.saved), std::string::npos) << read.saved;
    } else {
      EXPECT_TRUE(read.saved == plain.saved);
    }
    // The save reads back naming nothing, and saves the same.
    const ProjectReadBack again = ReadProjectFileBack(Written(dir + "/saved.kav", read.saved));
    EXPECT_TRUE(again.shown.empty()) << Shown(again);
    EXPECT_TRUE(again.saved == read.saved);
  }
}

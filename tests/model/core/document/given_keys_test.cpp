// A block's keys given twice, read the way a block reader reads them: each
// line seen, then taken by a key reader. The keys are found among many (a
// box's block holds dozens) and a block inside it has keys of its own,
// gone when it closes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/line_reader.h"
#include "core/document/loaded_values.h"
#include "core/document/text_format.h"

namespace {

std::vector<std::string> NotesOfBlock(const std::string& text) {
  std::vector<std::string> notes;
  RefusedValuesScope scope(notes);
  GivenKeys keys;
  std::istringstream in(text);
  std::string line;
  while (ReadLine(in, line)) {
    keys.See(in, line);
    const std::string_view trimmed = TrimmedBlanks(line);
    if (const std::size_t eq = trimmed.find('='); eq != std::string_view::npos) {
      int value = 0;
      ReadKeyInt(line, TrimmedBlanks(trimmed.substr(0, eq)), value);
    }
  }
  keys.NoteAll();
  return notes;
}

std::string ManyKeys(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += "   k" + std::to_string(k) + "=" + std::to_string(k) + "\n";
  return text;
}

TEST(GivenKeys, NamesEachKeyGivenAgainInItsOwnBlock) {
  const struct Case {
    const char* what;
    int keys;  // k0=0 ... before the lines below
    std::string lines;
    std::vector<std::string> notes;
  } cases[] = {
      {"among a few keys", 3, "   k1=7\n", {"k1=1 (line 2, given again at line 4, 7 is used)"}},
      {"among many keys", 40, "   k37=5\n   k2=6\n",
       {"k37=37 (line 38, given again at line 41, 5 is used)", "k2=2 (line 3, given again at line 42, 6 is used)"}},
      {"a key of the block around given inside a block", 40, "   {\n   k3=9\n   k3=8\n   }\n",
       {"k3=9 (line 42, given again at line 43, 8 is used)"}},
      {"after a block inside closes", 20, "   {\n" + ManyKeys(30) + "   }\n   k25=1\n   k4=4\n",
       {"k4=4 (line 5, given again at line 54, 4 is used)"}},
      {"a stray closing line", 2, "   }\n   k0=3\n", {"k0=0 (line 1, given again at line 4, 3 is used)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NotesOfBlock(ManyKeys(c.keys) + c.lines), c.notes);
  }
}

}  // namespace

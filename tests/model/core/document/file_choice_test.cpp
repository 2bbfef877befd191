// A value that is one of a list (a numbered choice, a flag) is taken when it
// is one of the list and named otherwise, with what is used: the field keeps
// what it held.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/document/key_value.h"
#include "core/document/loaded_values.h"

namespace {

struct ChoiceCase {
  std::string text;
  int read;          // the field after reading; it held 1
  std::string note;  // empty: nothing named
};

TEST(FileChoice, ANumberedChoiceOutsideItsListKeepsTheFieldAndIsNamed) {
  const ChoiceCase cases[] = {
      {"0", 0, ""},
      {"2", 2, ""},
      {"3", 1, "mapColor=3 (1 is used)"},
      {"-1", 1, "mapColor=-1 (1 is used)"},
      {"258", 1, "mapColor=258 (1 is used)"},  // once its low byte, 2
      {"1.5", 1, "mapColor=1.5 (1 is used)"},
      {"2 0", 1, "mapColor=2 0 (1 is used)"},
      {"x", 1, "mapColor=x (1 is used)"},
      {"", 1, ""},  // no value: the field keeps its own
  };
  for (const ChoiceCase& c : cases) {
    std::vector<std::string> notes;
    const RefusedValuesScope scope(notes);
    unsigned char field = 1;
    std::string line = "   mapColor=" + c.text;
    EXPECT_TRUE(ReadKeyChoice(line, "mapColor", field, ChoiceRange{0, 2})) << c.text;
    EXPECT_EQ(field, c.read) << c.text;
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
  std::string other = "   mapMargin=3";
  int field = 1;
  EXPECT_FALSE(ReadKeyChoice(other, "mapColor", field, ChoiceRange{0, 2}));
}

// A byte field takes 0 to 255: another number is named as the file holds
// it, never taken as its low byte.
TEST(FileChoice, AByteIsZeroTo255) {
  const ChoiceCase cases[] = {
      {"0", 0, ""},
      {"255", 255, ""},
      {"300", 1, "eqType=300 (1 is used)"},  // once its low byte, 44
      {"-1", 1, "eqType=-1 (1 is used)"},    // once 255
      {"junk", 1, "eqType=junk (1 is used)"},
  };
  for (const ChoiceCase& c : cases) {
    std::vector<std::string> notes;
    const RefusedValuesScope scope(notes);
    unsigned char field = 1;
    std::string line = "     eqType=" + c.text;
    EXPECT_TRUE(ReadKeyByte(line, "eqType", field)) << c.text;
    EXPECT_EQ(field, c.read) << c.text;
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
}

TEST(FileChoice, AFlagIsZeroOrOne) {
  std::vector<std::string> notes;
  const RefusedValuesScope scope(notes);
  std::array<bool, 5> flags{true, false, true, false, true};
  std::string line = "enableF= 0 1 -1 99 1";
  EXPECT_TRUE(ReadKeyBools(line, "enableF", flags));
  EXPECT_EQ(flags, (std::array<bool, 5>{false, true, true, false, true}));
  EXPECT_EQ(notes, (std::vector<std::string>{"enableF=-1 (1 is used)", "enableF=99 (0 is used)"}));
}

TEST(FileChoice, ATextChoiceIsANameOrNamedWithTheNameUsed) {
  static const char* const kNames[] = {"LP filter", "HP filter", "Digital FIR"};
  const ChoiceCase cases[] = {
      {"HP filter", 1, ""},
      {"Digital FIR", 2, ""},
      {"HP Filter", 1, "gsType=HP Filter (HP filter is used)"},  // unknown: kept
      {"FIR", 2, "gsType=FIR (Digital FIR is used)"},           // part of a name
      {"", 0, "gsType= (LP filter is used)"},                   // part of every name
  };
  for (const ChoiceCase& c : cases) {
    std::vector<std::string> notes;
    const RefusedValuesScope scope(notes);
    int field = 1;
    TakeTextChoice("gsType", c.text, kNames, field);
    EXPECT_EQ(field, c.read) << c.text;
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
}

}  // namespace

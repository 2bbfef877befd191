// A number in a file is read whole or not at all: each text below through
// the token reader, the key readers and the range-checked reader is either
// the number it says or named as the file holds it, with what is kept.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/typed_number.h"

namespace {

const std::string kTiny = "0." + std::string(400, '0') + "1";  // below a double's least, not 0
const std::string kHuge = "1" + std::string(400, '0');

struct NumberCase {
  std::string text;
  std::optional<double> value;  // nullopt: not taken
};

std::vector<NumberCase> NumberCases() {
  return {
      {"8", 8},
      {"-4.7", -4.7},
      {"+3", 3},
      {".5", 0.5},
      {"5.", 5},
      {"1e30", 1e30},
      {"1.000000000e-06", 1e-6},
      {"4.9e-324", 4.9e-324},  // the least double: taken, the part's limits decide
      {"-0", -0.0},
      {"0." + std::string(400, '0'), 0},  // 0 written long is 0
      {"0x1p+1023", std::nullopt},
      {"0x10", std::nullopt},
      {"12abc", std::nullopt},
      {"1e5x", std::nullopt},
      {"8ohm", std::nullopt},
      {"8,2", std::nullopt},  // a comma is no decimal point in a file
      {"1e", std::nullopt},
      {"--1", std::nullopt},
      {kTiny, std::nullopt},
      {"1e-400", std::nullopt},
      {kHuge, std::nullopt},
      {"1e400", std::nullopt},
      {"nan", std::nullopt},
      {"NaN", std::nullopt},
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"infinity", std::nullopt},
      {"", std::nullopt},
  };
}

TEST(FileNumber, ATokenIsTheNumberItSaysOrNone) {
  for (const NumberCase& c : NumberCases()) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const std::optional<double> read = readFileNumber(c.text);
    ASSERT_EQ(read.has_value(), c.value.has_value());
    if (read) {
      EXPECT_EQ(*read, *c.value);
    }
  }
}

TEST(FileNumber, WholeNumbersAreDigitsWithinInt) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {{"12", 12},   {"-7", -7},  {"+3", 3},     {"2147483647", 2147483647},
               {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt},
               {"1.0", std::nullopt},      {"12abc", std::nullopt}, {"1e3", std::nullopt},
               {"-", std::nullopt},        {"", std::nullopt},      {"0x10", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(readFileInteger(c.text), c.value) << c.text;
}

// What a message calls a text: the text, or the ends of a long one and its
// length.
std::string Named(const std::string& text) {
  if (text.size() <= kLongestNamedText) return text;
  return text.substr(0, 18) + "..." + text.substr(text.size() - 18) + " (" + std::to_string(text.size()) +
         " characters,";
}

// Through the readers every file section uses: a value taken whole fills
// the field silently; any other leaves the field and is named.
TEST(FileNumber, EveryKeyReaderTakesTheNumberWholeOrNamesIt) {
  for (const NumberCase& c : NumberCases()) {
    if (c.text.empty()) continue;
    SCOPED_TRACE(c.text.substr(0, 40));
    std::vector<std::string> notes;
    const RefusedValuesScope scope(notes);

    double plain = 2.5;
    std::string line = "   R1.val=" + c.text;
    ASSERT_TRUE(ReadKeyDouble(line, "R1.val", plain));
    double checked = 2.5;
    line = "   val=" + c.text;
    ASSERT_TRUE(ReadKeyChecked(line, "val", checked));
    std::vector<double> block;
    std::istringstream data("1\n" + c.text + "\n3\n" + std::string(kEndOfData) + "\n");
    ASSERT_TRUE(ReadKeyData("  data=", data, "data", block));

    if (c.value) {
      EXPECT_EQ(plain, *c.value);
      EXPECT_EQ(checked, *c.value);
      EXPECT_EQ(block, (std::vector<double>{1, *c.value, 3}));
      EXPECT_TRUE(notes.empty());
    } else {
      EXPECT_EQ(plain, 2.5);
      EXPECT_EQ(checked, 2.5);
      EXPECT_EQ(block, (std::vector<double>{1, 0, 3}));
      ASSERT_EQ(notes.size(), 3u);
      const std::string kept = c.text.size() <= kLongestNamedText ? " (2.500000000e+00 is used)"
                                                                   : " 2.500000000e+00 is used)";
      EXPECT_EQ(notes[0], "R1.val=" + Named(c.text) + kept);
      EXPECT_EQ(notes[1], "val=" + Named(c.text) + kept);
      EXPECT_EQ(notes[2].substr(0, notes[2].find(" (")), "data=" + Named(c.text).substr(0, Named(c.text).find(" (")));
    }
    notes.clear();
    int whole = 4;
    line = " num=" + c.text;
    ASSERT_TRUE(ReadKeyInt(line, "num", whole));
    const std::optional<int> integer = readFileInteger(c.text);
    EXPECT_EQ(whole, integer.value_or(4));
    EXPECT_EQ(notes.size(), integer ? 0u : 1u);
  }
}

// A key the file gives without its value ("val=") is named as one it gives
// a value the reader cannot take: the field keeps what it held, and the
// note says so. A line an earlier key cut to its key (no "=") and a longer
// key with the same start are not such a key.
TEST(FileNumber, AKeyWithoutItsValueIsNamed) {
  struct Case {
    std::string line;
    const char* key;
    const char* note;  // nullptr: nothing to name
  } cases[] = {
      {"   val=", "val", "val= (2.500000000e+00 is used)"},
      {"   val= \t", "val", "val= (2.500000000e+00 is used)"},
      {"    hp.fc=", "hp.fc", "hp.fc= (2.500000000e+00 is used)"},
      {" fLow=", " fLow", "fLow= (2.500000000e+00 is used)"},
      {"   val", "val", nullptr},       // cut by an earlier key
      {"   valX=", "val", nullptr},     // another key
      {"   val=3", "val", nullptr},     // taken
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> notes;
    const RefusedValuesScope scope(notes);
    std::string line = c.line;
    double plain = 2.5;
    ASSERT_TRUE(ReadKeyDouble(line, c.key, plain));
    line = c.line;
    double checked = 2.5;
    ASSERT_TRUE(ReadKeyChecked(line, c.key, checked));
    line = c.line;
    int whole = 7;
    ASSERT_TRUE(ReadKeyInt(line, c.key, whole));
    if (!c.note) {
      EXPECT_TRUE(notes.empty());
      continue;
    }
    EXPECT_EQ(plain, 2.5);
    EXPECT_EQ(checked, 2.5);
    EXPECT_EQ(whole, 7);
    const std::string integerNote = std::string(c.note).substr(0, std::string(c.note).find('(')) + "(7 is used)";
    EXPECT_EQ(notes, (std::vector<std::string>{c.note, c.note, integerNote}));
  }
}

// A unit or any other word after a one-value key's number: the line does
// not say that number, so it is not read.
TEST(FileNumber, TextAfterAOneValueKeyIsNotDropped) {
  std::vector<std::string> notes;
  const RefusedValuesScope scope(notes);
  double v = 1;
  std::string line = "   val=8 ohm";
  ASSERT_TRUE(ReadKeyDouble(line, "val", v));
  EXPECT_EQ(v, 1);
  int n = 2;
  std::string count = "  nPoint=100 200";
  ASSERT_TRUE(ReadKeyInt(count, "nPoint", n));
  EXPECT_EQ(n, 2);
  double checked = 3;
  std::string tabbed = "   mDist=\t2 m\t";
  ASSERT_TRUE(ReadKeyChecked(tabbed, "mDist", checked));
  EXPECT_EQ(checked, 3);
  EXPECT_EQ(notes, (std::vector<std::string>{"val=8 ohm (1.000000000e+00 is used)", "nPoint=100 200 (2 is used)",
                                             "mDist=2 m (3.000000000e+00 is used)"}));
  // Keys of several values still take what they need.
  int pen[3] = {0, 0, 0};
  std::string penLine = " zCurve=3 1 2 9";
  ASSERT_TRUE(ReadKeyInts(penLine, "zCurve", pen));
  EXPECT_EQ(pen[2], 2);
}

}  // namespace

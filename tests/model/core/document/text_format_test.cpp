#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "core/document/text_format.h"

namespace {

TEST(TextFormat, GermanLocaleReadsTheSame) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 locale missing";
  EXPECT_DOUBLE_EQ(ParseDouble("0.5"), 0.5);
  std::setlocale(LC_ALL, "C");
}

TEST(TextFormat, ParsesLikeAtofAndAtoi) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"0.5", 0.5}, {"  -1.5e3", -1500}, {"+2", 2}, {"abc", 0}, {"", 0},
               {"1.25xyz", 1.25}, {"1e", 1}, {"-", 0}, {"--1", 0}, {"1e999", HUGE_VAL}};
  for (const auto& c : cases) EXPECT_EQ(ParseDouble(c.text), c.value) << c.text;
  EXPECT_EQ(ParseInt("  42abc"), 42);
  EXPECT_EQ(ParseInt("-7"), -7);
  EXPECT_EQ(ParseInt("x"), 0);
  EXPECT_EQ(ParseInt("99999999999"), std::numeric_limits<int>::max());
  EXPECT_EQ(ParseInt("-99999999999"), std::numeric_limits<int>::min());
}

// Out of range is too large or too small by where the first significant
// digit stands, digits and exponent together, as strtod decides it: a 1
// followed by 400 zeros is too large without an exponent, and many zeros
// after the point do not make a large exponent small.
TEST(TextFormat, NumbersOutOfRangeAreTooLargeOrTooSmallByTheirMagnitude) {
  const std::string zeros(400, '0');
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"1" + zeros, HUGE_VAL},
      {"-1" + zeros, -HUGE_VAL},
      {"  +1" + zeros + "xyz", HUGE_VAL},
      {"0001" + zeros, HUGE_VAL},
      {"1" + zeros + ".5", HUGE_VAL},
      {"1" + zeros + "e-10", HUGE_VAL},   // still 1e390
      {"1" + zeros + "e-500", 1e-100},    // in range
      {"1" + zeros + "e-800", 0},         // 1e-400
      {"0." + zeros + "1", 0},
      {"-0." + zeros + "1", -0.0},
      {"0." + zeros + "1e500", 1e99},     // in range
      {"0." + zeros + "1e800", HUGE_VAL},
      {"1e-400", 0},
      {"1e+400", HUGE_VAL},
      {"1E400", HUGE_VAL},
      {"1e99999999999999999999999", HUGE_VAL},
      {"1e-99999999999999999999999", 0},
      {".1e-330", 0},
      {"10e308", HUGE_VAL},
  };
  for (const Case& c : cases) {
    const double v = ParseDouble(c.text);
    if (c.value == 0) {
      EXPECT_EQ(v, 0) << c.text.substr(0, 30);
      EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text.substr(0, 30);
    } else if (std::isinf(c.value)) {
      EXPECT_EQ(v, c.value) << c.text.substr(0, 30);
    } else {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text.substr(0, 30);
    }
  }
}

TEST(TextFormat, DisplayTextDecodesWindows1252) {
  EXPECT_EQ(DisplayText("\xB5"), "\xC2\xB5");  // µ
  EXPECT_EQ(DisplayText("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(DisplayText("plain"), "plain");
  EXPECT_EQ(DisplayText("\xC2\xB5"), "\xC2\xB5");  // already UTF-8
}

TEST(TextFormat, CutNeverSplitsAUtf8Character) {
  std::string s = "ab\xC2\xB5";
  CutText(s, 3);
  EXPECT_EQ(s, "ab");
  std::string latin = "ab\xB5\xB5";
  CutText(latin, 3);
  EXPECT_EQ(latin, "ab\xB5");
}

}  // namespace

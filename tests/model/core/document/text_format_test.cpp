#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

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

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/document/text_format.h"

namespace {

std::string Printf(const char* format, double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

TEST(TextFormat, ScientificMatchesPrintfInCLocale) {
  const double values[] = {1.0, -0.0001234, 0.0, -0.0, 1e308, 4.9e-324, 123456.789, -2.5e-300,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double v : values) {
    EXPECT_EQ(FmtE9(v).str(), Printf("%1.9e", v)) << v;
    EXPECT_EQ(FmtE(v).str(), Printf("%e", v)) << v;
    EXPECT_EQ(FmtF2(v).str(), Printf("%1.2f", v)) << v;
  }
  EXPECT_EQ(FmtE9(1.0).str(), "1.000000000e+00");
  EXPECT_EQ(FmtE9(-0.0001234).str(), "-1.234000000e-04");
  EXPECT_EQ(FmtE(0.1).str(), "1.000000e-01");
  EXPECT_EQ(FmtF2(1000).str(), "1000.00");
  EXPECT_EQ(FmtInt(-42).str(), "-42");
}

TEST(TextFormat, GermanLocaleChangesNothing) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 locale missing";
  EXPECT_EQ(FmtE9(0.5).str(), "5.000000000e-01");
  EXPECT_EQ(FmtF2(1000.5).str(), "1000.50");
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

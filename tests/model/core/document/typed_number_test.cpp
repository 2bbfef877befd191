/*
 * Checks how typed text becomes a number, in a strict and a lenient form. readTypedNumber gives a
 * value only when the whole text is the number, while readNumberAndSuffix takes a leading number
 * and hands back the text after it and whether an exponent was written. Both return an empty
 * optional when there is no number to give.
 */
#include "core/document/typed_number.h"

#include <gtest/gtest.h>

#include <optional>

#include "german_locale.h"

namespace {

// Whatever the locale: a typed comma is the decimal point, and the whole
// text must be the number.
TEST(typed_number, WholeTextIsTheNumber) {
  AdoptGermanLocaleWhenAsked();
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  // Values beyond the range of double, 1e400 and -1e-400, are refused rather than turned into
  // infinity or zero. Blanks around the number pass, a line end does not.
  const Case cases[] = {
      {"3", 3},         {"  \t-2.5 ", -2.5}, {"+4.7", 4.7},     {".5", 0.5},
      {"5.", 5},        {"1e3", 1000},       {"1E-3", 1e-3},    {"6,8", 6.8},
      {",5", 0.5},      {"2,83", 2.83},      {"1,5e-3", 1.5e-3}, {"-1e-400", std::nullopt},
      {"+4.7xyz", std::nullopt}, {"3x8", std::nullopt},  {"2e", std::nullopt},
      {"2e+", std::nullopt},     {"abc", std::nullopt},  {"", std::nullopt},
      {" ", std::nullopt},       {"-", std::nullopt},    {".", std::nullopt},
      {",", std::nullopt},       {"0x10", std::nullopt}, {"inf", std::nullopt},
      {"nan", std::nullopt},     {"NaN", std::nullopt},  {"1,2,3", std::nullopt},
      {"1.000,5", std::nullopt}, {"1,000.5", std::nullopt}, {"7 6,5", std::nullopt},
      {"1e400", std::nullopt},   {"\n3", std::nullopt},  {"3\n", std::nullopt},
      {"++3", std::nullopt},     {"3 4", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readTypedNumber(c.text), c.want);
  }
}

TEST(typed_number, SuffixIsLeftToTheCaller) {
  // The rest carries no blanks from around the suffix: " 626um " leaves "um" and "0,45 mH" leaves
  // "mH".
  const auto n = readNumberAndSuffix(" 626um ");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->value, 626);
  EXPECT_EQ(n->rest, "um");
  EXPECT_FALSE(n->exponent);
  const auto m = readNumberAndSuffix("0,45 mH");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->value, 0.45);
  EXPECT_EQ(m->rest, "mH");
  const auto e = readNumberAndSuffix("2e-3");
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->exponent);
  EXPECT_EQ(e->rest, "");
  EXPECT_FALSE(readNumberAndSuffix("um"));
}

}  // namespace

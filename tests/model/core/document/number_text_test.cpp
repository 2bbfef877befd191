#include "core/document/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <string>

#include "german_locale.h"

namespace {

// The suite runs once more under a German locale (number_text_de): every
// text must still have a decimal point.
class number_text : public testing::Test {
 protected:
  void SetUp() override { AdoptGermanLocaleWhenAsked(); }
};

// The reference: the C library's printf, switched to the "C" locale for
// this thread only.
std::string PrintfInCLocale(const char* format, double v) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const locale_t previous = uselocale(c);
  char buf[512];
  std::snprintf(buf, sizeof buf, format, v);
  uselocale(previous);
  return buf;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values whose texts go wrong first: signs of zero and of NaN, the halfway
// cases of rounding, a carry into a new digit, the ends of the range.
const double kValues[] = {0.0,  -0.0,    2.5,   0.125,   -1.5,  0.05,     9.9999,   99999.95,
                          1e-5, 0.0001,  123456789.0, -2.5e-300, 1e300, 4.9e-324, kInf, -kInf,
                          kNaN, -kNaN};

TEST_F(number_text, PrintfTextIsPrintfInTheCLocale) {
  // The callers' formats, then every flag, %g and the corner of each.
  const char* const formats[] = {
      "%1.9e", "%e",     "%f",     "%1.2f",   "%2.1f",  "%2.0f",  "%1.4f",   "%1.3e",  "%+2.1f",
      "%2.10f", "%1.7e", "%3.2E",  "%2.3e",   "%1.3fV", "%g",     "%.3g",    "%.2g",   "%.17g",
      "%-9.2f|", "%09.2f", "% .1f", "%+ .1f", "%-09.1e|", "%#.0f", "%#.0e", "%#g",   "%#.3G",
      "%#.0g",  "%G",    "%.0g",   "%12g",    "%5.f",   "%.0e",   "%%%1.1f%%", "%+012.3E"};
  for (const char* format : formats) {
    for (double v : kValues) EXPECT_EQ(PrintfText(format, v), PrintfInCLocale(format, v)) << format << " " << v;
  }
}

TEST_F(number_text, ShortFormsArePrintfInTheCLocale) {
  for (double v : kValues) {
    EXPECT_EQ(FmtE9(v).str(), PrintfInCLocale("%1.9e", v)) << v;
    EXPECT_EQ(FmtE(v).str(), PrintfInCLocale("%e", v)) << v;
    EXPECT_EQ(FmtFixed(v, 2).str(), PrintfInCLocale("%1.2f", v)) << v;
    EXPECT_EQ(FmtSci(v, 3).str(), PrintfInCLocale("%.3e", v)) << v;
    EXPECT_EQ(FmtGeneral(v, 3).str(), PrintfInCLocale("%.3g", v)) << v;
    EXPECT_EQ(FixedText(v, 7, 1), PrintfInCLocale("%7.1f", v)) << v;
    EXPECT_EQ(ExpText(v, 12, 2, true), PrintfInCLocale("%12.2E", v)) << v;
  }
  EXPECT_EQ(FmtInt(-42).str(), "-42");
  EXPECT_EQ(IntText(-1234, 3), "-1234");
}

// Literal examples, so that a C library that changed its mind would show.
TEST_F(number_text, WritesADecimalPointWhateverTheLocale) {
  EXPECT_EQ(PrintfText("%+2.1f", 5), "+5.0");
  EXPECT_EQ(PrintfText("%1.0f", 2.5), "2");
  EXPECT_EQ(PrintfText("%2.3e", 1.0 / 48000), "2.083e-05");
  EXPECT_EQ(PrintfText("%1.3fV", 1.5), "1.500V");
  EXPECT_EQ(PrintfText("%f", 1e100).size(), 108u);
  EXPECT_EQ(FmtE9(0.5).str(), "5.000000000e-01");
  EXPECT_EQ(FmtFixed(1000.5, 2).str(), "1000.50");
  EXPECT_EQ(FmtGeneral(0.5, 6).str(), "0.5");
}

// Formats come from the program, but a width or precision it never meant
// must not write past a buffer.
TEST_F(number_text, LongestFieldBoundsWidthAndPrecision) {
  std::size_t end = 0;
  const std::optional<FloatConversion> c = ReadFloatConversion("%999.999f", end);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->width, kLongestField);
  EXPECT_EQ(c->precision, kLongestField);
  EXPECT_EQ(end, 9u);
  EXPECT_EQ(ConversionText(*c, -1e308).size(), 310u + 1 + kLongestField);
  end = 0;
  EXPECT_FALSE(ReadFloatConversion("%5d", end));
  EXPECT_FALSE(ReadFloatConversion("%1.2", end));
  EXPECT_EQ(end, 0u);
}

TEST_F(number_text, NumberTextWritesWholeNumbersAsIntegers) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {3, "3"},
      {-2, "-2"},
      {0, "0"},
      {0.5, "5.000000e-01"},
      {999999999999999, "999999999999999"},
      {1e15, "1.000000e+15"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.v), c.text) << c.text;
}

}  // namespace

#include "core/components/param_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A pattern speaks plain printf only; anything else falls back, and the
// fallbacks are what grids and cards show for such a pattern.
TEST(ParamText, PatternsAndTheirFallbacks) {
  struct Case {
    const char* pattern;
    double value;
    const char* padded;
    const char* unpadded;
  };
  const Case cases[] = {
      {"%4.1f", 5, " 5.0", "5.0"},
      {"%2.0f", 48000, "48000", "48000"},
      {"Gain=%2.1fdB", -3.25, "Gain=-3.2dB", "-3.2"},
      {"%1.3E", 0.00125, "1.250E-03", "1.250E-03"},
      {"%5.f", 2.5, "    2", "2"},
      {"%05.1f", -5, " -5.0", "-5.0"},  // the 0 is a digit of the width
      // What rounds to zero shows no minus sign; what does not keeps it.
      {"Gain=%2.1fdB", -0.00001, "Gain=0.0dB", "0.0"},
      {"Gain=%2.1fdB", -0.0, "Gain=0.0dB", "0.0"},
      {"%4.1f", -0.04, " 0.0", "0.0"},
      {"%4.1f", -0.05, "-0.1", "-0.1"},
      {"%1.1e", -0.0, "0.0e+00", "0.0e+00"},
      {"%1.1e", -1e-20, "-1.0e-20", "-1.0e-20"},
      {"%4.1f", -std::numeric_limits<double>::infinity(), "-inf", "-inf"},
      // No plain conversion: flags, %g, "%%", no type, no conversion at all.
      {"%+2.1f", 5, "5.000000e+00", "5.000000"},
      {"%1.3g", 5, "5.000000e+00", "5.000000"},
      {"%%", 5, "5.000000e+00", "5.000000"},
      {"%1.2", 5, "5.000000e+00", "5.000000"},
      {"Hz", 5, "5.000000e+00", "5.000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternText(c.pattern, c.value), c.padded) << c.pattern;
    EXPECT_EQ(PatternTextUnpadded(c.pattern, c.value), c.unpadded) << c.pattern;
  }
}

}  // namespace

/*
 * Checks the rules behind several small dialogs and outputs without opening a window: the pen
 * style list, callout text, the parameter dialog, the placing of a printed picture and the export
 * of curves as CSV. Most cases pass plain values to a function and compare the result. The
 * parameter cases share a helper that builds a parameter with fixed hard limits from 0 to 100,
 * which the dialog uses as bounds for its edits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <sstream>
#include <string>

#include "core/components/comp.h"
#include "shell/curve_export.h"
#include "shell/print_geometry.h"
#include "shell/small_window_rules.h"

TEST(PenDialog, StyleListFollowsTheWidth) {
  // The third value is the width. Above 1 the list is disabled and shows solid, whatever style is
  // stored; at 1 and 0 the stored style is shown.
  EXPECT_EQ(PenStyleListFor({0, PS_DOT, 3}).enabled, false);
  EXPECT_EQ(PenStyleListFor({0, PS_DOT, 3}).shownIndex, PS_SOLID);
  EXPECT_EQ(PenStyleListFor({0, PS_DOT, 2}).enabled, false);
  EXPECT_EQ(PenStyleListFor({0, PS_DOT, 1}).enabled, true);
  EXPECT_EQ(PenStyleListFor({0, PS_DOT, 1}).shownIndex, PS_DOT);
  EXPECT_EQ(PenStyleListFor({0, PS_DASHDOTDOT, 0}).shownIndex, PS_DASHDOTDOT);
}

TEST(CalloutEditor, TrailingBreaksGoAndLengthIsBounded) {
  EXPECT_EQ(TrimCalloutText("word\n\n\n"), "word");
  EXPECT_EQ(TrimCalloutText("a b  \r\n  "), "a b");
  // Only the end is trimmed; a break between two lines stays as it was.
  EXPECT_EQ(TrimCalloutText("two\r\nlines\r\n"), "two\r\nlines");
  EXPECT_EQ(TrimCalloutText(" \r\n"), "");
  const std::string long1200(1200, 'x');
  EXPECT_EQ(TrimCalloutText(long1200), long1200.substr(0, 999));
  // The cut keeps whole characters, and blanks it exposes go too.
  std::string text = std::string(998, 'y') + "\xC3\xA9" + "more";
  EXPECT_EQ(TrimCalloutText(text), std::string(998, 'y'));
  // The cut comes first and leaves 9 of the 20 blanks at the end, which the trimming then removes.
  EXPECT_EQ(TrimCalloutText(std::string(990, 'z') + std::string(20, ' ') + "tail"), std::string(990, 'z'));
}

namespace {

TComp Parameter(StepMode stepMode, double val, double min, double max, const char* name = "Vb") {
  TComp p(nullptr, stepMode, name, val, min, max, "%1.3f", "%1.3e", "V", 1.0);
  // The hard limits are set apart from the adjustable minimum and maximum passed in, because the
  // dialog bounds its edits by the hard ones.
  p.hardMin = 0;
  p.hardMax = 100;
  return p;
}

}  // namespace

TEST(ParameterDialog, TypedValueWidensTheRange) {
  TComp p = Parameter(StepMode::Decade, 5, 2, 10);
  // The same parameter goes through the three steps, so the limits widened earlier remain: 1
  // lowers the minimum from 2, 20 raises the maximum from 10, and 7 then lies within 1 to 20.
  p.val = 1;
  LimitsWidened w = WidenLimitsToValue(p);
  EXPECT_TRUE(w.min);
  EXPECT_FALSE(w.max);
  EXPECT_EQ(p.minVal, 1);
  EXPECT_EQ(p.maxVal, 10);
  p.val = 20;
  w = WidenLimitsToValue(p);
  EXPECT_TRUE(w.max);
  EXPECT_EQ(p.maxVal, 20);
  p.val = 7;
  w = WidenLimitsToValue(p);
  EXPECT_FALSE(w.min || w.max);
}

TEST(ParameterDialog, EditsBySetupMode) {
  const struct {
    StepMode mode;
    bool keep, additive, decibels;
    double step, bigStep;
  } rows[] = {{StepMode::Decade, false, true, false, 10, 100},
              {StepMode::TenthOfValue, true, false, false, 0, 0},
              {StepMode::Tenth, false, true, false, 0.1, 1},
              {StepMode::TowardOne, true, false, false, 0, 0},
              {StepMode::Level, false, false, true, 0.1, 1},
              {StepMode::FivePercent, false, true, false, 0.1, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.mode));
    const ParameterDialogSetup s = SetUpParameterDialog(Parameter(r.mode, 5, 2, 10));
    // The value and both limits are set up alike, so that they step in the same way. Modes that
    // keep the edit's defaults give no step of their own, hence the zeros.
    for (const ParameterEditSetup* e : {&s.value, &s.min, &s.max}) {
      EXPECT_EQ(e->keepDefaults, r.keep);
      EXPECT_EQ(e->additive, r.additive);
      EXPECT_EQ(e->decibels, r.decibels);
      EXPECT_EQ(e->step, r.step);
      EXPECT_EQ(e->bigStep, r.bigStep);
      EXPECT_EQ(e->format, "%1.3f");
    }
  }
  // Decibel limits stay finite for a hard minimum of 0.
  const ParameterDialogSetup db = SetUpParameterDialog(Parameter(StepMode::Level, 5, 2, 10));
  // The upper limit is 20 * log10(100) = 40. The logarithm of 0 has no finite value, so the lower
  // limit is held at -240.
  EXPECT_DOUBLE_EQ(db.value.minimum, -240);
  EXPECT_DOUBLE_EQ(db.value.maximum, 40);
  const ParameterDialogSetup linear = SetUpParameterDialog(Parameter(StepMode::Decade, 5, 2, 10));
  EXPECT_EQ(linear.value.minimum, 0);
  EXPECT_EQ(linear.value.maximum, 100);
}

TEST(ParameterDialog, SmallVoltagesUseTheSmallFormat) {
  // The small format depends on the name "V" and on the number in each edit: 0.0004, which "%1.3f"
  // would print as 0.000, and 0.0001 take it, but the maximum of 10 does not. The same numbers
  // under the name "Vb" keep the normal format.
  ParameterDialogSetup s = SetUpParameterDialog(Parameter(StepMode::FivePercent, 0.0004, 0.0001, 10, "V"));
  EXPECT_EQ(s.value.format, "%1.3e");
  EXPECT_EQ(s.min.format, "%1.3e");
  EXPECT_EQ(s.max.format, "%1.3f");
  s = SetUpParameterDialog(Parameter(StepMode::FivePercent, 0.5, 0.01, 10, "V"));
  EXPECT_EQ(s.value.format, "%1.3f");
  s = SetUpParameterDialog(Parameter(StepMode::FivePercent, 0.0004, 0.0001, 10, "Vb"));
  EXPECT_EQ(s.value.format, "%1.3f");
}

TEST(PrintGeometry, FitsThePageAtTheFraction) {
  // The picture fills the given fraction of the limiting page side: 4960 * 0.7 = 3472 wide and
  // 3472 * 691 / 961 = 2496 high, with the fraction dropped. The horizontal offset is a tenth of
  // the page, 496, and the vertical one is in the same proportion to the picture's height, 356. On
  // the wide page the height limits.
  EXPECT_EQ(printRect(4960, 7016, 961, 691, 0.7), (PrintRect{496, 356, 3472, 2496}));
  EXPECT_EQ(printRect(7016, 4960, 961, 691, 0.7), (PrintRect{689, 496, 4828, 3472}));
  EXPECT_EQ(printRect(4960, 7016, 720, 385, 0.8), (PrintRect{496, 265, 3968, 2121}));
  // A picture without a width has no proportions to keep and gives an empty rectangle.
  EXPECT_EQ(printRect(4960, 7016, 0, 385, 0.8), PrintRect{});
}

TEST(CurveExport, CsvOfCurvesAndOfAMap) {
  const double f[] = {10, 20, 40, 80, 160};
  const double a[] = {1, 2, 3, 4, 5};
  const double b[] = {0.5, -0.25, 1e-9, 1e9, 0};
  std::ostringstream out;
  // First index 1, last 3 and step 2 pick the points 1 and 3, so the last index is included. Curve
  // names are quoted because they may hold a comma, and a quote inside a name is doubled.
  WriteCurvesCsv(out, "frequency_Hz", f, {{"Total impedance, mag", a}, {"say \"hi\"", b}}, 1, 3, 2);
  EXPECT_EQ(out.str(),
            "frequency_Hz,\"Total impedance, mag\",\"say \"\"hi\"\"\"\n"
            "2.000000000e+01,2.000000000e+00,-2.500000000e-01\n"
            "8.000000000e+01,4.000000000e+00,1.000000000e+09\n");

  TPolarMap map;
  map.valid = true;
  // Steps of 2 from 1 reach 3 and then pass the last index 4, so the frequencies written are 20
  // and 80.
  map.first = 1;
  map.last = 4;
  map.step = 2;
  map.freq = {10, 20, 40, 80, 160};
  map.level.assign(91 * 1000, -1.5);
  // The first index is the frequency point and the second the angle. Point 3 is the second column
  // written and angle 90 the row for -90 degrees, which the last check looks for.
  map.Level(3, 90) = -30;
  std::ostringstream mapOut;
  WritePolarMapCsv(mapOut, map);
  const std::string text = mapOut.str();
  EXPECT_EQ(text.substr(0, text.find('\n')), "angle_deg,2.000000000e+01,8.000000000e+01");
  // One header line and one line for each of the 91 angles.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 92);
  EXPECT_NE(text.find("\n9.000000000e+01,-1.500000000e+00,-1.500000000e+00\n"), std::string::npos);
  EXPECT_NE(text.find("\n-9.000000000e+01,-1.500000000e+00,-3.000000000e+01\n"), std::string::npos);
}

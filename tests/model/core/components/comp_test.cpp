/*
 * Exercises one numeric parameter, TComp, from creation through stepping, clamping, saving and
 * loading to the name it shows. Most tests build it with a null owner, since values, limits and
 * tolerances need no component; the display name test gives it one, because the star depends on
 * the owner's mark and on the optimizer window. Two pairs of limits run through the tests: the
 * hard pair bounds the value, while the soft pair (minVal, maxVal) can be widened by a step up to
 * the hard one. Messages and refusal notes are collected outside the parameter, so a test has to
 * take them or open a scope to see them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/components/comp.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "recording_context.h"

namespace {

// The default limits lie so far out that a step in the mode table never meets them; a test of
// clamping passes its own.
TComp MakeParam(StepMode stepMode, double value, double min = -1e9, double max = 1e9) {
  return TComp(nullptr, stepMode, "R", value, min, max, "%1.2f", "%1.3e", "Ohm", 1.0);
}

TEST(TComp, CreateSetsBothLimitPairsAndDefaults) {
  TComp p(nullptr, StepMode::Level, "Vb", 20.0, 1.0, 500.0, "%1.1f", "%1.3e", "l", 1000.0);
  EXPECT_EQ(p.minVal, 1.0);
  EXPECT_EQ(p.hardMin, 1.0);
  EXPECT_EQ(p.maxVal, 500.0);
  EXPECT_EQ(p.hardMax, 500.0);
  EXPECT_TRUE(p.opt);
  EXPECT_FALSE(p.tol.enable);
  EXPECT_DOUBLE_EQ(p.tol.tup, 0.1);
  EXPECT_DOUBLE_EQ(p.tol.tdown, -0.1);
  EXPECT_EQ(p.GetFormat(0), "%1.1f");
  EXPECT_EQ(p.GetFormat(1), "%1.3e");
}

TEST(TComp, StepsFollowTheirMode) {
  struct Case {
    StepMode mode;
    double v;
    double up;
    double down;
  };
  // Decade steps by a tenth of the value's own power of ten: 4.7 moves by 0.1, 47 by 1 and 0.47 by
  // 0.01. TowardOne steps by a tenth of the distance to 1, so 3.0 moves by 0.2, 0.5 by 0.05, and
  // 1.0 stays put. Level and FivePercent multiply going up and divide going down, which makes a
  // step up and a step down cancel. Where a proportional step would be zero, at value 0, a small
  // fixed step is taken instead. The mode cast from 9 leaves the value alone.
  const Case cases[] = {
      {StepMode::Decade, 4.7, 4.8, 4.6},
      {StepMode::Decade, 47.0, 48.0, 46.0},
      {StepMode::Decade, 0.47, 0.48, 0.46},
      {StepMode::Decade, 0.0, 1e-10, -1e-10},
      {StepMode::TenthOfValue, 2.0, 2.2, 1.8},
      {StepMode::TenthOfValue, 0.0, 1e-5, -1e-5},
      {StepMode::Tenth, 3.0, 3.1, 2.9},
      {StepMode::TowardOne, 1.0, 1.0, 1.0},
      {StepMode::TowardOne, 3.0, 3.2, 2.8},
      {StepMode::TowardOne, 0.5, 0.55, 0.45},
      {StepMode::Level, 2.0, 2.02, 2.0 / 1.01},
      {StepMode::FivePercent, 2.0, 2.1, 2.0 / 1.05},
      {static_cast<StepMode>(9), 2.0, 2.0, 2.0},
  };
  for (const Case& c : cases) {
    TComp up = MakeParam(c.mode, c.v);
    up.StepUp();
    TComp down = MakeParam(c.mode, c.v);
    down.StepDown();
    // The tolerance is relative, so the 1e-10 row is held as tightly as the 47 row; the floor
    // keeps it above zero should a row expect 0.
    const double scale = std::max(std::fabs(c.up), 1e-300);
    EXPECT_NEAR(up.val, c.up, 1e-12 * scale) << "mode " << static_cast<int>(c.mode) << " from " << c.v;
    EXPECT_NEAR(down.val, c.down, 1e-12 * std::max(std::fabs(c.down), 1e-300))
        << "mode " << static_cast<int>(c.mode) << " from " << c.v;
  }
}

TEST(TComp, StepsClampToHardLimitsAndWidenSoftOnes) {
  // Creation copies 10 into both upper limits, so the step to 11 is cut back to 10 and maxVal has
  // nowhere to go.
  TComp p = MakeParam(StepMode::Decade, 10.0, 1.0, 10.0);
  p.StepUp();
  EXPECT_EQ(p.val, 10.0);
  EXPECT_EQ(p.maxVal, 10.0);

  p.hardMax = 100.0;  // soft limit below the hard one
  p.StepUp();
  EXPECT_DOUBLE_EQ(p.val, 11.0);
  EXPECT_DOUBLE_EQ(p.maxVal, 11.0);

  // Down from 1.0 the step is 0.1. The result, 0.9, is under minVal but above hardMin, so minVal
  // follows it down.
  p.val = 1.0;
  p.hardMin = 0.5;
  p.StepDown();
  EXPECT_DOUBLE_EQ(p.val, 0.9);
  EXPECT_DOUBLE_EQ(p.minVal, 0.9);
  // From 0.5 the step is 0.01; 0.49 would pass hardMin, so the value stays at 0.5 and minVal
  // widens from 0.9 to meet it.
  p.val = 0.5;
  p.StepDown();
  EXPECT_EQ(p.val, 0.5);
  EXPECT_EQ(p.minVal, 0.5);
}

TEST(TComp, SetValueClampsAndReportsTheLatestLimit) {
  TComp p(nullptr, StepMode::Decade, "Qts", 0.4, 0.1, 2.0, "%1.2f", "%1.3e", "", 1.0);
  p.SetValue(5.0);
  EXPECT_EQ(p.val, 2.0);
  // Nothing has taken the upper limit message yet, so this second clamp replaces it: one message
  // is kept, the newest.
  p.SetValue(0.01);
  EXPECT_EQ(p.val, 0.1);
  std::string message;
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_EQ(message, "Qts reached lower limit");

  p.SetValue(7.0);
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_EQ(message, "Qts reached upper limit");
  // The previous take emptied the slot and a value within the limits posts nothing, so there is no
  // message to find.
  p.SetValue(1.0);
  EXPECT_FALSE(TakePendingMessage(message));
}

TEST(TComp, SavesUnderTheUnderscoredNameAndReadsBack) {
  TComp p(nullptr, StepMode::Decade, "Rs 1", 4.7, 0.1, 100.0, "%1.2f", "%1.3e", "Ohm", 1.0);
  p.opt = false;
  p.fixed = true;
  p.tol.enable = true;
  p.tol.tup = 0.05;
  p.tol.tdown = -0.02;
  std::ostringstream out;
  p.Save(out, "   ");
  EXPECT_EQ(out.str(),
            "   Rs_1.val=4.700000000e+00\n"
            "   Rs_1.minVal=1.000000000e-01\n"
            "   Rs_1.maxVal=1.000000000e+02\n"
            "   Rs_1.opt=0\n"
            "   Rs_1.fixed=1\n"
            "   Rs_1.tol.enable=1\n"
            "   Rs_1.tol.tup=5.000000000e-02\n"
            "   Rs_1.tol.tdown=-2.000000000e-02\n");

  // Read back, with a value outside the soft limits but inside the hard
  // ones kept as read.
  TComp q(nullptr, StepMode::Decade, "Rs 1", 1.0, 0.1, 100.0, "%1.2f", "%1.3e", "Ohm", 1.0);
  // Creation set hardMax to 100; without raising it the 500 read below would lie outside the hard
  // range too.
  q.hardMax = 1000;
  std::istringstream in(out.str() + "   Rs_1.val=500\n   Other.val=3\n");
  std::string line;
  int matched = 0;
  while (ReadLine(in, line)) matched += q.Load(line);
  // Eight saved lines and the second Rs_1.val match. Other.val belongs to another name and adds
  // nothing.
  EXPECT_EQ(matched, 9);
  EXPECT_EQ(q.val, 500.0);
  EXPECT_DOUBLE_EQ(q.minVal, 0.1);
  EXPECT_FALSE(q.opt);
  EXPECT_TRUE(q.fixed);
  EXPECT_TRUE(q.tol.enable);
  EXPECT_DOUBLE_EQ(q.tol.tup, 0.05);
  EXPECT_DOUBLE_EQ(q.tol.tdown, -0.02);
}

// The value, its optimizer limits and its tolerance are held to the ranges
// its editors take: a number outside is named with the file's text and the
// value kept. A value saved at a limit reads back from its ten written
// digits perhaps just outside it, and is taken as the limit; the default a
// record is made with is taken though it lies outside (Pmax 1e-12).
TEST(TComp, ReadsEachNumberWithinItsEditorsRange) {
  struct Case {
    const char* line;
    double TComp::*field;
    double held;  // what the record holds after the line
    const char* note;
  };
  // A soft limit beyond the hard one on its own side is pulled in without a note (minVal -1
  // becomes 0.001), but one that crosses the opposite limit is refused, as minVal 2 is. The value
  // 1.000000000e+00 is what 0.99999999999 looks like in ten digits, so it counts as the limit,
  // while 1.0000001 is too far out. The same rounding makes the maxVal note say 1.000000000e+00.
  const Case cases[] = {
      {"r.val=1.000000000e+00", &TComp::val, 0.99999999999, ""},
      {"r.val=1.0000001", &TComp::val, 0.5, "r.val=1.0000001 (5.000000000e-01 is used)"},
      {"r.val=1e-12", &TComp::val, 1e-12, ""},
      {"r.val=-1e-12", &TComp::val, 0.5, "r.val=-1e-12 (5.000000000e-01 is used)"},
      {"r.minVal=-1", &TComp::minVal, 0.001, ""},
      {"r.minVal=2", &TComp::minVal, 0.001, "r.minVal=2 (1.000000000e-03 is used)"},
      {"r.maxVal=1e300", &TComp::maxVal, 0.99999999999, ""},
      {"r.maxVal=1e-4", &TComp::maxVal, 0.99999999999, "r.maxVal=1e-4 (1.000000000e+00 is used)"},
      {"r.maxVal=9.99999999990e-01", &TComp::maxVal, 0.99999999999, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TComp p(nullptr, StepMode::TowardOne, "r", 0.5, 0.001, 0.99999999999, "%1.8f", "", "", 1.0);
    p.defaultVal = 1e-12;  // stands for "not given", as a unit's Pmax
    std::vector<std::string> notes;
    {
      // Notes are gathered while this scope lives; the braces end it before the checks.
      const RefusedValuesScope scope(notes);
      std::string line = c.line;
      EXPECT_TRUE(p.Load(line));
    }
    EXPECT_EQ(p.*c.field, c.held);
    EXPECT_EQ(notes.empty() ? std::string() : notes[0], c.note);
  }
  // Both tolerances reach as far as 0.5 in size, and tdown must not be positive: 0.1 is refused
  // for its sign. A refusal names the default that stays in use.
  const std::pair<const char*, const char*> tolerances[] = {
      {"r.tol.tup=0.6", "r.tol.tup=0.6 (1.000000000e-01 is used)"},
      {"r.tol.tdown=0.1", "r.tol.tdown=0.1 (-1.000000000e-01 is used)"},
      {"r.tol.tup=0.5", ""},
      {"r.tol.tdown=-0.5", ""},
  };
  for (const auto& [text, note] : tolerances) {
    SCOPED_TRACE(text);
    TComp p(nullptr, StepMode::TowardOne, "r", 0.5, 0.001, 0.99999999999, "%1.8f", "", "", 1.0);
    std::vector<std::string> notes;
    {
      const RefusedValuesScope scope(notes);
      std::string line = text;
      EXPECT_TRUE(p.Load(line));
    }
    EXPECT_EQ(notes.empty() ? std::string() : notes[0], note);
  }
}

TEST(TComp, DisplayNameStarsOnlyAMarkedTargetWhileTheOptimizerShows) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  TComponentBase part(CT_RESISTOR, 2, 6, &design);
  TComp p(&part, StepMode::Decade, "R", 1.0, 0.0, 10.0, "%1.2f", "%1.3e", "Ohm", 1.0);

  // The star needs four things together: the owner's mark, the optimizer window, the caller's flag
  // and the parameter's own opt, which is true from creation. The checks below take away one at a
  // time.
  part.optM = true;
  EXPECT_EQ(p.GetDisplayName(true, "  "), "  R");  // optimizer window hidden
  ctx.optimizerShown = true;
  EXPECT_EQ(p.GetDisplayName(true, "  "), "  *R");
  EXPECT_EQ(p.GetDisplayName(false, ""), "R");
  p.opt = false;
  EXPECT_EQ(p.GetDisplayName(true, ""), "R");
}

}  // namespace

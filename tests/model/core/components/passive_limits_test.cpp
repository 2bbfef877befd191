// The values a resistor, inductor or capacitor can hold: what a file may
// give it, what the arrow steps reach, and that every value inside the
// limits solves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "core/components/component_types.h"
#include "core/components/e_series.h"
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "passive_test_support.h"

namespace {

using PassiveLimits = PassivePartsFixture;

// A section holding one value key.
std::string Section(const std::string& key, const std::string& value) {
  return " {\n  num=1\n  {\n   " + key + "=" + value + "\n  }\n }\n";
}

TEST_F(PassiveLimits, AFileGivesOnlyValuesThePartCanTake) {
  struct Case {
    int type;
    const char* value;
    bool taken;
  };
  const double defaults[] = {1.0, 0.001, 1e-6};  // resistor, inductor, capacitor
  const Case cases[] = {
      {CT_RESISTOR, "8", true},           {CT_RESISTOR, "0", true},        // 0 is a wire
      {CT_RESISTOR, "-4.7", true},        {CT_RESISTOR, "1e30", true},
      {CT_RESISTOR, "-1e30", true},       {CT_RESISTOR, "1e-30", true},
      {CT_RESISTOR, "-1e-30", true},      {CT_RESISTOR, "4.9e-324", false},
      {CT_RESISTOR, "-4.9e-324", false},  {CT_RESISTOR, "1e-31", false},
      {CT_RESISTOR, "1.1e30", false},     {CT_RESISTOR, "-1.797e308", false},
      {CT_INDUCTOR, "1e-30", true},       {CT_INDUCTOR, "1e30", true},
      {CT_INDUCTOR, "0", false},          {CT_INDUCTOR, "-0.001", false},
      {CT_INDUCTOR, "1e300", false},      {CT_CAPACITOR, "1e-30", true},
      {CT_CAPACITOR, "1e30", true},       {CT_CAPACITOR, "1.797e308", false},
      {CT_CAPACITOR, "0", false},         {CT_CAPACITOR, "-1e-6", false},
      {CT_CAPACITOR, "9e-31", false},
      {CT_RESISTOR, "", false},           {CT_CAPACITOR, "", false},  // "val=": no value is named
  };
  for (const Case& c : cases) {
    for (const char* key : {"val", "minVal", "maxVal"}) {
      SCOPED_TRACE(std::to_string(c.type) + " " + key + "=" + c.value);
      ctx.script().shown.clear();
      TPassiveComponent* part = Read(c.type, Section(key, c.value));
      const double fresh = defaults[c.type - CT_RESISTOR];
      const TPassiveComponent::TCData& d = part->current();
      const double read = std::string(key) == "val" ? d.val : std::string(key) == "minVal" ? d.minVal : d.maxVal;
      if (c.taken) {
        EXPECT_EQ(read, std::strtod(c.value, nullptr));
        EXPECT_TRUE(ctx.script().shown.empty());
      } else {
        if (std::string(key) == "val") {
          EXPECT_EQ(read, fresh);
        }
        ASSERT_EQ(ctx.script().shown.size(), 1u);
        EXPECT_EQ(ctx.script().shown[0].caption, "Load component");
        EXPECT_NE(ctx.script().shown[0].text.find(std::string(key) + "="), std::string::npos)
            << ctx.script().shown[0].text;
      }
    }
  }
}

// The arrow steps of the parts grid stop at the limits, so that a value
// stepped to is one the file reads back: a capacitor stepped below its
// smallest value went to 0 F and then negative.
TEST_F(PassiveLimits, ArrowStepsStayWithinTheLimits) {
  struct Case {
    int type;
    int snap;
    double from;
    bool up;
    double expect;
  };
  const Case cases[] = {
      {CT_CAPACITOR, SNAP_NONE, 1e-12, false, 1e-30},  // 1 pF less a 1 pF step
      {CT_CAPACITOR, SNAP_NONE, 1e-30, false, 1e-30},
      {CT_INDUCTOR, SNAP_NONE, 1e-9, false, 1e-30},
      {CT_CAPACITOR, SNAP_NONE, 1e30, true, 1e30},
      {CT_RESISTOR, SNAP_NONE, 1e30, true, 1e30},
      {CT_RESISTOR, SNAP_NONE, -1e30, false, -1e30},
      {CT_RESISTOR, SNAP_NONE, 0.001, false, 0},       // through 0 as before
      {CT_RESISTOR, SNAP_E24, 1e-30, false, 1e-30},    // divided by 1.2
      {CT_RESISTOR, SNAP_E24, 1e30, true, 1e30},
      {CT_CAPACITOR, SNAP_E12, 1e-30, false, 1e-30},
      {CT_INDUCTOR, SNAP_E24, 8.2e-3, true, 10e-3},    // an ordinary step is a step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " from " + std::to_string(c.from) + (c.up ? " up" : " down"));
    settings().snapType = static_cast<std::int8_t>(c.snap);
    TPassiveComponent* part = Add(c.type);
    part->current().val = c.from;
    part->StepValue(c.up);
    EXPECT_NEAR(part->current().val, c.expect, std::fabs(c.expect) * 1e-12);
    EXPECT_TRUE(PassiveValueLimitsOf(c.type).Holds(part->current().val));
  }
}

// The generator's load as the total impedance sees it, at s = jw of the
// design's grid (its 2 pi has the file format's digits): the series R and
// C in parallel with the 1e-9 S every total starts from.
std::complex<double> SeriesRcLoad(double r, double c, std::complex<double> s) {
  const std::complex<double> z = r + 1.0 / (s * c);
  return 1.0 / (1e-9 + 1.0 / z);
}

// The limits are values the solve holds: the series RC of the fixture with
// either part at a limit beside an ordinary one, or both where the load
// stays large, gives the textbook impedance at every point. (Both at their
// shortest, 1e-30 ohm and 1e30 F, short the generator: a circuit fault,
// told as singular, not a value fault.)
TEST(PassiveLimitValues, ValuesAtTheLimitsSolve) {
  struct Corner {
    double r, c;
  } corners[] = {{1e-30, 1e-5}, {1e30, 1e-5}, {-1e30, 1e-5}, {0, 1e-5},      {8, 1e-30},
                 {8, 1e30},     {1e-30, 1e-30}, {1e30, 1e-30}, {1e30, 1e30}};
  for (const Corner& corner : corners) {
    SCOPED_TRACE(FmtE(corner.r).str() + " ohm, " + FmtE(corner.c).str() + " F");
    RecordingContext ctx;
    ProjectReadResult read = ReadProjectFile(TestDataPath("shell/series_rc.kav"), ctx);
    ASSERT_EQ(read.designs.size(), 1u);
    TGenFilter& d = *read.designs[0];
    for (TComponentBase* c : d.components.list(CL_ALL)) {
      if (c->typeId == CT_RESISTOR) static_cast<TPassiveComponent*>(c)->current().val = corner.r;
      if (c->typeId == CT_CAPACITOR) static_cast<TPassiveComponent*>(c)->current().val = corner.c;
    }
    d.editMode = false;
    d.Simulate();
    EXPECT_TRUE(ctx.script().shown.empty()) << ctx.script().shown[0].text;
    const double r = corner.r == 0 ? 1e-9 : corner.r;  // a resistor of 0 is a wire
    for (int i = 0; i < GetFreqPointCount(); i += 37) {
      const std::complex<double> expect = SeriesRcLoad(r, corner.c, d.settings->s[i]);
      ASSERT_NEAR(d.zMag[i] / std::abs(expect), 1.0, 1e-7) << i;
    }
  }
}

std::vector<std::string> ShownTexts(RecordingContext& ctx) {
  std::vector<std::string> texts;
  for (const auto& shown : ctx.script().shown) texts.push_back(shown.caption + ": " + shown.text);
  return texts;
}

// Files as a user got them: each part and value that cannot be used is
// named once; the design then solves and labels its parts briefly.
TEST(PassiveLimitValues, FixturesNameThePartAndTheValue) {
  struct Fixture {
    const char* file;
    std::vector<std::string> warnings;
  } fixtures[] = {
      {"shell/resistor_401_digits.kav",
       {"Load component: The component R1 (line 52 of \"<file>\") holds invalid values: "
        "val=100000000000000000...000000000000000000 (401 characters, 1.000000000e+00 is used)."}},
      {"shell/unusable_part_values.kav",
       {"Load component: The component R1 (line 52 of \"<file>\") holds invalid values: val=4.9e-324 "
        "(1.000000000e+00 is used).",
        "Load component: The component C1 (line 70 of \"<file>\") holds invalid values: val=1.797e308 "
        "(1.000000000e-06 is used)."}},
  };
  for (Fixture& f : fixtures) {
    SCOPED_TRACE(f.file);
    RecordingContext ctx;
    const std::string path = TestDataPath(f.file);
    for (std::string& warning : f.warnings) warning.replace(warning.find("<file>"), 6, path);
    ProjectReadResult read = ReadProjectFile(path, ctx);
    ASSERT_EQ(read.designs.size(), 1u);
    EXPECT_EQ(ShownTexts(ctx), f.warnings);
    ctx.script().shown.clear();
    TGenFilter& d = *read.designs[0];
    d.editMode = false;
    d.Simulate();
    EXPECT_TRUE(ctx.script().shown.empty()) << ShownTexts(ctx)[0];
    for (int i = 0; i < GetFreqPointCount(); ++i) ASSERT_TRUE(std::isfinite(d.zMag[i])) << i;
    for (TComponentBase* c : d.components.list(CL_ALL)) {
      if (auto* part = dynamic_cast<TPassiveComponent*>(c)) {
        EXPECT_LT(part->ValueLabelText().size(), 40u);
      }
    }
  }
}

}  // namespace

/*
 * Checks the number field without any window: how it words its range and its refusals, which
 * values it takes, how arrow steps behave and what reaches the bound variable. A test sets up a
 * NumField, binds a double or an int, calls load to fetch the variable, and then acts through
 * enter, exit, arrow or setValue. The last test drives the same core through rows kept in
 * edit_num_rows.h, holding the edit's contents in a plain string.
 */
#include "core/components/num_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit_num_rows.h"
#include "german_locale.h"

namespace {

class numfield : public testing::Test {
 protected:
  // The expected texts are written with a decimal point, so they must hold under a German locale
  // too, where the C library would print a comma.
  void SetUp() override { AdoptGermanLocaleWhenAsked(); }
};

// The range a refusal names, in the units the field shows.
TEST_F(numfield, RangeTextAsTheFieldShowsValues) {
  // Limits are given in the variable's units and multiplied by scale for the text: -0.2 with scale
  // 100 reads "-20". A minimum of 1e-30 is worded "above 0", and limits as wide as 1e30 are left
  // out.
  struct Case {
    double min, max, scale;
    const char* want;
  };
  const Case cases[] = {
      {0, 10, 1, "0 to 10"},           {-0.2, 0, 100, "-20 to 0"},
      {0.01, 10000, 1, "0.01 to 10000"}, {1e-30, 1e30, 1e6, "above 0"},
      {-1e30, 1e30, 1, "any number"},  {-1e100, 1e100, 1, "any number"},
      {5, 1e100, 1, "at least 5"},     {-1e100, 5, 1, "at most 5"},
      {1e-30, 2, 1, "above 0, at most 2"},
  };
  for (const Case& c : cases) {
    NumField f;
    f.init("%f", c.min, c.max, 1, 1, EMode::Additive);
    f.setScale(c.scale);
    EXPECT_EQ(f.rangeText(), c.want) << c.want;
  }
  NumField db;
  // The limits go in as dB and must come out as dB, although the field keeps them as ratios: 20 dB
  // is kept as 10.
  db.init20Log10("%2.1f", -20, 20, 0.1, 1);
  EXPECT_EQ(db.rangeText(), "-20 to 20");
}

// A limit left out of the range as one nobody meets is named once a typed
// value passes it: "1e40 ... allowed: above 0" would say 1e40 is allowed.
TEST_F(numfield, ARefusalNamesTheHiddenLimitTheTypedValuePassed) {
  struct Case {
    double min, max;
    const char* typed;
    const char* want;
  };
  const Case cases[] = {
      {1e-32, 1e32, "1e40", "allowed: above 0, at most 1e+32"},
      {1e-32, 1e32, "1e-40", "allowed: at least 1e-32"},
      {1e-32, 1e32, "-1", "allowed: above 0"},
      {-1e30, 1e30, "-1e40", "allowed: at least -1e+30"},
  };
  for (const Case& c : cases) {
    NumField f;
    f.init("%g", c.min, c.max, 1, 1, EMode::Additive);
    double v = 1;
    f.bind(&v);
    f.load();
    EXPECT_FALSE(f.enter(c.typed)) << c.typed;
    // Only the part from "allowed: " on is compared. Were that word missing, find would give npos
    // and substr would throw, which also fails the test.
    EXPECT_EQ(f.refusal().substr(f.refusal().find("allowed: ")), c.want) << c.typed;
    EXPECT_EQ(f.rangeText(), c.min > 0 ? "above 0" : "any number") << "the range shown unasked stays short";
  }
}

// A resistor's field: any value of the limits but those nearer 0 than
// 1e-30 ohm (0 itself is a wire). Typed ones are refused, naming the rule
// in the units shown; arrow steps stop at the least size.
TEST_F(numfield, ALeastMagnitudeRefusesValuesRound0) {
  NumField f;
  f.init("%2.3f", -1e30, 1e30, 1.2, 1.44, EMode::Multiplicative);
  f.leastMagnitude(1e-30);
  f.setScale(1000);  // shown in mOhm
  double r = 1;
  f.bind(&r);
  f.load();
  struct Case {
    const char* typed;
    bool taken;
  } cases[] = {{"0", true},       {"1e-30", true},   {"-1e-30", true}, {"1e-31", false},
               {"-4.9e-324", false}, {"0.000001", true}, {"1e30", true}};
  for (const Case& c : cases) {
    // Starting each case from 1 makes a refusal visible: a refused text leaves r at 1, and no
    // accepted text in the table stands for 1.
    r = 1;
    f.load();
    EXPECT_EQ(f.enter(c.typed), c.taken) << c.typed;
    EXPECT_EQ(r != 1, c.taken) << c.typed;
    if (!c.taken) {
      EXPECT_EQ(f.refusal().substr(f.refusal().find("allowed: ")), "allowed: 0, or a size of at least 1e-27");
    }
  }
  r = 1e-30;
  f.load();
  // Dividing by either step factor, 1.2 or 1.44, would bring 1e-30 nearer to 0 than the least
  // size, so the value has to stay where it is. The same holds below for the negative value.
  f.arrow(false, false);
  EXPECT_EQ(r, 1e-30);
  r = -1e-30;
  f.load();
  f.arrow(false, false);
  EXPECT_EQ(r, -1e-30);
  // Limits set anew drop it.
  f.limits(-1e30, 1e30);
  // 1e-31 is nearer to 0 than the former least size, so it passes only because limits() dropped
  // that rule.
  EXPECT_TRUE(f.insideLimits(1e-31));
  f.leastMagnitude(1e-30);
  f.limits(0, 10);
  // The scale of 1000 outlives new limits, so 10 is shown as 10000. The later least size of 0.001
  // likewise reads as 1.
  EXPECT_EQ(f.rangeText(), "0 to 10000");
  f.leastMagnitude(0.001);
  EXPECT_EQ(f.rangeText(), "0 to 10000; 0, or a size of at least 1");
}

TEST_F(numfield, DefaultsAndDbLimits) {
  NumField f;
  EXPECT_EQ(f.formatText(), "%f");
  EXPECT_EQ(f.minValue(), -1e100);
  EXPECT_EQ(f.maxValue(), 1e100);
  EXPECT_EQ(f.mode(), EMode::Additive);
  EXPECT_FALSE(f.dB());

  // A lower limit of minus infinity dB is the ratio 0, and 20 dB is 10^(20/20) = 10. A NaN lower
  // limit must end up as 0 as well.
  f.init20Log10("%2.1f", -std::numeric_limits<double>::infinity(), 20, 0.1, 1);
  EXPECT_EQ(f.minValue(), 0);
  EXPECT_DOUBLE_EQ(f.maxValue(), 10);
  EXPECT_EQ(f.mode(), EMode::Multiplicative);
  f.init20Log10("%2.1f", std::nan(""), 20, 0.1, 1);
  EXPECT_EQ(f.minValue(), 0);
  // dB stays set once chosen.
  f.init("%2.1f", 0, 1, 1, 1, EMode::Additive);
  EXPECT_TRUE(f.dB());
  EXPECT_FALSE(f.insideLimits(std::nan("")));
}

TEST_F(numfield, IntBindingClampsHugeValues) {
  NumField f;
  int n = 0;
  f.bind(&n);
  f.setValue(1e300);
  EXPECT_TRUE(f.modRef());
  // Converting a double beyond the int range is undefined in C++, so the value has to be clamped
  // before it is stored.
  EXPECT_EQ(n, std::numeric_limits<int>::max());
  f.setValue(-1e300);
  EXPECT_TRUE(f.modRef());
  EXPECT_EQ(n, std::numeric_limits<int>::min());
}

TEST_F(numfield, IntWinsWhenBothAreBound) {
  NumField f;
  double d = 1.5;
  int n = 7;
  f.bind(&d);
  f.bind(&n);
  f.load();
  EXPECT_EQ(f.value(), 7);
}

// Runs the shared table on the headless core: a "shown" text stands for the
// edit's contents.
TEST_F(numfield, BehaviourTable) {
  using namespace edit_num_rows;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    NumField f;
    Configure(f, row);
    double d = row.initial;
    // The cast drops any fraction of the initial value, which matters only for rows bound to an
    // int.
    int n = static_cast<int>(row.initial);
    if (row.boundInt)
      f.bind(&n);
    else
      f.bind(&d);
    f.load();
    std::string shown = f.text();
    for (std::size_t s = 0; s < row.steps.size(); ++s) {
      SCOPED_TRACE("step " + std::to_string(s));
      const Step& step = row.steps[s];
      // Counted afresh for each step, while the field, the bound variable and the shown text carry
      // over from one step to the next.
      int notifies = 0;
      for (const Input& in : step.inputs) {
        bool notify = false;
        switch (in.act) {
          // The continue goes on with the next input and skips the refresh after the switch.
          // Otherwise the field's own text would overwrite the typed one before Enter or FocusOut
          // could hand it over.
          case Act::Type: shown = in.text; continue;
          case Act::Enter: notify = f.enter(shown); break;
          case Act::FocusOut: notify = f.exit(shown); break;
          case Act::Up: notify = f.arrow(true, false); break;
          case Act::CtrlUp: notify = f.arrow(true, true); break;
          case Act::Down: notify = f.arrow(false, false); break;
          case Act::CtrlDown: notify = f.arrow(false, true); break;
        }
        shown = f.text();
        notifies += notify;
      }
      const double bound = row.boundInt ? n : d;
      // A tolerance of 0 asks for the exact value; any other is taken relative to the expected
      // one.
      if (step.relTol == 0) {
        EXPECT_EQ(bound, step.bound);
      } else {
        EXPECT_NEAR(bound, step.bound, step.relTol * std::fabs(step.bound));
      }
      // An empty text in a step means that the shown text is not checked, whereas an empty refusal
      // further down demands that there is none.
      if (!step.text.empty()) {
        EXPECT_EQ(shown, step.text);
      }
      EXPECT_EQ(notifies, step.notifies);
      if (step.refusal.empty()) {
        EXPECT_EQ(f.refusal(), "");
      } else {
        EXPECT_EQ(f.refusal().substr(0, step.refusal.size()), step.refusal);
      }
    }
  }
}

}  // namespace

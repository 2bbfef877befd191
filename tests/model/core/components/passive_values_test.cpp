// Value presentation of passive parts: units, labels, arrow steps, snapping
// to the E series and the optimizer's SetValue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/components/e_series.h"
#include "core/document/program_values.h"
#include "passive_test_support.h"

namespace {

using PassivePartsValues = PassivePartsFixture;

// The unit is the row of a per-kind table that the value falls into, and value times factor is the
// number shown: 2.2e6 Ohm times 1e-6 reads 2.2 MOhm. The rows don't change at powers of a
// thousand: 0.1 Ohm is still shown in Ohm while 0.05 becomes 50 mOhm, and 5 H is shown as 5000 mH
// while 20 H stays in H.
TEST_F(PassivePartsValues, UnitsFollowTheValue) {
  struct Case {
    int type;
    double value;
    double factor;
    const char* unit;
  };
  const Case cases[] = {
      {CT_RESISTOR, 2.2e6, 1e-6, "MOhm"}, {CT_RESISTOR, 4700, 1e-3, "kOhm"},
      {CT_RESISTOR, 0.1, 1, "Ohm"},       {CT_RESISTOR, 0.05, 1e3, "mOhm"},
      {CT_RESISTOR, -2000, 1e-3, "kOhm"},  // the resistor looks at the magnitude
      {CT_INDUCTOR, 2e6, 1e-6, "MH"},     {CT_INDUCTOR, 20, 1, "H"},
      {CT_INDUCTOR, 5, 1e3, "mH"},        {CT_INDUCTOR, 1e-4, 1e3, "mH"},
      {CT_INDUCTOR, 1e-5, 1e6, "uH"},     {CT_INDUCTOR, 1e-8, 1e9, "nH"},
      {CT_INDUCTOR, -1, 1e9, "nH"},       // signed: a negative value is below every row
      {CT_CAPACITOR, 5000, 1e-3, "kF"},   {CT_CAPACITOR, 2, 1, "F"},
      {CT_CAPACITOR, 0.05, 1e3, "mF"},    {CT_CAPACITOR, 1e-3, 1e6, "uF"},
      {CT_CAPACITOR, 1e-9, 1e9, "nF"},    {CT_CAPACITOR, 1e-11, 1e12, "pF"},
  };
  for (const Case& c : cases) {
    TPassiveComponent* part = Add(c.type);
    part->current().val = c.value;
    const auto shown = part->GetValueDisplay();
    EXPECT_EQ(shown.factor, c.factor) << c.type << " " << c.value;
    EXPECT_EQ(shown.unit, c.unit) << c.type << " " << c.value;
  }
}

// Numbering depends on the parts already in the design, so the order of the calls matters: the
// second resistor becomes R2, while the first coil after it still starts at L1.
TEST_F(PassivePartsValues, DesignatorsCountPerKind) {
  EXPECT_EQ(Add(CT_RESISTOR)->GetValueDisplay().designator, "R1");
  EXPECT_EQ(Add(CT_RESISTOR)->GetValueDisplay().designator, "R2");
  EXPECT_EQ(Add(CT_INDUCTOR)->GetValueDisplay().designator, "L1");
  EXPECT_EQ(Add(CT_CAPACITOR)->GetValueDisplay().designator, "C1");
  EXPECT_EQ(Add(CT_SWITCH)->GetValueDisplay().designator, "S1");
  EXPECT_EQ(Add(CT_COMPLEXZ)->GetValueDisplay().designator, "Z1");
}

// The decimals are the schema precision less the digits before the point of the scaled number.
// With precision 3, 1.00 keeps two, 10.0 one and 500 none. Below 0.1 the digit count turns
// negative and would add decimals: 1e-6 Ohm is 0.001 mOhm, giving 5 + 2, which the clamp brings
// back to 5.
TEST_F(PassivePartsValues, LabelShowsValueWithDecimalsByMagnitude) {
  struct Case {
    int type;
    double value;
    int precision;
    const char* label;
  };
  const Case cases[] = {
      {CT_RESISTOR, 1, 3, "R1\n1.00Ohm"},
      {CT_RESISTOR, 10, 3, "R1\n10.0Ohm"},
      {CT_INDUCTOR, 0.5, 3, "L1\n500mH"},
      {CT_CAPACITOR, 1e-6, 3, "C1\n1.00uF"},
      {CT_CAPACITOR, 1e-9, 3, "C1\n1.00nF"},  // exactly one unit, not 0.999...
      {CT_RESISTOR, 0.005, 3, "R1\n5.00mOhm"},
      {CT_RESISTOR, 0.12, 5, "R1\n0.12000Ohm"},     // 5 + 0 decimals
      {CT_RESISTOR, 0.1, 5, "R1\n0.10000Ohm"},
      {CT_INDUCTOR, 4.7e-6, 5, "L1\n4.7000uH"},
      {CT_RESISTOR, 1e-6, 5, "R1\n0.00100mOhm"},   // 5 + 2 clamped to 5
      {CT_CAPACITOR, 2.2e-3, 2, "C1\n2200uF"},      // 2 - 4 clamped to 0
      {CT_CAPACITOR, 0.05, 2, "C1\n50mF"},
  };
  for (const Case& c : cases) {
    settings().schemaPrecision = c.precision;
    // Emptying the design restarts the numbering, so the expected labels can all end in 1. It also
    // deletes the part of the previous pass, whose pointer must not be used again.
    design.components.Destroy();
    TPassiveComponent* part = Add(c.type);
    part->current().val = c.value;
    EXPECT_EQ(part->ValueLabelText(), c.label) << c.value;
  }
}

// The extra lines appear once their field is set. They choose their unit by magnitude, but their
// decimals don't follow it: 0.05 Ohm reads 50.000mOhm, with three decimals, where a main value of
// 50 would get one at precision 3. Kinds without a plain value give an empty label, not a bare
// designator.
TEST_F(PassivePartsValues, LabelAddsSeriesResistanceAndLossLines) {
  TPassiveComponent* coil = Add(CT_INDUCTOR);
  coil->current().ri = 0.35;
  EXPECT_EQ(coil->ValueLabelText(), "L1\n1.00mH\nri=0.350Ohm");
  TPassiveComponent* cap = Add(CT_CAPACITOR);
  cap->current().esr = 0.05;
  cap->current().loss = 1;
  EXPECT_EQ(cap->ValueLabelText(), "C1\n1.00uF\nESR=50.000mOhm\nloss=1.0%");
  for (int type : {CT_SWITCH, CT_WIRE, CT_COMPLEXZ}) EXPECT_EQ(Add(type)->ValueLabelText(), "") << type;
}

TEST_F(PassivePartsValues, ArrowStepsWithoutSnapping) {
  struct Case {
    int type;
    double value;
    double step;
  };
  const Case cases[] = {
      {CT_RESISTOR, 47, 0.2},        {CT_RESISTOR, 0.5, 0.002},
      {CT_RESISTOR, 0.01, 0.001},    // raised to the resistor's smallest step
      {CT_RESISTOR, 1500, 20},       {CT_RESISTOR, -47, 0.02},  // negative: times 0.1
      {CT_INDUCTOR, 1e-12, 1e-9},    {CT_CAPACITOR, 1e-15, 1e-12},
      {CT_CAPACITOR, 4.7e-6, 2e-8},  {CT_RESISTOR, 0, 0.001},
  };
  for (const Case& c : cases) {
    TPassiveComponent* part = Add(c.type);
    part->current().val = c.value;
    double step = 0, bigStep = 0;
    part->GetValueSteps(&step, &bigStep);
    EXPECT_NEAR(step, c.step, c.step * 1e-12) << c.value;
    EXPECT_NEAR(bigStep, 10 * c.step, c.step * 1e-11) << c.value;
  }
}

// With a series chosen, the two results are multipliers and not amounts to add, so a caller must
// look at snapType before using them. The big step is the small one applied twice, 1.2 * 1.2 =
// 1.44.
TEST_F(PassivePartsValues, ArrowStepsWhileSnappingAreFactors) {
  TPassiveComponent* r = Add(CT_RESISTOR);
  double step = 0, bigStep = 0;
  settings().snapType = SNAP_E24;
  r->GetValueSteps(&step, &bigStep);
  EXPECT_EQ(step, 1.2);
  EXPECT_EQ(bigStep, 1.44);
  settings().snapType = SNAP_E12;
  r->GetValueSteps(&step, &bigStep);
  EXPECT_EQ(step, 1.13);
  EXPECT_DOUBLE_EQ(bigStep, 1.13 * 1.13);
}

// While snapping, the value is first scaled and then snapped: 4.7 * 1.2 = 5.64 lands on 5.6.
// Without a series the step is added or subtracted, 47 + 0.2 = 47.2. One resistor serves all cases
// because both the value and the snap type are set anew before each step.
TEST_F(PassivePartsValues, OneStepMovesAndSnaps) {
  struct Case {
    int snap;
    double from;
    bool up;
    double to;
  };
  const Case cases[] = {
      {SNAP_E24, 1.0, true, 1.2},  // the E24 factor 1.2 passes over 1.1
      {SNAP_E12, 1.0, true, 1.2},  {SNAP_E24, 1.2, false, 1.0},
      {SNAP_E24, 4.7, true, 5.6},  {SNAP_NONE, 47, true, 47.2},
      {SNAP_NONE, 47, false, 46.8},
  };
  TPassiveComponent* r = Add(CT_RESISTOR);
  for (const Case& c : cases) {
    settings().snapType = static_cast<std::int8_t>(c.snap);
    r->current().val = c.from;
    r->StepValue(c.up);
    EXPECT_NEAR(r->current().val, c.to, 1e-12) << c.snap << " " << c.from;
  }
}

// Snapping works within the value's decade, so 4500 and 4.5 pick the same neighbour. A value
// midway goes up: 4.5 lies between 4.3 and 4.7 and becomes 4.7. The series continues into the next
// decade, so with E12 9.5 is nearer to 10 than to 8.2.
TEST(PassivePartsSnap, ValuesMoveToTheNearerSeriesNeighbour) {
  struct Case {
    int snap;
    double value;
    double snapped;
  };
  const Case cases[] = {
      {SNAP_E24, 4.5, 4.7},     {SNAP_E24, 4.4, 4.3},   {SNAP_E24, 4500, 4700},
      {SNAP_E24, 0.0044, 0.0043}, {SNAP_E24, 1.0, 1.0}, {SNAP_E24, 4.7, 4.7},
      {SNAP_E24, 1.05, 1.1},    {SNAP_E12, 4.5, 4.7},   {SNAP_E12, 1.13, 1.2},
      {SNAP_E12, 1.1, 1.2},     {SNAP_E12, 9.5, 10},    {SNAP_E12, 8.6, 8.2},
      {SNAP_NONE, 4.5, 4.5},    {7, 4.5, 4.5},          // an unknown type snaps nothing
  };
  for (const Case& c : cases) {
    double v = c.value;
    SnapToESeries(v, c.snap);
    EXPECT_NEAR(v, c.snapped, c.snapped * 1e-12) << c.snap << " " << c.value;
  }
}

TEST(PassivePartsSnap, EdgeValuesStayInsideTheTable) {
  for (int snap : {SNAP_E24, SNAP_E12}) {
    for (double bad : {0.0, -4.5, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
      // Values without a usable decade must come back unchanged. NaN differs even from itself, so
      // it needs its own test beside the plain comparison.
      double v = bad;
      SnapToESeries(v, snap);
      EXPECT_TRUE(v == bad || (std::isnan(v) && std::isnan(bad))) << snap << " " << bad;
    }
    // Just below a decade the walk reaches the closing 10.0 and stops there.
    for (int k : {-12, -1, 0, 5, 300}) {
      double v = 9.99999999 * std::pow(10.0, k);
      SnapToESeries(v, snap);
      EXPECT_NEAR(v, std::pow(10.0, k + 1), std::pow(10.0, k + 1) * 1e-12) << snap << " " << k;
    }
    // The nearest series value, 1.8e308, is beyond the largest double of about 1.798e308. The
    // result may therefore be infinite, and the test rules out NaN alone.
    double largest = std::numeric_limits<double>::max();
    SnapToESeries(largest, snap);
    EXPECT_FALSE(std::isnan(largest));
  }
}

// The grid comes first because SetValue also refills workArray, which is checked at one of its
// points. Out-of-range values are replaced by the nearer limit and leave a message naming the
// part.
TEST_F(PassivePartsValues, SetValueClampsWithAPendingMessage) {
  UseGrid(500);
  TPassiveComponent* r = Add(CT_RESISTOR);
  std::string message;

  r->SetValue(2e8);
  EXPECT_EQ(r->current().val, 1e8);
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_EQ(message, "R1 reached upper limit");
  EXPECT_EQ(r->workArray[10], TComplex(1e8, 0));  // computed at once

  r->SetValue(1e-4);
  EXPECT_EQ(r->current().val, 0.001);
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_EQ(message, "R1 reached lower limit");

  // NaN compares false with both limits, so a plain range test would let it through. It has to end
  // at the lower limit, with the same message as a value that is too small.
  r->SetValue(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(r->current().val, 0.001);
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_EQ(message, "R1 reached lower limit");

  // A value inside the range is stored as given and leaves no message. This also shows that the
  // earlier messages were removed when they were taken.
  r->SetValue(6.8);
  EXPECT_EQ(r->current().val, 6.8);
  EXPECT_FALSE(TakePendingMessage(message));

  TPassiveComponent* c = Add(CT_CAPACITOR);
  c->SetValue(20);
  EXPECT_EQ(c->current().val, 10);
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_EQ(message, "C1 reached upper limit");
}

}  // namespace

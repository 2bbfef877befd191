/*
 * Drives a parameter dialog through real key presses and window activation, then checks what
 * reached the TComp it was opened on. The dialog writes into the caller's TComp, so each test
 * reads results from `p` and declares it before the dialog, which keeps it alive longer. A stub
 * component counts recomputations and a recorder collects the posted update codes. Together they
 * separate value edits, which recompute and redraw, from limit edits, which only store.
 */
#include "shell/graph/parameter_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "test_environment.h"
#include "core/components/comp.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "core/document/update_codes.h"
#include "recording_context.h"
#include "shell/graph/plot_editors.h"
#include "../main_window/posted_code_recorder.h"

namespace {

// The complete expected list, so comparing against it fails on a second or foreign code as well as
// on a missing redraw.
const std::vector<int> kOneRedraw{UPD_GRAPHS};

// A component that counts its computations and the grid they ran on.
class CountingPart : public TComponentBase {
 public:
  explicit CountingPart(TGenFilter* design) : TComponentBase(CT_RADIATION, 2, 6, design) {}
  void Compute(const TComplex* s) override {
    ++computes;
    // Only the address is kept, which lets a test prove that the computation ran on the design's
    // own array and not on another one.
    grid = s;
  }
  int computes = 0;
  const TComplex* grid = nullptr;
};

struct parameter_dialog : testing::Test {
  // Declaration order matters here: the design is built on the context and the part on the design,
  // and destruction runs in reverse.
  RecordingContext context;
  TGenFilter design{context, false};
  CountingPart part{&design};
  PostedCodeRecorder recorder;

  // `min` and `max` set the outer range and also the starting minVal and maxVal. Tests that need a
  // tighter current range assign those two afterwards. With scale 1.0 the edits show the stored
  // number itself, except for StepMode::Level, which shows decibels.
  TComp Parameter(StepMode stepMode, const char* name, double value, double min, double max) {
    return TComp(&part, stepMode, name, value, min, max, "%1.3f", "%1.3e", "l", 1.0);
  }
};

void Type(TEditNum& edit, const char* text) {
  // Selecting first makes the keystrokes replace the old text instead of being inserted into it;
  // Return then commits the entry.
  edit.selectAll();
  QTest::keyClicks(&edit, text);
  QTest::keyClick(&edit, Qt::Key_Return);
}

TEST_F(parameter_dialog, ANewValueOutsideTheRangeWidensIt) {
  TComp p = Parameter(StepMode::Tenth, "Vb", 5, 0, 100);
  p.minVal = 2;
  p.maxVal = 10;
  ParameterDialog dialog(nullptr, QPoint(10, 10), p, &recorder);
  EXPECT_EQ(dialog.minEdit()->text(), "2.000");

  // 1 lies below minVal 2 but inside the outer range 0 to 100, so it is accepted and only the
  // lower limit moves, from 2 to 1.
  Type(*dialog.valueEdit(), "1");
  EXPECT_EQ(p.val, 1);
  EXPECT_EQ(p.minVal, 1);
  EXPECT_EQ(p.maxVal, 10);
  EXPECT_EQ(dialog.minEdit()->text(), "1.000");
  EXPECT_EQ(part.computes, 1);
  EXPECT_EQ(part.grid, design.Settings().s.data());
  EXPECT_EQ(recorder.Received(), kOneRedraw);

  // Emptied so that the next check again covers exactly one edit.
  recorder.codes.clear();
  Type(*dialog.valueEdit(), "20");
  EXPECT_EQ(p.maxVal, 20);
  EXPECT_EQ(p.minVal, 1);
  EXPECT_EQ(dialog.maxEdit()->text(), "20.000");
  EXPECT_EQ(part.computes, 2);
  EXPECT_EQ(recorder.Received(), kOneRedraw);

  // A value inside the range leaves it alone but still recomputes.
  recorder.codes.clear();
  Type(*dialog.valueEdit(), "7");
  EXPECT_EQ(p.minVal, 1);
  EXPECT_EQ(p.maxVal, 20);
  EXPECT_EQ(part.computes, 3);
  EXPECT_EQ(recorder.Received(), kOneRedraw);
}

TEST_F(parameter_dialog, EditedLimitsAreOnlyStored) {
  TComp p = Parameter(StepMode::Tenth, "Vb", 5, 0, 100);
  p.minVal = 2;
  p.maxVal = 10;
  ParameterDialog dialog(nullptr, QPoint(10, 10), p, &recorder);
  Type(*dialog.minEdit(), "3");
  // 4 is accepted because it is above the new min 3; the value 5 is left outside the range and is
  // not pulled in.
  Type(*dialog.maxEdit(), "4");  // below the value: stored as it is
  EXPECT_EQ(p.minVal, 3);
  EXPECT_EQ(p.maxVal, 4);
  EXPECT_EQ(p.val, 5);
  EXPECT_EQ(part.computes, 0);
  EXPECT_TRUE(recorder.Received().empty());
}

// A min above the max or a max below the min is refused with the allowed
// range under the edit; the value may still lie outside the range.
TEST_F(parameter_dialog, LimitsCannotBeInverted) {
  TComp p = Parameter(StepMode::Tenth, "Vb", 0.5, 0, 100);
  p.minVal = 0.1;
  p.maxVal = 10;
  ParameterDialog dialog(nullptr, QPoint(10, 10), p, &recorder);
  dialog.show();
  // 5 is above the value 0.5, yet it is accepted because only the opposite limit, 10, bounds it.
  Type(*dialog.minEdit(), "5");
  EXPECT_EQ(p.minVal, 5);
  Type(*dialog.maxEdit(), "2");
  EXPECT_EQ(p.maxVal, 10);
  EXPECT_EQ(dialog.maxEdit()->text(), "10.000");
  ASSERT_NE(dialog.maxEdit()->refusalNote(), nullptr);
  // The message joins both kinds of limit: 5 is the current min, while 100 is the outer maximum
  // given at construction.
  EXPECT_EQ(dialog.maxEdit()->refusalNote()->text(), "2 is out of range; allowed: 5 to 100");
  Type(*dialog.minEdit(), "20");
  EXPECT_EQ(p.minVal, 5);
  EXPECT_EQ(dialog.minEdit()->refusalNote()->text(), "20 is out of range; allowed: 0 to 10");
  // Limits typed together and committed on deactivation: min first, so a
  // max below the new min is refused.
  Type(*dialog.maxEdit(), "8");
  EXPECT_EQ(p.maxVal, 8);
  // Equal limits are allowed: the max is 8 at this point, so the bound is inclusive.
  Type(*dialog.minEdit(), "8");
  EXPECT_EQ(p.minVal, 8);
  // A new value widens the range, and the edits follow.
  Type(*dialog.valueEdit(), "50");
  EXPECT_EQ(p.maxVal, 50);
  // 30 passes only if the min edit's ceiling moved from 8 to 50 along with the widened max.
  Type(*dialog.minEdit(), "30");
  EXPECT_EQ(p.minVal, 30);
  // The single redraw comes from typing the value 50; none of the accepted or refused limit edits
  // added one.
  EXPECT_TRUE(recorder.Received() == kOneRedraw);
}

TEST_F(parameter_dialog, EditsAreSetUpByTheStepMode) {
  struct Case {
    StepMode stepMode;
    // The range expected before the opposite current limit is applied, which the loop does for the
    // min and max edits.
    double minimum, maximum, step, bigStep;
    EMode mode;
    bool dB;
  };
  const double lo = 0.5, hi = 50;
  const Case cases[] = {
      {StepMode::Decade, lo, hi, 10, 100, EMode::Additive, false},
      {StepMode::Tenth, lo, hi, 0.1, 1, EMode::Additive, false},
      {StepMode::FivePercent, lo, hi, 0.1, 1, EMode::Additive, false},
      {StepMode::Level, lo, hi, std::pow(10, 0.1 / 20), std::pow(10, 1.0 / 20), EMode::Multiplicative, true},
      {StepMode::TenthOfValue, -1e100, 1e100, 1, 1, EMode::Additive, false},
      {StepMode::TowardOne, -1e100, 1e100, 1, 1, EMode::Additive, false},
  };
  for (const Case& c : cases) {
    TComp p = Parameter(c.stepMode, "Qts", 5, lo, hi);
    ParameterDialog dialog(nullptr, QPoint(10, 10), p, &recorder);
    for (TEditNum* edit : {dialog.valueEdit(), dialog.minEdit(), dialog.maxEdit()}) {
      const NumField& f = edit->field();
      // The min edit stops at the max and the max edit at the min.
      const double minimum = edit == dialog.maxEdit() ? std::max(c.minimum, p.minVal) : c.minimum;
      const double maximum = edit == dialog.minEdit() ? std::min(c.maximum, p.maxVal) : c.maximum;
      // The tolerance is relative because the limits reach 1e100, where a fixed 1e-9 would demand
      // exact equality. The streamed number tells which row failed.
      EXPECT_NEAR(f.minValue(), minimum, 1e-9 * std::abs(minimum)) << static_cast<int>(c.stepMode);
      EXPECT_NEAR(f.maxValue(), maximum, 1e-9 * std::abs(maximum)) << static_cast<int>(c.stepMode);
      EXPECT_NEAR(f.stepSize(), c.step, 1e-12) << static_cast<int>(c.stepMode);
      EXPECT_NEAR(f.bigStepSize(), c.bigStep, 1e-12) << static_cast<int>(c.stepMode);
      EXPECT_EQ(f.mode(), c.mode) << static_cast<int>(c.stepMode);
      EXPECT_EQ(f.dB(), c.dB) << static_cast<int>(c.stepMode);
      EXPECT_EQ(f.formatText(), "%1.3f") << static_cast<int>(c.stepMode);
    }
  }
}

TEST_F(parameter_dialog, DecibelLimitsStayFiniteForAZeroMinimum) {
  TComp p = Parameter(StepMode::Level, "Gain", 1, 0, 10);
  ParameterDialog dialog(nullptr, QPoint(10, 10), p, &recorder);
  EXPECT_EQ(dialog.valueEdit()->text(), "0.000");  // 20 log10(1)
  const NumField& f = dialog.valueEdit()->field();
  EXPECT_TRUE(std::isfinite(f.minValue()));
  // The logarithm of the zero minimum would be minus infinity, so the field starts at a small
  // positive ratio instead: -240 dB is 1e-12.
  EXPECT_NEAR(20 * std::log10(f.minValue()), -240, 1e-9);
  EXPECT_NEAR(20 * std::log10(f.maxValue()), 20, 1e-9);
  // The typed 6 is read as decibels and stored as a ratio: 10^(6/20) = 10^0.3, about 1.995.
  Type(*dialog.valueEdit(), "6");
  EXPECT_NEAR(p.val, std::pow(10, 0.3), 1e-12);
}

TEST_F(parameter_dialog, SmallVoltagesShowInTheSmallFormat) {
  TComp v = Parameter(StepMode::FivePercent, "V", 0.0004, 0, 1);
  v.minVal = 0.0001;
  ParameterDialog small(nullptr, QPoint(10, 10), v, &recorder);
  EXPECT_EQ(small.valueEdit()->text(), "4.000e-04");
  EXPECT_EQ(small.minEdit()->text(), "1.000e-04");
  // The format is chosen for each edit by its own number, so the maximum of 1 keeps the usual one.
  EXPECT_EQ(small.maxEdit()->text(), "1.000");

  // Same number under another name: "Vb" does not get the small format, so 0.0004 shows as 0.000.
  TComp other = Parameter(StepMode::FivePercent, "Vb", 0.0004, 0, 1);
  ParameterDialog usual(nullptr, QPoint(10, 10), other, &recorder);
  EXPECT_EQ(usual.valueEdit()->text(), "0.000");
}

TEST_F(parameter_dialog, ScaleAndUnitApplyToAllThree) {
  // The scale applies to display: 0.05 * 1000 shows as 50.0, and the limits 0.01 and 0.2 as 10.0
  // and 200.0.
  TComp p(&part, StepMode::Tenth, "Vb", 0.05, 0.01, 0.2, "%1.1f", "%1.3e", "litre", 1000.0);
  ParameterDialog dialog(nullptr, QPoint(10, 10), p, &recorder);
  EXPECT_EQ(dialog.valueEdit()->text(), "50.0");
  EXPECT_EQ(dialog.minEdit()->text(), "10.0");
  EXPECT_EQ(dialog.maxEdit()->text(), "200.0");
  int units = 0;
  for (QLabel* label : dialog.findChildren<QLabel*>()) units += label->text() == "litre";
  EXPECT_EQ(units, 3);
}

TEST_F(parameter_dialog, CallersMayNarrowTheLimits) {
  TComp p = Parameter(StepMode::Tenth, "Gain", 5, 0, 100);
  ParameterDialog* dialog = OpenParameterDialog(nullptr, QPoint(20, 30), p, &recorder);
  // Replaces the outer range 0 to 100 in all three edits, while the current limits still bound the
  // opposite edit: the min edit ends at p.maxVal, 100, not at 1e10.
  dialog->setLimits(1e-10, 1e10);
  EXPECT_EQ(dialog->valueEdit()->field().minValue(), 1e-10);
  EXPECT_EQ(dialog->valueEdit()->field().maxValue(), 1e10);
  EXPECT_EQ(dialog->minEdit()->field().minValue(), 1e-10);
  EXPECT_EQ(dialog->minEdit()->field().maxValue(), std::min(1e10, p.maxVal));
  EXPECT_EQ(dialog->maxEdit()->field().minValue(), std::max(1e-10, p.minVal));
  EXPECT_EQ(dialog->maxEdit()->field().maxValue(), 1e10);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
  // The dialog would delete itself on closing, but it is never closed here, so the test frees it
  // while `p` still exists.
  delete dialog;
}

TEST_F(parameter_dialog, DeactivationCommitsTypedValuesAndCloses) {
  TComp p = Parameter(StepMode::Tenth, "Vb", 5, 0, 100);
  p.minVal = 2;
  p.maxVal = 10;
  // A QPointer turns null when the dialog deletes itself, which is how the test sees that it
  // closed.
  QPointer<ParameterDialog> dialog = OpenParameterDialog(nullptr, QPoint(20, 30), p, &recorder);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  dialog->maxEdit()->setText("30");
  dialog->valueEdit()->setText("12");  // typed, no Enter
  QWidget elsewhere;
  elsewhere.show();
  // Activating another window takes activation from the dialog, which commits both pending texts.
  // Only the value causes a computation, hence one compute and one redraw for two changed fields.
  elsewhere.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
  EXPECT_EQ(p.val, 12);
  EXPECT_EQ(p.maxVal, 30);
  EXPECT_EQ(part.computes, 1);
  EXPECT_EQ(recorder.Received(), kOneRedraw);
  // Delete-on-close goes through a deferred event, so it is delivered explicitly before the
  // pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(parameter_dialog, EscapeDropsTypedValues) {
  TComp p = Parameter(StepMode::Tenth, "Vb", 5, 0, 100);
  p.minVal = 2;
  p.maxVal = 10;
  QPointer<ParameterDialog> dialog = OpenParameterDialog(nullptr, QPoint(20, 30), p, &recorder);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  dialog->maxEdit()->setText("30");
  dialog->valueEdit()->setFocus();
  dialog->valueEdit()->setText("12");  // typed, no Enter
  // The key goes to the value edit, yet the 30 pending in the max edit must be dropped too.
  QTest::keyClick(dialog->valueEdit(), Qt::Key_Escape);
  // Lets events caused by the closing arrive first, so a late commit would show up in the checks
  // below.
  QCoreApplication::processEvents();
  EXPECT_EQ(p.val, 5);
  EXPECT_EQ(p.maxVal, 10);
  EXPECT_EQ(part.computes, 0);
  EXPECT_TRUE(recorder.Received().empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(parameter_dialog, WindowAsTheUserSeesIt) {
  TComp p(&part, StepMode::Tenth, "Fs", 42.5, 10, 200, "%1.1f", "%1.3e", "Hz", 1.0);
  p.minVal = 20;
  p.maxVal = 80;
  ParameterDialog dialog(nullptr, QPoint(100, 120), p, &recorder);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Fs");
  EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  // The standard size, wider only as far as the widest value needs.
  EXPECT_EQ(dialog.height(), 84);
  EXPECT_GE(dialog.width(), 124);
  EXPECT_GE(dialog.maxEdit()->width(), dialog.maxEdit()->fontMetrics().horizontalAdvance("100000.00"));
  EXPECT_EQ(dialog.pos(), QPoint(100, 120));
  EXPECT_EQ(dialog.valueEdit()->toolTip(), "Value");
  EXPECT_EQ(dialog.minEdit()->toolTip(), "Min value for optmization");
  EXPECT_EQ(dialog.maxEdit()->toolTip(), "Max value for optmization");
  // Saves a picture for viewing by eye; the test checks only that it could be written.
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(TestOutputPath("parameter_dialog.png"))));
}

}  // namespace

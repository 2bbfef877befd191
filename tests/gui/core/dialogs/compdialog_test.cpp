/*
 * Exercises TCompDialog, the small one-field editor, both on a part that is clicked and on a
 * single TComp parameter opened through openParameterEditor. Typed text is committed with Enter
 * and checked in the edited value, in the field and unit texts, and in the notices sent. Those
 * notices go to ctx.posted, or to a target object when one is given. Some of them arrive through
 * the event queue, so the tests call Settle() before counting these.
 */
#include <QLabel>
#include <cmath>

#include "core/components/active_gain.h"
#include "core/components/comp.h"
#include "core/components/connector.h"
#include "core/dialogs/block_configs.h"
#include "core/dialogs/passive_config.h"
#include "core/dialogs/tcompdialog.h"
#include "core/components/passive_component.h"
#include "core/document/update_codes.h"
#include "dialog_fixture.h"
#include "gui_update_recorder.h"

namespace {

class gui_dlg_compdialog : public DialogFixture {};

TEST_F(gui_dlg_compdialog, ResistorEditorCommitsAndEndsWithTheQueuedStep) {
  auto* r = Add<TPassiveComponent>(CT_RESISTOR);
  r->current().val = 10;
  r->current().maxVal = 100;
  auto* editor = ClickOpens<TCompDialog>(*r);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->pos(), QPoint(r->bounds.left, r->bounds.top));
  EXPECT_EQ(editor->comp()->text(), "10.000");
  EXPECT_EQ(editor->unit()->text(), "Ohm");
  Grab(editor, "compdialog_resistor");
  ctx.posted.clear();

  Type(editor->comp(), "2200");
  Enter(editor->comp());
  // 2200 is above the maxVal of 100 set earlier and is still accepted; the unit turns to kOhm with
  // it.
  EXPECT_EQ(r->current().val, 2200);
  EXPECT_EQ(editor->unit()->text(), "kOhm");
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  Deactivate(editor);
  Settle();
  // The second 27 comes from leaving the editor, though nothing more was typed; it is checked
  // after Settle(), when the queued step has run.
  EXPECT_EQ(ctx.posted, (std::vector<int>{27, 27}));
  EXPECT_EQ(ComponentUi().active(), nullptr);
}

TEST_F(gui_dlg_compdialog, RightButtonOpensTheValueDialog) {
  auto* r = Add<TPassiveComponent>(CT_RESISTOR);
  auto* editor = ClickOpens<TCompDialog>(*r);
  ASSERT_NE(editor, nullptr);
  // Read now, as the right click replaces the editor and its pointer may not outlive that.
  const QPoint at = editor->pos();
  QTest::mouseClick(editor->unit(), Qt::RightButton);
  auto* dialog = qobject_cast<TResConfig*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->pos(), at);
}

TEST_F(gui_dlg_compdialog, ConnectorsOfEqualNumberJoin) {
  auto* c1 = Add(CT_CONNECTOR);
  auto* c2 = Add(CT_CONNECTOR);
  c1->num = 1;
  c2->num = 2;
  auto* editor = ClickOpens<TCompDialog>(*c1);
  ASSERT_NE(editor, nullptr);
  ctx.posted.clear();
  Type(editor->comp(), "2");
  Enter(editor->comp());
  EXPECT_EQ(c1->num, 2);
  EXPECT_EQ(c2->num, 2);
  // Equal numbers put both connectors' pins on one node, so typing 2 into the first wires it to
  // the second.
  EXPECT_EQ(c1->nodeOfPin[1], c2->nodeOfPin[1]);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
}

TEST_F(gui_dlg_compdialog, GainEditorStepsAndRefusesOutsideItsLimits) {
  auto* g = Add<TGainComponent>(CT_GAIN);
  g->values[0].re.val = 1;
  g->values[0].im.val = 0;
  const QPoint p = Inside(*g);
  ASSERT_TRUE(g->Click(p.x(), p.y()));
  auto* editor = qobject_cast<TCompDialog*>(ComponentUi().active());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->pos(), p);
  EXPECT_EQ(editor->comp()->text(), "1.0000e+00");
  QTest::keyClick(editor->comp(), Qt::Key_Up);
  EXPECT_NEAR(g->values[0].re.val, 1.05, 1e-12);
  QTest::keyClick(editor->comp(), Qt::Key_Up, Qt::ControlModifier);
  // The steps multiply: 1 * 1.05 = 1.05, then with Ctrl 1.05 * 1.2 = 1.26.
  EXPECT_NEAR(g->values[0].re.val, 1.26, 1e-12);
  ctx.posted.clear();
  for (const char* typed : {"-2e32", "2e32"}) {  // outside the hard limits, as in the dialog
    Type(editor->comp(), typed);
    Enter(editor->comp());
  }
  EXPECT_NEAR(g->values[0].re.val, 1.26, 1e-12);
  EXPECT_TRUE(ctx.posted.empty());

  // The one-field editor serves a purely real gain; with an imaginary part of 0.5 the same click
  // opens the full dialog.
  g->values[0].im.val = 0.5;
  ASSERT_TRUE(g->Click(p.x(), p.y()));
  auto* dialog = ComponentUi().active();
  ASSERT_NE(qobject_cast<TGainConfig*>(dialog), nullptr);
  EXPECT_EQ(dialog->pos(), p);
}

TEST_F(gui_dlg_compdialog, ParameterFormNotifiesItsTargetOrTheMainWindow) {
  auto* r = Add(CT_RESISTOR);
  TComp param(r, StepMode::Decade, "X", 1.0, 0.1, 10, "%1.2f", "%1.2f", "u", 1.0);
  param.hardMin = 0.1;
  param.hardMax = 10;
  UpdateRecorder target;
  auto* editor = ComponentUi().openParameterEditor(param, QPoint(5, 5), 0.1, 1,
                                                   EMode::Additive, &target, nullptr);
  auto* e = qobject_cast<TCompDialog*>(editor)->comp();
  Type(e, "2");
  Enter(e);
  // The target's notice is counted after Settle(); with a target given, nothing is posted to ctx.
  Settle();
  EXPECT_EQ(param.val, 2);
  ASSERT_EQ(target.count(), 1);
  EXPECT_EQ(target.received[0], (UpdateRecorder::Received{WM_UPDATE_NOTIFY, 2, 1}));
  EXPECT_TRUE(ctx.posted.empty());
  Deactivate(editor);
  Settle();
  // Leaving the form sends a second notice.
  EXPECT_EQ(target.count(), 2);

  auto* plain = qobject_cast<TCompDialog*>(ComponentUi().openParameterEditor(
      param, QPoint(5, 5), 0.1, 1, EMode::Additive, nullptr, nullptr));
  // Without a target the change is posted to ctx, as code 31.
  Type(plain->comp(), "3");
  Enter(plain->comp());
  EXPECT_EQ(ctx.posted, std::vector<int>{31});
}

// A filter's corner shown as a multiple of a common frequency: the view's
// format and scale replace the parameter's own, and the typed multiple is
// stored as a frequency.
TEST_F(gui_dlg_compdialog, ParameterFormTakesTheViewsFormatAndScale) {
  auto* r = Add(CT_RESISTOR);
  TComp fc(r, StepMode::Decade, "fc", 2000, 1, 100000, "%1.1f", "%1.1f", "Hz", 1.0);
  fc.hardMin = 1;
  fc.hardMax = 100000;
  auto* editor = qobject_cast<TCompDialog*>(ComponentUi().openParameterEditor(
      fc, QPoint(5, 5), 10, 1000, EMode::Additive, nullptr, nullptr, {"%1.4f", 1e-3}));
  // 2000 * 1e-3 shows as 2.0000; on the way back 3.5 is divided by 1e-3 and stored as 3500.
  EXPECT_EQ(editor->comp()->text(), "2.0000");
  Type(editor->comp(), "3.5");
  Enter(editor->comp());
  EXPECT_DOUBLE_EQ(fc.val, 3500);
  auto* own = qobject_cast<TCompDialog*>(ComponentUi().openParameterEditor(
      fc, QPoint(5, 5), 10, 1000, EMode::Additive, nullptr, nullptr));
  EXPECT_EQ(own->comp()->text(), "3500.0");
}

TEST_F(gui_dlg_compdialog, ParameterInDecibels) {
  auto* r = Add(CT_RESISTOR);
  TComp param(r, StepMode::Level, "G", 1.0, 0.1, 10, "%1.2f", "%1.2f", "", 1.0);
  param.hardMin = 0.1;
  param.hardMax = 10;
  auto* editor = qobject_cast<TCompDialog*>(ComponentUi().openParameterEditor(
      param, QPoint(5, 5), 0.1, 1, EMode::Multiplicative, nullptr, nullptr));
  EXPECT_EQ(editor->comp()->text(), "0.00");
  // The field shows 20 log10 of the value, so the hardMax of 10 is 20 dB. 25 dB would be 17.78 and
  // is refused, leaving 1.0; 19 dB is 8.91 and is taken.
  Type(editor->comp(), "25");
  Enter(editor->comp());
  EXPECT_EQ(param.val, 1.0);
  Type(editor->comp(), "19");
  Enter(editor->comp());
  EXPECT_NEAR(param.val, std::pow(10.0, 0.95), 1e-12 * std::pow(10.0, 0.95));
}

}  // namespace

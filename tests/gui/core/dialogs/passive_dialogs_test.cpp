/*
 * Exercises the dialog shared by resistors, inductors and capacitors. The tests set values in the
 * part's model, open the dialog with OpenByEdit, act on its fields and compare three results: the
 * text shown, the model in base units and the codes in ctx.posted. The field shows a value scaled
 * to a prefixed unit, so the text and the model usually hold different numbers for the same
 * quantity.
 */
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "core/dialogs/passive_config.h"
#include "core/components/e_series.h"
#include "core/components/passive_component.h"
#include "core/ticheckbox.h"
#include "dialog_fixture.h"

namespace {

class gui_dlg_passive : public DialogFixture {
 protected:
  // Null when the dialog that opened is not a TPassiveConfig, or none did.
  TPassiveConfig* OpenByEdit(TPassiveComponent* part) {
    const QPoint p = Inside(*part);
    EXPECT_TRUE(part->Edit(p.x(), p.y()));
    return qobject_cast<TPassiveConfig*>(ComponentUi().active());
  }
  TPassiveComponent* Resistor(double val) {
    auto* r = Add<TPassiveComponent>(CT_RESISTOR);
    r->current().val = val;
    // A range of 1 to 100 lets a test type a value inside it (47) or beyond it (2200).
    r->current().minVal = 1;
    r->current().maxVal = 100;
    design->modified = false;
    // Forgets what the setup itself caused, so the tests see only the dialog's effects.
    ctx.posted.clear();
    return r;
  }
};

TEST_F(gui_dlg_passive, OpeningShowsAndChangesNothing) {
  auto* r = Resistor(10);
  auto* d = OpenByEdit(r);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Resistor");
  EXPECT_EQ(d->val->text(), "10.000");
  EXPECT_EQ(d->unit->text(), "Ohm");
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
  Grab(d, "dlg_resistor");
}

// Every field of the three dialogs has a label naming it.
TEST_F(gui_dlg_passive, EveryFieldHasALabel) {
  for (int type : {CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR}) {
    auto* part = Add<TPassiveComponent>(type);
    auto* d = OpenByEdit(part);
    ASSERT_NE(d, nullptr) << type;
    // isVisible is true only once the window itself is shown; without this the loop below could
    // skip its fields.
    d->show();
    const QList<QLabel*> labels = d->findChildren<QLabel*>();
    for (QLineEdit* field : d->findChildren<QLineEdit*>()) {
      // Passes over hidden fields and those nested in another widget, which are not laid out
      // directly in the dialog.
      if (!field->isVisible() || field->parentWidget() != d) continue;
      // The link is the label's buddy, not its position, and a label without text does not count.
      EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                              [&](QLabel* l) { return l->buddy() == field && !l->text().isEmpty(); }))
          << d->windowTitle().toStdString() << ": " << field->toolTip().toStdString();
    }
    Grab(d, QString("dlg_labels_%1").arg(type));
    d->close();
  }
}

TEST_F(gui_dlg_passive, TypedValueMovesUnitAndWidensTheRange) {
  auto* r = Resistor(10);
  auto* d = OpenByEdit(r);
  Type(d->val, "2200");
  Enter(d->val);
  // 2200 Ohm is shown as 2.200 with the unit moved to kOhm, while the model keeps 2200.
  EXPECT_EQ(d->val->text(), "2.200");
  EXPECT_EQ(d->unit->text(), "kOhm");
  EXPECT_EQ(r->current().val, 2200);
  // The typed value lies above the old maximum of 100, so the maximum rises to meet it.
  EXPECT_EQ(r->current().maxVal, 2200);
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
}

TEST_F(gui_dlg_passive, SeriesStepSnapsOntoE12) {
  design->Settings().snapType = SNAP_E12;
  auto* c = Add<TPassiveComponent>(CT_CAPACITOR);
  c->current().val = 1e-6;
  ctx.posted.clear();
  auto* d = OpenByEdit(c);
  QTest::keyClick(d->val, Qt::Key_Up);
  // The E12 value after 1.0 is 1.2, so one step up takes 1 uF to 1.2 uF. The tolerance is a
  // relative 1e-12.
  EXPECT_NEAR(c->current().val, 1.2e-6, 1.2e-18);
  EXPECT_EQ(d->val->text(), "1.200");
  EXPECT_EQ(d->unit->text(), "uF");
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  Grab(d, "dlg_capacitor");
}

TEST_F(gui_dlg_passive, ToleranceInPercent) {
  auto* c = Add<TPassiveComponent>(CT_CAPACITOR);
  c->current().val = 1e-6;
  ctx.posted.clear();
  auto* d = OpenByEdit(c);
  Type(d->tolUp, "5");
  Enter(d->tolUp);
  // Typed as a percentage, stored as a fraction: 5 becomes 0.05.
  EXPECT_EQ(c->current().tol.tup, 0.05);
  Type(d->tolUp, "25");
  Enter(d->tolUp);
  // 25 is refused: the model keeps 0.05, the field returns to "+5.0", and the single 27 in the
  // list belongs to the accepted entry.
  EXPECT_EQ(c->current().tol.tup, 0.05);
  EXPECT_EQ(d->tolUp->text(), "+5.0");
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
}

TEST_F(gui_dlg_passive, InductorInMillihenry) {
  auto* l = Add<TPassiveComponent>(CT_INDUCTOR);
  l->current().val = 0.5;
  auto* d = OpenByEdit(l);
  // 0.5 H is 500 mH.
  EXPECT_EQ(d->val->text(), "500.000");
  EXPECT_EQ(d->unit->text(), "mH");
  Grab(d, "dlg_inductor");
}

TEST_F(gui_dlg_passive, NumberSwapsWithThePartHoldingIt) {
  auto* r1 = Resistor(10);
  auto* r2 = Resistor(20);
  // Parts are numbered in the order they are added; the swap below relies on these starting
  // numbers.
  ASSERT_EQ(r1->num, 1);
  ASSERT_EQ(r2->num, 2);
  ctx.posted.clear();
  auto* d = OpenByEdit(r1);
  Type(d->num, "2");
  Enter(d->num);
  // The other resistor held 2 and receives the 1 given up, so no number is held twice.
  EXPECT_EQ(r1->num, 2);
  EXPECT_EQ(r2->num, 1);
  EXPECT_EQ(ctx.posted, std::vector<int>{1});
}

TEST_F(gui_dlg_passive, OptimizeEnablesTheTargetList) {
  auto* r = Resistor(10);
  auto* d = OpenByEdit(r);
  EXPECT_FALSE(d->optList->isEnabled());
  // A click goes through the check box's own handling, which must both set the part's flag and
  // enable the list.
  d->opt->click();
  EXPECT_TRUE(r->optM);
  EXPECT_TRUE(d->optList->isEnabled());
  EXPECT_EQ(ctx.posted, std::vector<int>{1});
}

TEST_F(gui_dlg_passive, NicknameIsCutTo49Bytes) {
  auto* r = Resistor(10);
  auto* d = OpenByEdit(r);
  const QString sixty(60, QChar('x'));
  Type(d->nickName, sixty);
  // Of 60 letters 49 remain; x takes one byte, so bytes and characters agree here.
  EXPECT_EQ(r->nickName, std::string(49, 'x'));
  // The number of posts is left open, but an empty list would make the loop below pass without a
  // check.
  ASSERT_FALSE(ctx.posted.empty());
  for (int code : ctx.posted) EXPECT_EQ(code, 27);
}

TEST_F(gui_dlg_passive, OptimizerRefreshOnlyShows) {
  auto* r = Resistor(10);
  auto* d = OpenByEdit(r);
  // Changes the model behind the dialog's back, as an optimizer run does; the open field has to
  // follow.
  r->current().val = 47;
  ComponentUi().postToActive(UPD_DIALOG_VALUES);
  Settle();
  EXPECT_EQ(d->val->text(), "47.000");
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(gui_dlg_passive, DeactivationCommitsTypedText) {
  auto* r = Resistor(10);
  auto* d = OpenByEdit(r);
  Type(d->val, "47");
  // No Enter was pressed, so losing the activation is what must commit the 47, and post just once.
  Deactivate(d);
  EXPECT_EQ(r->current().val, 47);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
}

}  // namespace

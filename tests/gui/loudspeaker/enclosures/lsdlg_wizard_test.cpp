// The design wizard's window, opened from a group's properties window:
// its targets, the arrow steps and Apply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/component_ui_registry.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "counting_resistor.h"
#include "core/dialogs/tcompdialog.h"
#include "core/teditnum.h"
#include "core/update_event.h"
#include "core/document/gen_filter.h"
#include "core/ticheckbox.h"
#include "loudspeaker/enclosures/kav_wizard.h"
#include "recording_context.h"
#include "shell/group/group_edit_window.h"
#include "test_environment.h"
#include "core/support/angles.h"

namespace {

// Fixture with a design holding one group of type 1, whose parts are two resistors and two
// capacitors. The tests reach the wizard as the user does, through the button of the group's
// window, and then drive it by pointer.
class lsdlg_wizard : public testing::Test {
 protected:
  lsdlg_wizard() {
    group = TComponentGroup::Create(&design);
    // AddList comes before the parts, because Part appends to the group's current list.
    group->AddList();
    group->wizardType = 1;
    design.components.Append(group);
    // Equal pairs of 10 kOhm and 10 nF make fc = 1/(2 pi * 10000 * 10e-9) = 1591.5 Hz and Q = 0.5,
    // the targets the wizard should read back.
    for (const char* n : {"R1", "R2"}) Part(CT_RESISTOR, n, 10000);
    for (const char* n : {"C1", "C2"}) Part(CT_CAPACITOR, n, 10e-9);
    design.components.Rebuild();
    services.refreshGraphs = [this] { ++refreshes; };
    // The runner keeps the pointer and shows the wizard with open(), which returns at once. A
    // blocking exec() would hold the button's click() until the wizard closed, and the test could
    // not go on.
    TKavWizard::SetRunner([this](TKavWizard& w) {
      wizard = &w;
      w.open();
    });
  }
  // Clean-up sits in the destructor so that it also runs after a failed ASSERT. The runner is
  // static and captures this fixture, and the environment variable belongs to the whole process;
  // either would leak into later tests. The design still exists here, since members are destroyed
  // after this body.
  ~lsdlg_wizard() override {
    TKavWizard::SetRunner(nullptr);
    unsetenv("QUENOR6WIZARDCONFIG");
    ComponentUi().reset();
  }
  // Creates a named part in the group's list, not directly in design.components. The names matter:
  // a test looks up "C2" with FindPart.
  TPassiveComponent* Part(int type, const char* name, double value) {
    auto* c = static_cast<TPassiveComponent*>(CreateComponent(type, &design));
    c->SetGName(name);
    c->current().val = value;
    group->CurrentList()->Append(c);
    return c;
  }
  TKavWizard* OpenFromGroupWindow() {
    window = new GroupEditWindow(*group, QPoint(50, 50), services, nullptr);
    // The window has no parent and deletes itself on closing, so tests must not use the pointer
    // after window->close().
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    auto* button = window->findChild<QPushButton*>("wizardBtn");
    EXPECT_TRUE(button && button->isEnabled());
    if (button) button->click();
    // Set by the runner during the click. It stays null if the wizard did not open, which callers
    // check with ASSERT_NE.
    return wizard;
  }

  // Declared before design, which is constructed with a reference to it and so must be destroyed
  // first.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TComponentGroup* group = nullptr;
  GroupWindowServices services;
  int refreshes = 0;
  GroupEditWindow* window = nullptr;
  TKavWizard* wizard = nullptr;
};

TEST_F(lsdlg_wizard, ShowsTheTargetsOfTheGroupType) {
  TKavWizard* w = OpenFromGroupWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Wizard");
  EXPECT_FALSE(w->wizardType->isEnabled());
  EXPECT_EQ(w->wizardType->currentText(), "2nd order LP filter");
  // The switch that frees the type list stays hidden unless QUENOR6WIZARDCONFIG is set.
  EXPECT_FALSE(w->enWizardTypeC->isVisibleTo(w));
  EXPECT_FALSE(w->aList->isVisibleTo(w));
  EXPECT_EQ(w->design().paramCount, 3);
  // Target n of the design stands in grid row n + 1: fc is targets(1)[0] and row 1, and with three
  // targets row 4 is empty.
  EXPECT_EQ(w->componentList->item(1, 0)->text(), "fc");
  EXPECT_EQ(w->componentList->item(1, 1)->text(), "1591.5");
  EXPECT_EQ(w->componentList->item(3, 0)->text(), "Rref");
  EXPECT_EQ(w->componentList->item(3, 2)->text(), "kOhm");
  EXPECT_EQ(w->componentList->item(4, 0)->text(), "");
  w->grab().save(QString::fromStdString(TestOutputPath("lsdlg_wizard.png")));
  // Opening only reads the parts; neither the design nor its update queue may notice.
  EXPECT_FALSE(design.modified);
  EXPECT_TRUE(ctx.posted.empty());
  window->close();
}

TEST_F(lsdlg_wizard, ArrowStepsAndApplyWriteTheParts) {
  // Set before the wizard opens, so that the type switch is visible in it.
  setenv("QUENOR6WIZARDCONFIG", "1", 1);
  TKavWizard* w = OpenFromGroupWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->enWizardTypeC->isVisibleTo(w));
  w->design().targets(1)[0]->val = 1000;
  // The target was written behind the wizard's back, so the grid must be refreshed before the key
  // steps from it.
  w->RefreshPanel();
  w->componentList->setCurrentCell(1, 1);
  // One step to the right adds 10 % here: 1000 becomes 1100.
  QTest::keyClick(w->componentList, Qt::Key_Right);
  EXPECT_EQ(w->componentList->item(1, 1)->text(), "1100.0");
  const QString infoBefore = window->info()->toPlainText();
  QTest::mouseClick(w->applyBtn, Qt::LeftButton);
  EXPECT_TRUE(design.modified);
  EXPECT_EQ(refreshes, 1);
  auto* c2 = static_cast<TPassiveComponent*>(group->FindPart("C2"));
  const double q = w->design().targets(1)[1]->val;  // 0.5, read from the parts
  // With Q = 0.5 the factor 2 * q is 1, so C2 = 1/(2 pi * 1100 * 10000), about 14.47 nF instead of
  // the 10 nF it started with.
  EXPECT_NEAR(c2->current().val, 1 / (kTwoPiRounded * 1100 * 10000 * 2 * q), 1e-15);
  EXPECT_NE(window->info()->toPlainText(), infoBefore);
  window->close();
}

// A double click on a target opens the value editor; its Up key adds 1 % of
// the value shown when it opened, and the wizard shows the new value.
TEST_F(lsdlg_wizard, ValueEditorStepsByOnePercent) {
  TKavWizard* w = OpenFromGroupWindow();
  ASSERT_NE(w, nullptr);
  w->design().targets(1)[0]->val = 1000;
  w->RefreshPanel();
  emit w->componentList->cellDoubleClicked(1, 1);
  TCompDialog* editor = nullptr;
  // The wizard and the group's window are top-level widgets too, so the editor is recognised by
  // its type and by the target it edits.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<TCompDialog*>(top); d && d->parameter() == w->design().targets(1)[0]) editor = d;
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor->comp(), Qt::Key_Up);
  // Delivers queued events first, so that a refresh posted by the key press has reached the grid
  // before its text is read.
  QCoreApplication::sendPostedEvents();
  EXPECT_DOUBLE_EQ(w->design().targets(1)[0]->val, 1010);
  EXPECT_EQ(w->componentList->item(1, 1)->text(), "1010.0");
  EXPECT_FALSE(design.modified);  // targets are not parts
  editor->close();
  window->close();
}

TEST_F(lsdlg_wizard, ClosedBoxListsItsAlignments) {
  // The type must be set before opening. A closed box is designed from a list of alignments, so
  // the target grid and the second list are hidden.
  group->wizardType = 7;
  TKavWizard* w = OpenFromGroupWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->aList->isVisibleTo(w));
  EXPECT_EQ(w->aListLabel->text(), "Alignment");
  EXPECT_EQ(w->aList->count(), 9);
  EXPECT_EQ(w->aList->currentIndex(), 2);
  EXPECT_FALSE(w->bList->isVisibleTo(w));
  EXPECT_FALSE(w->componentList->isVisibleTo(w));
  window->close();
}

}  // namespace

// A refresh (the update codes 0xFFFF and 0x200) redraws the wizard without
// a simulation; Apply solves the network. The transfer function, filled at
// every point by a solve, is poisoned with NaN to see whether one ran; the
// counting resistor shows that no full simulation runs either way.
TEST_F(lsdlg_wizard, RefreshNeverSolvesApplySolves) {
  auto* counter = new CountingResistor(&design);
  counter->SetGName("Rcount");
  counter->current().val = 8;
  // The counter is added to the design itself, outside the group, so the wizard does not treat it
  // as one of the filter's parts.
  design.components.Append(counter);
  design.components.Rebuild();
  design.editMode = false;  // in Simulate mode, where Apply solves
  TKavWizard* w = OpenFromGroupWindow();
  ASSERT_NE(w, nullptr);
  w->design().targets(1)[0]->val = 1000;
  w->RefreshPanel();
  // Handles events left from opening now. Run after the NaN fill, they could be mistaken for the
  // effect of the two codes.
  QCoreApplication::processEvents();
  design.modified = false;
  design.tfMag.fill(std::nan(""));
  const QString infoBefore = window->info()->toPlainText();
  // postEvent takes ownership of the event, so each one is created with new and not deleted here.
  for (int code : {0xFFFF, 0x200}) QCoreApplication::postEvent(w, new UpdateEvent(code));
  QCoreApplication::processEvents();
  EXPECT_EQ(counter->computed, 0);
  // Still NaN: no solve has written the curve since it was filled.
  EXPECT_TRUE(std::isnan(design.tfMag[0]));
  EXPECT_FALSE(design.modified);
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(window->info()->toPlainText(), infoBefore);
  QTest::mouseClick(w->applyBtn, Qt::LeftButton);
  // Apply runs on the click itself, so the first point is a number again without further event
  // processing, while the counter stays at 0.
  EXPECT_FALSE(std::isnan(design.tfMag[0]));
  EXPECT_EQ(counter->computed, 0);
  EXPECT_EQ(refreshes, 1);
  window->close();
}

// The group windows driven by mouse and keys: value-set list, group
// properties and the group-name window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <memory>

#include "core/component_ui_registry.h"
#include "core/dialogs/tcompdialog.h"
#include "core/teditnum.h"
#include "core/components/component_group.h"
#include "core/components/component_group_limits.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/document/update_codes.h"
#include "recording_context.h"
#include "shell/group/group_edit_window.h"
#include "shell/group/group_list_popup.h"
#include "shell/group/group_name_dialog.h"
#include "loudspeaker/enclosures/adv_box.h"
#include "shell/group/group_windows.h"
#include "test_environment.h"

namespace {

// Components going away reach the window registry, as through the program's context.
class RegistryContext : public RecordingContext {
 public:
  void componentAboutToBeDestroyed(TComponentBase& c) override { ComponentUi().componentAboutToBeDestroyed(c); }
  bool openComponentValueEditor(TComponentBase& c, int x, int y, void* owner) override {
    return ComponentUi().openValueEditor(c, QPoint(x, y), static_cast<QWidget*>(owner));
  }
};

class groupedit_gui : public testing::Test {
 protected:
  groupedit_gui() {
    group = TComponentGroup::Create(&design);
    group->AddList();
    group->wizardType = 1;
    design.components.Append(group);
    for (const char* n : {"R1", "R2"}) Part(CT_RESISTOR, n, 10000);
    for (const char* n : {"C1", "C2"}) Part(CT_CAPACITOR, n, 10e-9);
    group->CurrentList()->nickName = "Nominal";
    group->CloneCurrentList();
    design.components.Rebuild();
    services.refreshGraphs = [this] { ++refreshes; };
    services.redrawSchematic = [this] { ++redraws; };
  }
  ~groupedit_gui() override { ComponentUi().reset(); }
  TPassiveComponent* Part(int type, const char* name, double value) {
    auto* c = static_cast<TPassiveComponent*>(CreateComponent(type, &design));
    c->SetGName(name);
    c->current().val = value;
    group->CurrentList()->Append(c);
    return c;
  }
  void Save(QWidget& w, const char* file) {
    w.grab().save(QString::fromStdString(TestOutputPath(file)));
  }

  RegistryContext ctx;
  TGenFilter design{ctx, false};
  TComponentGroup* group = nullptr;
  GroupWindowServices services;
  int refreshes = 0, redraws = 0;
};

}  // namespace

TEST_F(groupedit_gui, PropertiesWindowSwitchesRenamesAndSteps) {
  auto* w = new GroupEditWindow(*group, QPoint(50, 50), services, nullptr);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_EQ(w->windowTitle(), "Group properties");
  EXPECT_EQ(w->groupList()->count(), 2);
  EXPECT_EQ(w->groupList()->currentText(), "Clone - Nominal");
  EXPECT_EQ(w->info()->toPlainText(), "fo = 1591.55Hz\nQ = 0.500");
  ASSERT_EQ(w->componentList()->rowCount(), 5);
  EXPECT_EQ(w->componentList()->item(1, 1)->text(), "10.000");
  EXPECT_TRUE(ctx.posted.empty());  // opening posts nothing
  design.modified = false;
  Save(*w, "group_properties.png");

  // Typing renames the current set, marks the design and posts nothing;
  // the schematic draws the group's card with the new name at each key.
  QLineEdit* name = w->groupList()->lineEdit();
  name->selectAll();
  QTest::keyClicks(name, "Bright");
  EXPECT_EQ(group->CurrentList()->nickName, "Bright");
  EXPECT_TRUE(design.modified);
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_EQ(redraws, 6);

  // The right arrow on R2's value steps it and solves.
  QTableWidget* grid = w->componentList();
  grid->setFocus();
  grid->setCurrentCell(2, 1);
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_GT(group->GetPartValue("R2"), 10000);
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(refreshes, 1);
  EXPECT_NE(w->info()->toPlainText(), "fo = 1591.55Hz\nQ = 0.500");

  // Choosing the first set switches back to the nominal values.
  w->groupList()->setCurrentIndex(0);
  emit w->groupList()->activated(0);
  EXPECT_EQ(group->CurrentPosition(), 0);
  EXPECT_EQ(group->GetPartValue("R2"), 10000);
  EXPECT_EQ(w->info()->toPlainText(), "fo = 1591.55Hz\nQ = 0.500");
  Save(*w, "group_properties_switched.png");

  QTest::mouseClick(w->findChild<QPushButton*>("deleteGroup"), Qt::LeftButton);
  EXPECT_EQ(group->ListCount(), 1);
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);
  QTest::mouseClick(w->findChild<QPushButton*>("cloneGroup"), Qt::LeftButton);
  EXPECT_EQ(group->ListCount(), 2);
  EXPECT_EQ(w->groupList()->count(), 2);
  w->close();
}

// A group keeps at most kMaxGroupLists value sets: the clone that reaches
// the limit is the last, then Clone is greyed and its tooltip (shown on the
// greyed button too) says why; Delete makes room again.
TEST_F(groupedit_gui, CloneSaysWhyAFullGroupMakesNoClone) {
  while (group->ListCount() < kMaxGroupLists - 1) group->AddList();
  auto* w = new GroupEditWindow(*group, QPoint(50, 50), services, nullptr);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  auto* clone = w->findChild<QPushButton*>("cloneGroup");
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->isEnabled());
  EXPECT_EQ(clone->toolTip(), "Clone current setting");
  QTest::mouseClick(clone, Qt::LeftButton);
  EXPECT_EQ(group->ListCount(), kMaxGroupLists);
  EXPECT_FALSE(clone->isEnabled());
  const QString why = "No clone: a group keeps at most 1000 value sets";
  EXPECT_EQ(clone->toolTip(), why);
  QTest::mouseClick(clone, Qt::LeftButton);
  EXPECT_EQ(group->ListCount(), kMaxGroupLists);
  QHelpEvent hover(QEvent::ToolTip, clone->rect().center(), clone->mapToGlobal(clone->rect().center()));
  QApplication::sendEvent(clone, &hover);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), why);
  QToolTip::hideText();
  QTest::mouseClick(w->findChild<QPushButton*>("deleteGroup"), Qt::LeftButton);
  EXPECT_EQ(group->ListCount(), kMaxGroupLists - 1);
  EXPECT_TRUE(clone->isEnabled());
  EXPECT_EQ(clone->toolTip(), "Clone current setting");
  w->close();
}

// A value committed in a part's in-place editor shows in the grid at once
// and stays after Escape closes the editor.
TEST_F(groupedit_gui, GridShowsTheValueItsEditorCommitted) {
  auto w = std::make_unique<GroupEditWindow>(*group, QPoint(50, 50), services, nullptr);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  QTableWidget* grid = w->componentList();
  ASSERT_EQ(grid->item(4, 1)->text(), "10.000");  // C2, the last part
  const QRect cell = grid->visualRect(grid->model()->index(4, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  auto* editor = qobject_cast<TCompDialog*>(ComponentUi().lastValueEditor());
  ASSERT_NE(editor, nullptr);
  editor->comp()->selectAll();
  QTest::keyClicks(editor->comp(), "4,7");
  QTest::keyClick(editor->comp(), Qt::Key_Return);
  EXPECT_NEAR(group->GetPartValue("C2"), 4.7e-9, 1e-21);
  EXPECT_EQ(grid->item(4, 1)->text(), "4.700");
  QTest::keyClick(editor->comp(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(grid->item(4, 1)->text(), "4.700");
  EXPECT_NEAR(group->GetPartValue("C2"), 4.7e-9, 1e-21);
  EXPECT_EQ(group->GetPartValue("C1"), 10e-9);
}

// The in-place editor opened on a value cell sits on that cell and covers
// it and the unit cell beside it, its unit over the grid's, as in every
// parameter grid: not a few pixels off, not with a second unit beside the
// cell's own, not taller than the row.
TEST_F(groupedit_gui, TheValueEditorSitsOnItsCell) {
  auto w = std::make_unique<GroupEditWindow>(*group, QPoint(50, 50), services, nullptr);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  QTableWidget* grid = w->componentList();
  for (int row : {1, 4}) {  // R1 and C2 (row 0 is the heading)
    SCOPED_TRACE(row);
    const QRect value = grid->visualRect(grid->model()->index(row, 1));
    const QRect unit = grid->visualRect(grid->model()->index(row, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, value.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, value.center());
    auto* editor = qobject_cast<TCompDialog*>(ComponentUi().lastValueEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    const QPoint cellAt = grid->viewport()->mapToGlobal(value.topLeft());
    const QRect field(editor->comp()->mapToGlobal(QPoint(0, 0)), editor->comp()->size());
    const QRect shownUnit(editor->unit()->mapToGlobal(QPoint(0, 0)), editor->unit()->size());
    const int unitLeft = grid->viewport()->mapToGlobal(unit.topLeft()).x();
    const int unitRight = unitLeft + unit.width();
    EXPECT_EQ(editor->frameGeometry().topLeft(), cellAt);
    EXPECT_LE(field.left() - cellAt.x(), 1);  // the editor's one-pixel margin
    EXPECT_LE(field.right(), unitLeft);
    EXPECT_GE(shownUnit.left(), unitLeft);
    EXPECT_LE(editor->frameGeometry().right(), unitRight);
    // No taller than its row: the next row's value stays whole in sight.
    QCoreApplication::processEvents();
    EXPECT_LE(editor->frameGeometry().height(), value.height()) << "row " << value.height();
    EXPECT_FALSE(editor->unit()->text().isEmpty());
    if (row == 4) Save(*editor, "group_grid_value_editor.png");
    QTest::keyClick(editor->comp(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(groupedit_gui, ValueSetPopupSwitchesAndCloses) {
  auto* popup = new GroupListPopup(*group, QPoint(300, 200), services, nullptr);
  EXPECT_EQ(popup->geometry().left(), 300 - 291 / 2);
  EXPECT_EQ(popup->groupList()->toolTip(), "Click on the arrow to select another setting");
  popup->show();
  ASSERT_EQ(popup->groupList()->count(), 2);
  popup->groupList()->setCurrentIndex(0);
  emit popup->groupList()->activated(0);
  EXPECT_EQ(group->CurrentPosition(), 0);
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(groupedit_gui, NameDialogStoresOnlyOnOk) {
  TComponentBase* r1 = group->CurrentList()->first;
  auto* dialog = new GroupNameDialog(*r1, QPoint(100, 100), nullptr);
  dialog->show();
  EXPECT_EQ(dialog->windowTitle(), "Group individual name");
  EXPECT_EQ(dialog->edit()->text(), "R1");
  dialog->edit()->setText("Rx");
  dialog->close();
  EXPECT_EQ(r1->gname, "R1");

  dialog = new GroupNameDialog(*r1, QPoint(100, 100), nullptr);
  dialog->show();
  dialog->edit()->selectAll();
  QTest::keyClicks(dialog->edit(), "Rseries-long-name-to-cut");
  Save(*dialog, "group_name.png");
  QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  EXPECT_EQ(r1->gname, "Rseries-long-name-t");
}

TEST_F(groupedit_gui, RegistryOpensTheWindowsAndClosesThemWithTheGroup) {
  RegisterGroupWindows(ComponentUi(), services);
  ASSERT_TRUE(ComponentUi().openGroup(*group, AppContext::GroupDialog::Properties, 10, 10));
  QPointer<QWidget> window = ComponentUi().active();
  ASSERT_NE(dynamic_cast<GroupEditWindow*>(window.data()), nullptr);
  // The enclosure window takes the properties window's place.
  ASSERT_TRUE(ComponentUi().openGroup(*group, AppContext::GroupDialog::Enclosure, 10, 10));
  QPointer<QWidget> enclosure = ComponentUi().active();
  EXPECT_NE(qobject_cast<TAdvBox*>(enclosure.data()), nullptr);
  ASSERT_TRUE(ComponentUi().open(*group->CurrentList()->first, AppContext::EditAction::EditName, 0, 0));
  bool confirmed = true;
  design.RemoveComponent(group, true, &confirmed);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isNull() || !window->isVisible());
  EXPECT_TRUE(enclosure.isNull() || !enclosure->isVisible());
  RegisterGroupWindows(ComponentUi(), {});  // the services point into this test
}

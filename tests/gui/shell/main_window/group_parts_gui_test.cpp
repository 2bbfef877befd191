// Parts inside and around groups as the user meets them in the running
// program: a press inside a group's frame goes to the part under the
// mouse, and the optimizer's window, open while a recall or a deleted
// value set replaces the parts, shows only parts that are still there.
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/component_ui_registry.h"
#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "dsp/passive_ladder.h"
#include "loudspeaker/enclosures/adv_box.h"
#include "main_window_support.h"
#include "../schematic/schematic_mouse.h"
#include "shell/group/group_edit_window.h"
#include "shell/group/group_list_popup.h"
#include "shell/main_window/tool_window_set.h"
#include "shell/passive_ladder_insert.h"
#include "shell/schematic/schematic_canvas_widget.h"
#include "test_environment.h"
#include "tools/net_opt_window.h"
#include "tools/optimizer/net_opt_run.h"

namespace {

class group_parts_gui : public MainWindowTest, protected SchematicMouse {
 protected:
  void SetUp() override {
    Start(true);
    schema = NewDesignSchematic();
    ASSERT_NE(schema, nullptr);
  }
  TSchematic& mouseWindow() override { return *schema; }
  void ClickTab(int tab) {
    QTabBar* bar = schema->modeTabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  }
  static TComponentBase* Last(TGenFilter& d) {
    TComponentBase* c = d.components.head;
    while (c && c->next) c = c->next;
    return c;
  }
  // Every radiator curve the optimizer's plot takes belongs to a part the
  // design holds now.
  void ExpectOptimizerReadsLiveParts() {
    NetOptWindow* optimizer = window->tools().optimizer();
    ASSERT_NE(optimizer, nullptr);
    NetOptRun* run = optimizer->run();
    ASSERT_NE(run, nullptr);
    TGenFilter& d = current();
    ASSERT_EQ(&run->design(), &d);
    ASSERT_EQ(run->source().radiatorCount(), d.components.count(CL_RADIATORS));
    for (int k = 0; k < run->source().radiatorCount(); ++k) {
      TCurve* curve = run->source().radiatorCurve(k);
      bool live = false;
      for (TComponentBase* c : d.components.list(CL_ALL)) live = live || c->hCurveMag == curve;
      EXPECT_TRUE(live) << k;
    }
  }

  TSchematic* schema = nullptr;
};

// A driver placed on the output pin of the passive wizard's group lies
// inside the group's frame: its own presses open the driver's window; the
// frame beside every part still opens the group's windows.
TEST_F(group_parts_gui, APressInsideAGroupsFrameGoesToThePartUnderTheMouse) {
  schema->controller().insertPos = {20, 20};
  ASSERT_TRUE(InsertLadder(schema->controller(), {8, 500, 5000, 0, 2, true}));
  auto* group = dynamic_cast<TComponentGroup*>(Last(current()));
  ASSERT_NE(group, nullptr);
  const GridRect frame = group->ClickRect();
  // The low-pass ends at grid (40, 20); the driver sits on that pin, below.
  ClickTool("DriverBtn");
  const QPoint at(39 * 6, 27 * 6);
  Press(at);
  TComponentBase* driver = Last(current());
  ASSERT_EQ(driver->typeId, CT_DRIVER);
  ASSERT_TRUE(at.x() > frame.left && at.x() < frame.right && at.y() > frame.top && at.y() < frame.bottom);
  ASSERT_TRUE(driver->PtInBounds(at.x(), at.y()));

  ClickTab(1);
  ASSERT_FALSE(current().editMode);
  auto* canvasWidget = dynamic_cast<SchematicCanvasWidget*>(canvas());
  ASSERT_NE(canvasWidget, nullptr);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    SCOPED_TRACE(button == Qt::LeftButton ? "left" : "right");
    ComponentUi().closeActive();
    Press(at, button);
    QWidget* opened = ComponentUi().active();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(dynamic_cast<GroupListPopup*>(opened), nullptr);
    EXPECT_EQ(dynamic_cast<GroupEditWindow*>(opened), nullptr);
    EXPECT_TRUE(canvasWidget->focusFrame().isNull());
  }
  ComponentUi().closeActive();
  const QPoint beside(frame.left + 3, frame.bottom - 3);
  Press(beside);
  EXPECT_NE(dynamic_cast<GroupListPopup*>(ComponentUi().active()), nullptr);
  ComponentUi().closeActive();
  Press(beside, Qt::RightButton);
  EXPECT_NE(dynamic_cast<GroupEditWindow*>(ComponentUi().active()), nullptr);
  ComponentUi().closeActive();
}

// With the optimizer open: a stored set recalled over the baffle design
// (S1, OK, R1) replaces every part the optimizer's plot showed.
TEST_F(group_parts_gui, OptimizerFollowsARecall) {
  prompter.openPaths.push_back(TestDataPath("loudspeaker/e2e_baffle.kav"));
  window->action("Open...")->trigger();
  Deliver();
  ClickTab(1);
  window->action("Optimizer")->trigger();
  Deliver();
  ExpectOptimizerReadsLiveParts();
  prompter.texts.push_back("Variant");
  QTest::mouseClick(schema->storeButton(1), Qt::LeftButton);
  ASSERT_TRUE(schema->recallButton(1)->isEnabled());
  QTest::mouseClick(schema->recallButton(1), Qt::LeftButton);
  Deliver();
  ExpectOptimizerReadsLiveParts();
}

// With the optimizer open: the Templates' closed box (page 7) gets a clone
// of its value set, the first set is chosen again and deleted.
TEST_F(group_parts_gui, OptimizerFollowsADeletedValueSet) {
  for (int k = 0; k < session().Count(); ++k)
    if (session().Design(k).nickName == ProjectSession::kTemplatesName) session().SelectDesign(k);
  ASSERT_EQ(current().nickName, ProjectSession::kTemplatesName);
  Deliver();
  schema->pageList()->setCurrentIndex(6);
  emit schema->pageList()->activated(6);
  ClickTab(1);
  ASSERT_FALSE(current().editMode);
  window->action("Optimizer")->trigger();
  Deliver();
  ExpectOptimizerReadsLiveParts();

  TComponentGroup* closed = nullptr;
  for (TComponentBase* c : current().components.list(CL_ALL))
    if (auto* g = dynamic_cast<TComponentGroup*>(c); g && g->wizardType == TComponentGroup::WT_CLOSED_BOX)
      closed = g;
  ASSERT_NE(closed, nullptr);
  ASSERT_EQ(closed->page, 6);
  const GridRect card = closed->ClickRect();
  // A point of the card on no part (its members lie under it and take
  // their own presses).
  QPoint free;
  for (int y = card.top + 4; y < card.bottom - 4 && free.isNull(); y += 6)
    for (int x = card.left + 4; x < card.right - 4 && free.isNull(); x += 6) {
      bool onPart = false;
      for (TComponentBase* c : current().components.list(CL_ALL))
        onPart = onPart || (c->typeId != CT_GROUP && c->page == 6 && c->PtInBounds(x, y));
      if (!onPart) free = QPoint(x, y);
    }
  ASSERT_FALSE(free.isNull());
  Press(free, Qt::RightButton);
  auto* box = qobject_cast<TAdvBox*>(ComponentUi().active());
  ASSERT_NE(box, nullptr);
  const int sets = closed->ListCount();
  QTest::mouseClick(box->cloneGroup, Qt::LeftButton);
  Deliver();
  ASSERT_EQ(closed->ListCount(), sets + 1);
  // Chosen from the list, as a click on its first row does.
  box->groupList->setCurrentIndex(0);
  emit box->groupList->activated(0);
  Deliver();
  ASSERT_EQ(closed->CurrentPosition(), 0);
  ExpectOptimizerReadsLiveParts();
  QTest::mouseClick(box->deleteGroup, Qt::LeftButton);
  Deliver();
  EXPECT_EQ(closed->ListCount(), sets);
  ExpectOptimizerReadsLiveParts();
  ComponentUi().closeActive();
}

}  // namespace

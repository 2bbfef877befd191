// The optimizer on a filter the passive wizard built with "Group items":
// Start with nothing marked says why in the window, whole; a grouped part
// marked in the ">>>" list shows the mark in its own dialog and the other
// way round, and Start then runs.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "../schematic/schematic_mouse.h"
#include "core/component_ui_registry.h"
#include "core/components/component_group.h"
#include "core/components/passive_component.h"
#include "core/dialogs/passive_config.h"
#include "core/ticheckbox.h"
#include "dsp/passive_hplp_wizard.h"
#include "main_window_support.h"
#include "shell/main_window/tool_window_set.h"
#include "tools/net_opt_window.h"

namespace {

const QString kNothingToOptimize =
    "Nothing to optimize: mark parts in the list (>>>) or \"Optimize\" in their dialogs";

class optimizer_group_marks : public MainWindowTest, protected SchematicMouse {
 protected:
  void SetUp() override {
    Start(true);
    schema = NewDesignSchematic();
    ASSERT_NE(schema, nullptr);
  }
  void TearDown() override { window->context().closeActiveComponentDialog(); }
  TSchematic& mouseWindow() override { return *schema; }

  // Right press on an empty spot, Insert > Passive HP/LP filter by keys in
  // the real menu, a second-order low-pass with "Group items".
  void InsertGroupedLowPass(QPoint at) {
    bool created = false;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      QTest::keyClick(menu, Qt::Key_Down);   // "Insert"
      QTest::keyClick(menu, Qt::Key_Right);  // its submenu
      auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!sub || sub == menu) return;
      QTimer::singleShot(0, [&created] {
        auto* wizard = qobject_cast<TPassiveHPLPWizard*>(QApplication::activeModalWidget());
        if (!wizard) return;
        wizard->nLP->setCurrentIndex(wizard->nLP->findText("2"));
        if (!wizard->groupBox->isChecked()) QTest::mouseClick(wizard->groupBox, Qt::LeftButton);
        created = true;
        QTest::mouseClick(wizard->createBtn, Qt::LeftButton);
      });
      QTest::keyClick(sub, Qt::Key_Return);
    });
    Press(at, Qt::RightButton);
    ASSERT_TRUE(created);
  }
  void ClickTab(int tab) {
    QTabBar* bar = schema->modeTabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  }
  // The passive part's dialog opened by a right click on the part.
  TPassiveConfig* OpenDialog(TComponentBase* part) {
    Press({part->pt[0].x * part->gridScale, part->pt[0].y * part->gridScale}, Qt::RightButton);
    return qobject_cast<TPassiveConfig*>(ComponentUi().active());
  }

  TSchematic* schema = nullptr;
};

TEST_F(optimizer_group_marks, MarksOfGroupedPartsAreSharedAndStartSaysWhyItRefuses) {
  InsertGroupedLowPass({300, 200});
  std::vector<TComponentBase*> members;
  for (TComponentBase* c : current().components.list(CL_RLC)) {
    EXPECT_TRUE(c->inGroup);
    members.push_back(c);
  }
  ASSERT_EQ(members.size(), 2u);
  ClickTab(1);
  ASSERT_FALSE(current().editMode);

  window->action("Optimizer")->trigger();
  NetOptWindow* opt = window->tools().optimizer();
  ASSERT_NE(opt, nullptr);
  ASSERT_TRUE(opt->isVisible());

  // Nothing marked: the refusal stands in the window, whole.
  QTest::mouseClick(opt->startStop, Qt::LeftButton);
  EXPECT_FALSE(opt->IsRunning());
  QLabel* note = opt->startNote;
  ASSERT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), kNothingToOptimize);
  EXPECT_EQ(note->window(), opt);
  EXPECT_TRUE(opt->rect().contains(QRect(note->mapTo(opt, QPoint(0, 0)), note->size())));
  EXPECT_GE(note->height(), note->heightForWidth(note->width()));
  EXPECT_TRUE(prompter.boxes.shown.empty());

  // The grouped parts are in the ">>>" list; a mark there shows in the
  // part's dialog.
  QTest::mouseClick(opt->expBtn, Qt::LeftButton);
  ASSERT_TRUE(opt->optList->isVisible());
  ASSERT_EQ(opt->optList->count(), 2);
  opt->optList->item(0)->setCheckState(Qt::Checked);
  Deliver();
  EXPECT_TRUE(members[0]->optM);
  TPassiveConfig* dialog = OpenDialog(members[0]);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(&dialog->part(), members[0]);
  EXPECT_TRUE(dialog->opt->isChecked());

  // A mark taken off in the dialog leaves the list, and one set there
  // comes back to it.
  QTest::mouseClick(dialog->opt, Qt::LeftButton);
  Deliver();
  EXPECT_FALSE(members[0]->optM);
  EXPECT_EQ(opt->optList->item(0)->checkState(), Qt::Unchecked);
  QTest::mouseClick(dialog->opt, Qt::LeftButton);
  Deliver();
  EXPECT_EQ(opt->optList->item(0)->checkState(), Qt::Checked);
  // The list marks the part while its dialog is open.
  opt->optList->item(0)->setCheckState(Qt::Unchecked);
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(dialog->opt->isChecked());
  opt->optList->item(0)->setCheckState(Qt::Checked);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(dialog->opt->isChecked());

  // A grouped part marked: Start runs, and the note has gone.
  QTest::mouseClick(opt->startStop, Qt::LeftButton);
  EXPECT_TRUE(opt->IsRunning());
  EXPECT_FALSE(note->isVisible());
  QTest::mouseClick(opt->startStop, Qt::LeftButton);
  EXPECT_FALSE(opt->IsRunning());
}

}  // namespace

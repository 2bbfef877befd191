// Insert > Passive HP/LP filter > Create, after an earlier context menu was
// dismissed and the schematic right-pressed again: when the wizard is up and
// after Create, no menu of the schematic is left open.
#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include "../schematic/schematic_mouse.h"
#include "dsp/passive_hplp_wizard.h"
#include "group_designs.h"
#include "main_window_support.h"

namespace {

class InsertMenuCloses : public MainWindowTest, protected SchematicMouse {
 protected:
  void SetUp() override {
    Start(true);
    schema = NewDesignSchematic();
    ASSERT_NE(schema, nullptr);
    ChooseMode(false);
    Deliver();
    ChooseMode(true);
    Deliver();
  }
  TSchematic& mouseWindow() override { return *schema; }
  // The menus shown, by title or name ("" when none).
  static std::string OpenMenus() {
    QStringList open;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
        open << (menu->title().isEmpty() ? menu->objectName() : menu->title());
    return open.join(", ").toStdString();
  }
  TSchematic* schema = nullptr;
};

TEST_F(InsertMenuCloses, NoMenuStaysOpenOnceTheWizardCreates) {
  const QPoint at(300, 300);
  Press(at);
  // A first menu, its Insert submenu opened, then dismissed with Escape.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (int i = 0; i < 8 && (!menu->activeAction() || menu->activeAction()->text() != "Insert"); ++i)
      QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Right);
    while (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
  });
  Press(at, Qt::RightButton);
  Deliver();
  EXPECT_EQ(OpenMenus(), "");
  // Right-pressed again: Insert > Passive HP/LP filter, and Create.
  std::string openWithWizard = "no wizard";
  const std::size_t before = GroupsOf(current()).size() + current().components.list(CL_ALL).size();
  const bool chosen = ChooseFromMenu(at, {"Insert", "Passive HP/LP filter"}, [&openWithWizard] {
    auto* wizard = qobject_cast<TPassiveHPLPWizard*>(QApplication::activeModalWidget());
    if (!wizard) return;
    openWithWizard = OpenMenus();
    wizard->nHP->setCurrentIndex(2);  // the lists' rows are the orders
    QTest::mouseClick(wizard->createBtn, Qt::LeftButton);
  });
  ASSERT_TRUE(chosen);
  Deliver();
  EXPECT_GT(current().components.list(CL_ALL).size() + GroupsOf(current()).size(), before) << "the wizard created";
  EXPECT_EQ(openWithWizard, "");
  EXPECT_EQ(OpenMenus(), "");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The first menu dismissed by the second right press itself (the press is
// then replayed to the schematic under it, while the first menu's loop is
// still unwinding).
TEST_F(InsertMenuCloses, NoMenuStaysOpenWhenTheSecondPressDismissedTheFirst) {
  const QPoint at(300, 300);
  Press(at);
  const std::size_t before = current().components.list(CL_ALL).size();
  std::string openWithWizard = "no wizard";
  bool chosen = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (int i = 0; i < 8 && (!menu->activeAction() || menu->activeAction()->text() != "Insert"); ++i)
      QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Right);
    chosen = ChooseFromMenu(at + QPoint(30, 30), {"Insert", "Passive HP/LP filter"}, [&openWithWizard] {
      auto* wizard = qobject_cast<TPassiveHPLPWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      openWithWizard = OpenMenus();
      wizard->nHP->setCurrentIndex(2);
      QTest::mouseClick(wizard->createBtn, Qt::LeftButton);
    });
  });
  // Were a menu left up, the test would wait on it: it fails instead.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    ADD_FAILURE() << "a menu stayed open: " << OpenMenus();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  watchdog.start(5000);
  QTest::mousePress(canvas(), Qt::RightButton, {}, at);
  QTest::mouseRelease(canvas(), Qt::RightButton, {}, at);
  watchdog.stop();
  Deliver();
  QCoreApplication::processEvents();
  EXPECT_TRUE(chosen);
  EXPECT_GT(current().components.list(CL_ALL).size(), before) << "the wizard created";
  EXPECT_EQ(openWithWizard, "");
  EXPECT_EQ(OpenMenus(), "");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace

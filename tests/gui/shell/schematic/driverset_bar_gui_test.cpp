// The driver-set bar of the schematic window, driven by mouse and keys.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/update_codes.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "recording_context.h"
#include "recording_schematic.h"
#include "shell/schematic/schematic_window.h"
#include "test_environment.h"

namespace {

// Each test gets a fresh design whose one driver stands both in the component list and in driver
// set 0, opened in a real schematic window.
class driverset_bar_gui : public testing::Test {
 protected:
  driverset_bar_gui() {
    driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    driver->AddUnit(nullptr);
    design.components.Append(driver);
    design.driverSet.set(0).AddComponent(driver);
    host.design = &design;
    parts.context = &ctx;
    parts.host = &host;
    parts.menus = &menus;
    window = CreateSchematicEditor(parts);
    window->resize(1000, 700);
    // A child widget's isVisible() is true only while its window is shown, so without this the bar
    // would count as hidden in simulate mode too.
    window->show();
    window->UpdateEditMode();
    // Found by object name; null if no such combo box exists, hence the test's first assertion.
    bar = window->findChild<QComboBox*>("driverList");
  }
  void Simulate() {
    QTest::mouseClick(window->modeTabs()->tabBar(), Qt::LeftButton, {},
                      window->modeTabs()->tabBar()->tabRect(1).center());
  }
  QPushButton* Button(const char* name) { return window->findChild<QPushButton*>(name); }

  // Members are destroyed in reverse order, so the window goes before the parts, menus, host,
  // design and context it was given.
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TTSDriverComponent* driver = nullptr;
  RecordingSchematicHost host;
  ScriptedMenuPresenter menus;
  SchematicEditorParts parts;
  std::unique_ptr<TSchematic> window;
  QComboBox* bar = nullptr;
};

}  // namespace

TEST_F(driverset_bar_gui, HiddenInEditModeAndWorkingInSimulateMode) {
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  Simulate();
  ASSERT_FALSE(design.editMode);
  window->UpdateDriverSetControls();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->count(), 1);
  EXPECT_EQ(bar->currentText(), "Driver set");
  // Cleared so that the check after the click proves the new set marked the design modified.
  design.modified = false;

  QTest::mouseClick(Button("newPreset"), Qt::LeftButton);
  EXPECT_EQ(design.driverSet.nItems(), 2);
  EXPECT_EQ(bar->count(), 2);
  EXPECT_EQ(bar->currentIndex(), 1);
  EXPECT_EQ(bar->currentText(), "Driver set 2");
  EXPECT_EQ(bar->itemText(0), "Driver set");
  EXPECT_EQ(ctx.posted.back(), UPD_SCHEMATIC);
  EXPECT_TRUE(design.modified);

  // Typing renames the current set once the box is left.
  // The first key released after a refill selects the whole name.
  bar->lineEdit()->setFocus();
  QFocusEvent enter(QEvent::FocusIn, Qt::MouseFocusReason);  // offscreen windows get no focus change
  QApplication::sendEvent(bar->lineEdit(), &enter);
  // The release of End selects the old name, so the typed text replaces it instead of following it
  // as "Driver set 2Tweeter B".
  QTest::keyClick(bar->lineEdit(), Qt::Key_End);
  EXPECT_EQ(bar->lineEdit()->selectedText(), "Driver set 2");
  QTest::keyClicks(bar->lineEdit(), "Tweeter B");
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(bar->lineEdit(), &leave);
  EXPECT_EQ(design.driverSet.currentSet().nickName, "Tweeter B");
  window->grab().save(QString::fromStdString(TestOutputPath("driver_set_bar.png")));

  // The new set recorded setup 1; the first records setup 0.
  design.driverSet.set(0).entries[0].dIndex = 0;
  // Deleting current set 1 leaves set 0, whose recorded setup goes back to the driver: dIndex must
  // equal the 0 written above.
  QTest::mouseClick(Button("deletePreset"), Qt::LeftButton);
  EXPECT_EQ(design.driverSet.nItems(), 1);
  EXPECT_EQ(bar->count(), 1);
  EXPECT_EQ(driver->dIndex, 0);
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);

  // Back in edit mode the bar hides.
  window->updateDriverSetControls(true);
  // The argument decides here: no step has switched design.editMode back on since Simulate().
  EXPECT_FALSE(bar->isVisible());
}

// The Tools menu with the tool stand-ins: each row of the exclusion table
// once through the menus.
#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/update_codes.h"
#include "main_window_support.h"
#include "shell/main_window/tool_window_set.h"
#include "shell/settings/settings_dialog.h"

namespace {

class ToolMenuTest : public MainWindowTest {
 protected:
  void SetUp() override { Start(); }
  void Request(const char* caption) { window->action(caption)->trigger(); }
  ToolWindowSet& tools() { return window->tools(); }
  StandInEmulatorWindow* StandIn() { return static_cast<StandInEmulatorWindow*>(tools().emulatorWindow()); }
  // A resistor marked for the optimizer, so that Start has something to run.
  static void MarkAPart(TGenFilter& design) {
    TComponentBase* part = CreateComponent(CT_RESISTOR, &design);
    design.components.Append(part);
    design.components.Rebuild();
    part->optM = true;
  }
  // Text and caption must both match exactly; each matching box adds 1. Boxes add up over the
  // whole test, so an expected 1 also says that no earlier request gave the same warning.
  int Warnings(const std::string& text, const std::string& caption) {
    int n = 0;
    for (const auto& s : prompter.boxes.shown) n += s.text == text && s.caption == caption;
    return n;
  }
};

TEST_F(ToolMenuTest, OptimizerRefusedWhileTheEmulatorRuns) {
  Request("Emulator");
  emulator.running = true;
  Request("Optimizer");
  EXPECT_EQ(Warnings("Crossover emulator must be stopped", "Optimizer start"), 1);
  // A refused request must not leave a window behind: the refusal comes before the optimizer is
  // made.
  EXPECT_EQ(tools().optimizer(), nullptr);
}

TEST_F(ToolMenuTest, OptimizerRefusedDuringAToleranceRunAfterHidingTheEmulator) {
  Request("Emulator");
  Request("Tolerance analysis");
  // Requested again so that the emulator is the visible tool, with the tolerance window already
  // made, when the optimizer is asked for.
  Request("Emulator");
  ASSERT_TRUE(tools().emulatorWindowVisible());
  current().toleranceRun = true;
  Request("Optimizer");
  // The emulator is hidden although the optimizer is then refused: hiding the other tool comes
  // first and is not undone by the refusal.
  EXPECT_FALSE(tools().emulatorWindow()->isVisible());
  EXPECT_EQ(Warnings("Tolerance analysis must be stopped", "Optimizer start"), 1);
  EXPECT_EQ(tools().optimizer(), nullptr);
}

TEST_F(ToolMenuTest, OptimizerHidesTheOthersAndIsMadeOnce) {
  Request("Tolerance analysis");
  Request("Emulator");
  ASSERT_TRUE(tools().emulatorWindowVisible());
  Request("Optimizer");
  EXPECT_FALSE(tools().emulatorWindow()->isVisible());
  EXPECT_FALSE(tools().emulatorWindow()->graphWindow()->isVisible());
  EXPECT_FALSE(tools().tolerance()->isVisible());
  // A guarded pointer, because closing deletes this window and a plain pointer would dangle in the
  // checks below.
  QPointer<NetOptWindow> first = tools().optimizer();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowTitle(), "Optimizer");
  // Closing deletes the window; the next request makes a new one.
  first->close();
  // Deferred deletes are not carried out by close() itself, and the test runs no event loop that
  // would do it, so they are sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(tools().optimizer(), nullptr);
  Request("Optimizer");
  ASSERT_NE(tools().optimizer(), nullptr);
  EXPECT_TRUE(tools().optimizer()->isVisible());
  EXPECT_TRUE(prompter.boxes.shown.empty());
}

TEST_F(ToolMenuTest, EmulatorRefusals) {
  Request("Optimizer");
  tools().optimizer()->run()->search().running = true;
  Request("Emulator");
  EXPECT_EQ(Warnings("Optimizer must be stopped", "Emulator start"), 1);
  EXPECT_EQ(tools().emulatorWindow(), nullptr);

  // Cleared so that the next refusal can come only from the tolerance run.
  tools().optimizer()->run()->search().running = false;
  Request("Tolerance analysis");
  Request("Optimizer");
  current().toleranceRun = true;
  Request("Emulator");
  // As with the optimizer's request, the open tool is hidden even though the request ends in a
  // refusal.
  EXPECT_FALSE(tools().optimizer()->isVisible());
  EXPECT_EQ(Warnings("Tolerance analysis must be stopped", "Emulator start"), 1);
  EXPECT_EQ(tools().emulatorWindow(), nullptr);
}

TEST_F(ToolMenuTest, EmulatorCollectsDriversThenShowsWithItsGraph) {
  Request("Emulator");
  EXPECT_EQ(emulator.collectCount, 1);
  ASSERT_NE(tools().emulatorWindow(), nullptr);
  EXPECT_TRUE(tools().emulatorWindow()->isVisible());
  // The first request makes the window and shows it without this call; only a request that finds
  // the window already made goes through it, hence 0 here and 1 below. The drivers are collected
  // on both requests.
  EXPECT_EQ(StandIn()->showWithGraphCount, 0);
  Request("Emulator");
  EXPECT_EQ(emulator.collectCount, 2);
  EXPECT_EQ(StandIn()->showWithGraphCount, 1);
}

TEST_F(ToolMenuTest, ToleranceRefusals) {
  Request("Emulator");
  emulator.running = true;
  Request("Tolerance analysis");
  EXPECT_EQ(Warnings("Crossover emulator must be stopped", "Tolerance analysis start"), 1);
  EXPECT_EQ(tools().tolerance(), nullptr);

  // Must be cleared before the Optimizer request: a refused one would leave optimizer() null, and
  // the next line reads through it.
  emulator.running = false;
  Request("Optimizer");
  tools().optimizer()->run()->search().running = true;
  Request("Tolerance analysis");
  EXPECT_EQ(Warnings("Optimizer must be stopped", "Tolerance analysis start"), 1);
  EXPECT_EQ(tools().tolerance(), nullptr);
}

TEST_F(ToolMenuTest, LumoToolIsMadeOnceAndClosingHidesIt) {
  Request("Lumo tool");
  // A plain pointer is enough here, since closing only hides this window and the same object is
  // shown again.
  TLumoForm* first = tools().mergeTool();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), "Lumo tool");
  EXPECT_TRUE(first->isVisible());
  first->close();
  EXPECT_FALSE(first->isVisible());
  Request("Lumo tool");
  EXPECT_EQ(tools().mergeTool(), first);
  EXPECT_TRUE(first->isVisible());
}

// Update codes reach the tool windows that take part.
TEST_F(ToolMenuTest, GraphUpdatesRefreshTheOpenTools) {
  Request("Optimizer");
  Request("Tolerance analysis");
  // Counts are taken after both windows are open, so refreshes made while opening do not matter
  // and the single update must add exactly 1 to each.
  const int optimizer = tools().optimizer()->refreshCount;
  const int tolerance = tools().tolerance()->redrawCount;
  window->dispatcher().handle(UPD_GRAPHS);
  EXPECT_EQ(tools().optimizer()->refreshCount, optimizer + 1);
  EXPECT_EQ(tools().tolerance()->redrawCount, tolerance + 1);
}

}  // namespace

namespace {

// A change of the current design during a tolerance run ends the run on
// the design it belongs to, whose totals are in dB again.
TEST_F(ToolMenuTest, ADesignSwitchStopsTheToleranceRun) {
  // Bound before New() changes what current() returns, so the checks at the end still read the
  // design the run was started on.
  TGenFilter& first = current();
  first.editMode = false;
  MarkAPart(first);
  Request("Tolerance analysis");
  ToleranceWindow* tolerance = tools().tolerance();
  ASSERT_NE(tolerance, nullptr);
  tolerance->IterateBtnClick();
  ASSERT_TRUE(tolerance->running());
  ASSERT_TRUE(first.toleranceRun);
  session().New();
  EXPECT_FALSE(tolerance->running());
  EXPECT_FALSE(first.toleranceRun);
  // With the timer left active, a later tick could carry the ended run on.
  EXPECT_FALSE(tolerance->Timer1->isActive());
  EXPECT_EQ(tolerance->IterateBtn->text(), "Iterate");
}

// The settings dialog is disabled while a tolerance run is in progress.
TEST_F(ToolMenuTest, AToleranceRunDisablesTheSettingsDialogMeanwhile) {
  current().editMode = false;
  // Opened before the run, so this covers a dialog that is already there when the run starts.
  Request("Settings");
  SettingsDialog* settings = window->settingsDialog();
  ASSERT_NE(settings, nullptr);
  Request("Tolerance analysis");
  ToleranceWindow* tolerance = tools().tolerance();
  ASSERT_NE(tolerance, nullptr);
  tolerance->IterateBtnClick();
  ASSERT_TRUE(tolerance->running());
  EXPECT_FALSE(settings->isEnabled());
  tolerance->StopRun();
  EXPECT_TRUE(settings->isEnabled());
}

// So is it while the optimizer runs, also when it is opened during the run,
// and the window's going ends that.
TEST_F(ToolMenuTest, AnOptimizerRunDisablesTheSettingsDialogMeanwhile) {
  current().editMode = false;
  MarkAPart(current());
  Request("Settings");
  QPointer<SettingsDialog> settings = window->settingsDialog();
  ASSERT_NE(settings, nullptr);
  Request("Optimizer");
  QPointer<NetOptWindow> optimizer = tools().optimizer();
  ASSERT_NE(optimizer, nullptr);
  optimizer->startStop->click();
  ASSERT_TRUE(optimizer->IsRunning());
  EXPECT_FALSE(settings->isEnabled());
  optimizer->startStop->click();
  EXPECT_TRUE(settings->isEnabled());

  // A second run, during which the dialog is closed and made anew: the new one must find the run
  // in progress and open disabled.
  optimizer->startStop->click();
  settings->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(settings.isNull());
  Request("Settings");
  settings = window->settingsDialog();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->isEnabled());
  // Closed without pressing stop, so the window's going has to release the dialog.
  optimizer->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(optimizer.isNull());
  EXPECT_TRUE(settings->isEnabled());
}

// Every change of the current design stops a running optimizer first; the
// undo record stays with its design, and closing that design drops it.
TEST_F(ToolMenuTest, ADesignSwitchDuringARunStopsIt) {
  TGenFilter& first = current();
  first.editMode = false;
  MarkAPart(first);
  const int firstIndex = session().currentIndex();
  // The second design is made before the run, so the later switch is between two open designs and
  // nothing is closed.
  session().New();
  current().editMode = false;
  const int secondIndex = session().currentIndex();
  session().SelectDesign(firstIndex);
  Request("Optimizer");
  QPointer<NetOptWindow> optimizer = tools().optimizer();
  ASSERT_NE(optimizer, nullptr);
  optimizer->startStop->click();
  ASSERT_TRUE(optimizer->IsRunning());
  ASSERT_TRUE(optimizer->timer->isActive());
  session().SelectDesign(secondIndex);
  // The switch stops the run but must leave the window itself alive.
  ASSERT_FALSE(optimizer.isNull());
  EXPECT_FALSE(optimizer->IsRunning());
  EXPECT_FALSE(optimizer->timer->isActive());
  // The button's text ends in a space, which the comparison needs.
  EXPECT_EQ(optimizer->startStop->text(), "Start ");
  EXPECT_TRUE(optimizer->undo->isEnabled());  // its design is still in the list
  EXPECT_TRUE(prompter.boxes.shown.empty());
}

}  // namespace

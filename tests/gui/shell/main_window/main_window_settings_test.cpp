// The Settings menu item: one dialog, always bound to the current design.
#include <QAction>
#include <QComboBox>
#include <QTest>

#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "main_window_support.h"
#include "shell/settings/settings_dialog.h"

namespace {

class settings_main : public MainWindowTest {};

}  // namespace

TEST_F(settings_main, OneDialogFollowsTheCurrentDesign) {
  Start();
  ASSERT_TRUE(session().Open(ShellData("series_rc.kav")));
  Deliver();
  TGenFilter* rc = &current();
  rc->modified = false;
  window->action("Settings")->trigger();
  QPointer<SettingsDialog> dialog = window->settingsDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->boundDesign(), rc);
  EXPECT_EQ(dialog->pos(), window->pos() + QPoint(100, 100));
  window->action("Settings")->trigger();
  EXPECT_EQ(window->settingsDialog(), dialog.data());
  Deliver();
  EXPECT_FALSE(rc->modified);

  // Another design becomes current: the dialog shows it, and edits nothing.
  session().New();
  Deliver();
  EXPECT_EQ(dialog->boundDesign(), &current());
  EXPECT_EQ(dialog->findChild<QComboBox*>("nPoints")->currentText(), "500");
  emit window->filterComboBox()->activated(window->filterComboBox()->count() - 2);
  Deliver();
  EXPECT_EQ(dialog->boundDesign(), rc);
  EXPECT_EQ(dialog->findChild<QComboBox*>("nPoints")->currentText(), "200");
  EXPECT_FALSE(rc->modified);
  rc->RebuildNetwork();
  EXPECT_FALSE(rc->modified);

  // Closing the design it shows moves it to the next current one.
  ASSERT_TRUE(session().CloseCurrent());
  Deliver();
  EXPECT_NE(dialog->boundDesign(), rc);
  EXPECT_EQ(dialog->boundDesign(), window->currentFilter());

  // Closing deletes it; the next use makes a fresh one.
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(window->settingsDialog(), nullptr);
  current().toleranceRun = true;
  window->action("Settings")->trigger();
  ASSERT_NE(window->settingsDialog(), nullptr);
  EXPECT_FALSE(window->settingsDialog()->isEnabled());
  current().toleranceRun = false;
}

TEST_F(settings_main, SavedDefaultsServeNewDesigns) {
  Start();
  session().New();
  Deliver();
  window->action("Settings")->trigger();
  SettingsDialog* dialog = window->settingsDialog();
  current().settings->splSettings.range = 77;
  current().settings->rangeSettings[0].nPoint = 100;
  dialog->SaveAsDefaultClick();
  EXPECT_TRUE(prompter.boxes.shown.empty());
  session().New();
  Deliver();
  EXPECT_EQ(current().settings->splSettings.range, 77);
  EXPECT_EQ(current().settings->rangeSettings[0].nPoint, 100);
  EXPECT_EQ(dialog->findChild<TEditNum*>("splRange")->text(), "77");
}

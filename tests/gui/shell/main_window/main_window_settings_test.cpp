// The Settings menu item: one dialog, always bound to the current design.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <map>
#include <sstream>

#include "core/settings/gen_settings.h"
#include "core/components/component_base.h"
#include "core/teditnum.h"
#include "core/update_event.h"
#include "core/window_placement.h"
#include "main_window_support.h"
#include "shell/schematic/schematic_window.h"
#include "shell/settings/settings_dialog.h"

namespace {

class settings_main : public MainWindowTest {};

// The update codes posted to the main window, in order.
class PostedCodes : public QObject {
 public:
  explicit PostedCodes(QObject* target) { target->installEventFilter(this); }
  std::vector<int> codes;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == UpdateEvent::EventType()) codes.push_back(static_cast<UpdateEvent*>(event)->code());
    return false;
  }
};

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
  // Down and right of the main window, as far as the screen allows.
  const QRect wanted(window->pos() + QPoint(100, 100), dialog->frameGeometry().size());
  EXPECT_EQ(dialog->pos(), TopLeftInside(wanted, AvailableAreaAt(wanted.topLeft()))) << wanted.width() << "x" << wanted.height() << " " << AvailableAreaAt(wanted.topLeft()).height();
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

// The dialog adds no posted code and no change to what the program does
// anyway: switching designs, rebuilding, closing and reopening it. After a
// store-area recall it shows the recalled components.
TEST_F(settings_main, RefreshesPostNothingAndRecallRebinds) {
  Start();
  ASSERT_TRUE(session().Open(ShellData("series_rc.kav")));
  Deliver();
  TGenFilter* rc = &current();
  const int rcIndex = session().currentIndex();
  PostedCodes posted(window.get());
  const auto saves = [this] {
    std::vector<std::string> texts;
    for (int i = 0; i < session().Count(); ++i) {
      std::ostringstream out;
      session().Design(i).Save(out);
      texts.push_back(out.str());
    }
    return texts;
  };
  const auto modifiedFlags = [this] {
    std::vector<bool> flags;
    for (int i = 0; i < session().Count(); ++i) flags.push_back(session().Design(i).modified);
    return flags;
  };
  const auto switchAndRebuild = [&] {
    emit window->filterComboBox()->activated(0);
    Deliver();
    emit window->filterComboBox()->activated(rcIndex);
    Deliver();
    rc->RebuildNetwork();
    Deliver();
  };
  // With the dialog closed (showing a design lays out its legends, so the
  // texts are taken after that).
  switchAndRebuild();
  const std::vector<int> closedCodes = posted.codes;
  const std::vector<std::string> textsBefore = saves();
  const std::vector<bool> flagsBefore = modifiedFlags();

  posted.codes.clear();
  window->action("Settings")->trigger();
  Deliver();
  switchAndRebuild();
  QPointer<SettingsDialog> dialog = window->settingsDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->boundDesign(), rc);
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog);
  window->action("Settings")->trigger();
  Deliver();
  EXPECT_EQ(posted.codes, closedCodes);
  EXPECT_EQ(modifiedFlags(), flagsBefore);
  EXPECT_EQ(saves(), textsBefore);

  // Store the design in area 1, rename its generator, recall the area.
  auto* schema = dynamic_cast<TSchematic*>(window->schematic());
  ASSERT_NE(schema, nullptr);
  prompter.texts.push_back("Variant A");
  QTest::mouseClick(schema->storeButton(1), Qt::LeftButton);
  ASSERT_TRUE(schema->recallButton(1)->isEnabled());
  dialog = window->settingsDialog();
  ASSERT_TRUE(dialog);
  TComponentBase* oldGenerator = rc->components.head;
  ASSERT_NE(oldGenerator, nullptr);
  oldGenerator->SetNickName("Renamed");
  dialog->BindSettings();
  auto* list = dialog->findChild<QListWidget*>("impedanceShowList");
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), "Renamed");

  QTest::mouseClick(schema->recallButton(1), Qt::LeftButton);
  Deliver();
  ASSERT_EQ(window->settingsDialog(), dialog.data());
  EXPECT_EQ(dialog->boundDesign(), rc);
  ASSERT_GE(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), "Generator 1");
  // A click on the item reaches the recalled generator.
  TComponentBase* generator = rc->components.head;
  const bool shown = generator->showz;
  posted.codes.clear();
  list->item(1)->setCheckState(list->item(1)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  EXPECT_NE(generator->showz, shown);
  Deliver();
  EXPECT_EQ(posted.codes, (std::vector<int>{2}));
}

// A generator and a T/S driver placed with the schematic's tools: Settings >
// Impedance lists both under "Combine for total impedance", the generator
// (whose curve is the load the amplifier sees) ticked, the driver not, so
// the driver's coil is not counted twice in the bold total.
TEST_F(settings_main, ANewDriverIsNotCombinedAgainWithTheGeneratorsLoad) {
  Start();
  TSchematic* schema = ShowSchematic();
  ASSERT_NE(schema, nullptr);
  auto place = [&](const char* tool, QPoint at) {
    QAbstractButton* button = schema->toolButton(tool);
    ASSERT_NE(button, nullptr) << tool;
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mousePress(schema->canvasWidget(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(schema->canvasWidget(), Qt::LeftButton, {}, at);
  };
  place("GeneratorBtn", {96, 144});
  place("TSDriverBtn", {240, 144});
  Deliver();
  ASSERT_EQ(current().components.count(CL_IMPEDANCE), 2);
  window->action("Settings")->trigger();
  Deliver();
  QPointer<SettingsDialog> dialog = window->settingsDialog();
  ASSERT_TRUE(dialog);
  auto* list = dialog->findChild<QListWidget*>("impedanceCombineList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  std::map<std::string, Qt::CheckState> states;
  for (int i = 0; i < list->count(); ++i) states[list->item(i)->text().toStdString()] = list->item(i)->checkState();
  EXPECT_EQ(states, (std::map<std::string, Qt::CheckState>{{"Generator 1", Qt::Checked},
                                                           {"Loudspeaker unit 1", Qt::Unchecked}}));
  dialog->close();
}

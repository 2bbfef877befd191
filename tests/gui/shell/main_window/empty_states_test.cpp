// A new, empty design in simulate mode: every page and tool that has
// nothing to show says in one line what is missing, instead of a flat
// -240 dB line, bare axes, a blank window or a click that does nothing.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <set>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/update_codes.h"
#include "core/plot/graph_assignment.h"
#include "core/plot_view.h"
#include "core/update_event.h"
#include "main_window_support.h"
#include "shell/graph/graph_host.h"
#include "shell/graph/graph_window.h"
#include "shell/graph/polar_map_page.h"
#include "shell/main_window/tool_window_set.h"
#include "shell/snapshot_store.h"
#include "tools/emulator/emulator_dialog.h"
#include "tools/emulator/emulator_graph.h"
#include "tools/tolerance_window.h"

namespace {

class EmptyStates : public MainWindowTest {
 protected:
  // The program's own emulator on the Null back end (no sound card here).
  void SetUp() override {
    ::setenv("QUENOR6_AUDIO_BACKEND", "null", 1);
    standInEmulator = false;
    Start(true);
    window->show();
    window->action("New")->trigger();
    Deliver();
    auto* schema = dynamic_cast<TSchematic*>(window->schematic());
    ASSERT_NE(schema, nullptr);
    QTabBar* bar = schema->modeTabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    Deliver();
    ASSERT_FALSE(current().editMode);
  }
  void TearDown() override { ::unsetenv("QUENOR6_AUDIO_BACKEND"); }

  GraphWindow& Graph() { return *window->graph()->graphWindow(); }
  // The one-line notes shown under controls.
  static std::set<QLabel*> RefusalNotes() {
    std::set<QLabel*> notes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* label = qobject_cast<QLabel*>(w);
      if (label && label->objectName() == "refusalNote" && label->isVisible()) notes.insert(label);
    }
    return notes;
  }
};

TEST_F(EmptyStates, EachSaysWhatIsMissing) {
  const struct Row {
    const char* where;
    std::function<QString()> shown;
    const char* line;
  } rows[] = {
      {"SPL page", [this] { return Graph().EmptyNote(GP_SPL); },
       "No driver or radiation element in the design: no sound to show."},
      {"group delay page", [this] { return Graph().EmptyNote(GP_GROUPDELAY); },
       "No driver or radiation element in the design: no sound to show."},
      // Its curve is the transform of the empty sum: no impulse of nothing.
      {"time page", [this] { return Graph().EmptyNote(GP_TIME); },
       "No driver or radiation element in the design: no sound to show."},
      {"off-axis page", [this] { return Graph().EmptyNote(GP_OFFAXIS_OVERLAY); },
       "No driver or radiation element in the design: no sound to show."},
      {"impedance page", [this] { return Graph().EmptyNote(GP_IMPEDANCE); },
       "No generator in the design: no impedance to show."},
      {"polar map page",
       [this] {
         Graph().SetActivePage(GraphWindow::kMapPage);
         return Graph().MapPage().image(true).emptyNote();
       },
       "No driver or radiation element in the design: no sound to show."},
      {"transfer-function page", [this] { return Graph().EmptyNote(GP_XFER); },
       "No transfer function chosen: tick \"Node difference\" and set its nodes (Settings: SPL/Xfer)."},
      {"emulator's target window",
       [this] {
         window->action("Emulator")->trigger();
         auto* dialog = dynamic_cast<EmulatorDialog*>(window->tools().emulatorWindow());
         if (!dialog || !dialog->graph()->isVisible()) return QString("(no emulator window)");
         const QString note = dialog->graph()->magView()->emptyNote();
         return note == dialog->graph()->phaseView()->emptyNote() ? note : QString("(pages differ)");
       },
       "No driver in the design: nothing to emulate."},
      {"tolerance Iterate",
       [this] {
         window->action("Tolerance analysis")->trigger();
         ToleranceWindow* tolerance = window->tools().tolerance();
         if (!tolerance) return QString("(no tolerance window)");
         QTest::mouseClick(tolerance->IterateBtn, Qt::LeftButton);
         const QString said = tolerance->statusBar->currentMessage();
         tolerance->StopRun();
         return said;
       },
       "No generator, driver or radiation element in the design: the curves stay flat."},
      {"Snap with no source chosen",
       [this] {
         window->action("Snapshot")->trigger();
         SnapshotsWindow* snapshots = window->snapshotsWindow();
         if (!snapshots) return QString("(no snapshot window)");
         auto* sources = snapshots->findChild<QListWidget*>("sourceList");
         if (sources) sources->setCurrentRow(-1);
         const int items = static_cast<int>(window->snapshotStore().groups[0].count());
         const std::set<QLabel*> before = RefusalNotes();
         QTest::mouseClick(snapshots->findChild<QPushButton*>("Snap"), Qt::LeftButton);
         if (static_cast<int>(window->snapshotStore().groups[0].count()) != items) return QString("(snapped)");
         for (QLabel* note : RefusalNotes())
           if (!before.count(note)) return note->text();
         return QString("(no note)");
       },
       "Choose the curve to snap in the list first."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    EXPECT_EQ(row.shown().toStdString(), row.line);
  }
  // A generator that drives nothing: its load lies far above the page.
  current().components.Append(CreateComponent(CT_GENERATOR, &current()));
  current().RebuildNetwork();
  QCoreApplication::postEvent(window.get(), new UpdateEvent(UPD_RESIMULATE_REDRAW));
  Deliver();
  EXPECT_TRUE(Graph().EmptyNote(GP_IMPEDANCE).startsWith("The impedance curves lie above the range shown"))
      << Graph().EmptyNote(GP_IMPEDANCE).toStdString();
  // Not a word where there is something to show: a generator into 8 ohm
  // and 10 uF draws its total.
  prompter.openPaths.push_back(ShellData("series_rc.kav"));
  window->action("Open...")->trigger();
  Deliver();
  ASSERT_EQ(current().nickName, "Series RC");
  EXPECT_EQ(Graph().EmptyNote(GP_IMPEDANCE).toStdString(), "");
}

// Drivers that nothing drives: the Templates hold their enclosures without a
// generator. The sound pages say so instead of drawing every curve along the
// -240 dB floor (or, on the time page, the impulse of that floor); a driven
// design draws its curves without a word.
TEST_F(EmptyStates, SoundPagesOfUndrivenDriversSayNothingDrivesThem) {
  const auto simulate = [this] {
    auto* schema = dynamic_cast<TSchematic*>(window->schematic());
    QTabBar* bar = schema->modeTabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    Deliver();
  };
  for (int k = 0; k < session().Count(); ++k)
    if (session().Design(k).nickName == ProjectSession::kTemplatesName) session().SelectDesign(k);
  ASSERT_EQ(current().nickName, ProjectSession::kTemplatesName);
  simulate();
  ASSERT_FALSE(current().editMode);
  const std::string silent = "No sound: no generator drives a driver or radiation element (every level is at -240 dB).";
  for (int page : {GP_SPL, GP_PHASE, GP_GROUPDELAY, GP_TIME})
    EXPECT_EQ(Graph().EmptyNote(page).toStdString(), silent) << page;
  EXPECT_EQ(Graph().EmptyNote(GP_IMPEDANCE), "");  // its generators draw their loads

  prompter.openPaths.push_back(TestDataPath("loudspeaker/wizard_vented.kav"));
  window->action("Open...")->trigger();
  Deliver();
  ASSERT_EQ(current().nickName, "wizard_vented");
  simulate();
  ASSERT_FALSE(current().editMode);
  for (int page : {GP_SPL, GP_PHASE, GP_GROUPDELAY, GP_TIME}) EXPECT_EQ(Graph().EmptyNote(page), "") << page;
}

}  // namespace

// Windows that must show what the model holds, reached as the user reaches
// them: an open DCX2496 dialog after the optimizer stops (the snapped
// values), the tolerance analysis' curves and their snapshot (only for the
// design they are of, gone when it closes), and the polar map page of a
// fresh design (it says why it is empty).
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <set>

#include "core/component_ui_registry.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/update_codes.h"
#include "core/plot_view.h"
#include "core/teditnum.h"
#include "dsp/channel_dialog.h"
#include "dsp/dcx2496.h"
#include "main_window_support.h"
#include "schematic_builder.h"
#include "shell/graph/graph_host.h"
#include "shell/graph/graph_window.h"
#include "shell/graph/polar_map_page.h"
#include "shell/main_window/tool_window_set.h"
#include "shell/snapshot_store.h"
#include "shell/snapshots/snapshots_window.h"
#include "test_environment.h"
#include "tools/net_opt_window.h"
#include "tools/tolerance_window.h"

namespace {

class ViewsOfTheModel : public MainWindowTest {
 protected:
  void SetUp() override {
    Start(true);
    window->show();
  }
  void TearDown() override { window->context().closeActiveComponentDialog(); }

  TSchematic& Schematic() { return *dynamic_cast<TSchematic*>(window->schematic()); }
  // The schematic's Simulate tab, clicked.
  void Simulate() {
    QTabBar* bar = Schematic().modeTabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    Deliver();
    ASSERT_FALSE(current().editMode);
  }
  void OpenFile(const std::string& path) {
    prompter.openPaths.push_back(path);
    window->action("Open...")->trigger();
    Deliver();
  }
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
  // "Impedance mag", "Tol. analysis (max)" and Snap in the snapshots
  // window: the note it shows, or "(taken)".
  QString SnapToleranceMax() {
    window->action("Snapshot")->trigger();
    SnapshotsWindow* snapshots = window->snapshotsWindow();
    if (!snapshots) return "(no snapshots window)";
    auto* kinds = snapshots->findChild<QListWidget*>("snapItem");
    kinds->setCurrentItem(kinds->findItems("Impedance mag", Qt::MatchExactly).at(0));
    auto* sources = snapshots->findChild<QListWidget*>("sourceList");
    const auto found = sources->findItems("Tol. analysis (max)", Qt::MatchExactly);
    if (found.isEmpty()) return "(no tolerance entry)";
    sources->setCurrentItem(found.at(0));
    const int items = window->snapshotStore().groups[kSnapImpedanceMag].count();
    const std::set<QLabel*> before = RefusalNotes();
    QTest::mouseClick(snapshots->findChild<QPushButton*>("Snap"), Qt::LeftButton);
    if (window->snapshotStore().groups[kSnapImpedanceMag].count() != items) return "(taken)";
    for (QLabel* note : RefusalNotes()) {
      if (before.count(note)) continue;
      const QString text = note->text();
      note->close();
      return text;
    }
    return "(no note)";
  }
};

// The optimizer's Stop puts a DCX2496 channel's frequency and output gain
// on the device's steps; the channel's open dialog shows those values, not
// the ones of the last pass (3119 Hz shown while the part held 3110 Hz; a
// gain of -3.633752861 dB kept by the model and shown as -3.6).
TEST_F(ViewsOfTheModel, AnOpenDcxDialogShowsTheSnappedValueAfterAnOptimizerStop) {
  window->action("New")->trigger();
  Deliver();
  SchematicBuilder draw(current());
  draw.Join(draw.Add(CT_GENERATOR), {1});
  auto* dcx = draw.Add<TBehringerDCX2496Component>(CT_DCX2496);
  draw.Join(dcx, {1, 2});
  auto* load = draw.Add<TPassiveComponent>(CT_RESISTOR);
  load->current().val = 8;
  draw.Join(load, {2, 0});
  dcx->optM = true;
  dcx->lpFilter.optFreq = true;
  dcx->lpFilter.data[0].xoType = 1;
  dcx->lpFilter.data[0].freq_ = 3110;
  dcx->optGain = true;
  draw.Finish();
  Schematic().resize(1000, 700);
  Schematic().show();
  Simulate();
  window->action("Optimizer")->trigger();
  NetOptWindow* optimizer = window->tools().optimizer();
  ASSERT_NE(optimizer, nullptr);

  // The channel's dialog, opened by a click on the part.
  const QPoint at((dcx->bounds.left + dcx->bounds.right) / 2, (dcx->bounds.top + dcx->bounds.bottom) / 2);
  QTest::mouseClick(Schematic().canvasWidget(), Qt::LeftButton, {}, at);
  auto* dialog = qobject_cast<TDCX2496*>(ComponentUi().active());
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->lpFreq->text().toDouble(), 3110);

  QTest::mouseClick(optimizer->startStop, Qt::LeftButton);
  ASSERT_TRUE(optimizer->IsRunning());
  // A pass left the frequency between two steps, and the dialog shows it.
  dcx->lpFilter.data[0].freq_ = 3119;
  dcx->data[0].gain_ = -3.633752861;
  window->context().postToActiveComponentDialog(UPD_DIALOG_VALUES);
  QCoreApplication::sendPostedEvents(dialog);
  ASSERT_EQ(dialog->lpFreq->text().toDouble(), 3119);

  QTest::mouseClick(optimizer->startStop, Qt::LeftButton);
  ASSERT_FALSE(optimizer->IsRunning());
  QCoreApplication::sendPostedEvents(dialog);
  EXPECT_EQ(dcx->lpFilter.data[0].freq_, 3110);
  EXPECT_EQ(dialog->lpFreq->text().toDouble(), 3110) << dialog->lpFreq->text().toStdString();
  EXPECT_EQ(dcx->data[0].gain_, DCX2496SnapGain(-3.633752861));
  EXPECT_EQ(dialog->gain->text().toDouble(), dcx->data[0].gain_) << dialog->gain->text().toStdString();
  dialog->grab().save(QString::fromStdString(TestOutputPath("dcx_after_stop.png")));
}

// Design A's run, its window closed, design B made current: B's snapshot of
// "Tol. analysis (max)" is refused naming A, the tolerance window says whose
// curves it shows; with A current again the snapshot is taken. Once A
// closes, its curves are gone: the window asks for a run and the snapshot
// says there is none.
TEST_F(ViewsOfTheModel, ToleranceCurvesAreShownAndTakenOnlyForTheirDesign) {
  const char* xcheck = std::getenv("QUENOR_XCHECK_DIR");
  ASSERT_NE(xcheck, nullptr);
  OpenFile(std::string(xcheck) + "/tol_rr.kav");
  ASSERT_EQ(current().nickName, "tol_rr");
  Simulate();
  TGenFilter* a = &current();

  window->action("Tolerance analysis")->trigger();
  ToleranceWindow* tolerance = window->tools().tolerance();
  ASSERT_NE(tolerance, nullptr);
  QTest::mouseClick(tolerance->IterateBtn, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tolerance->running(); }, 30000));
  EXPECT_EQ(tolerance->Zmag_Image->emptyNote(), "");
  EXPECT_FALSE(tolerance->spreadNote->isVisibleTo(tolerance));
  tolerance->close();

  window->action("New")->trigger();
  Deliver();
  ASSERT_NE(&current(), a);
  Simulate();
  EXPECT_EQ(SnapToleranceMax().toStdString(),
            "The tolerance analysis' curves are of \"tol_rr\", not of this design: iterate on this design, or make "
            "that one current, to take them.");
  window->action("Tolerance analysis")->trigger();
  EXPECT_TRUE(tolerance->spreadNote->isVisibleTo(tolerance));
  EXPECT_TRUE(tolerance->spreadNote->text().startsWith("These curves are of \"tol_rr\", not of the design shown"))
      << tolerance->spreadNote->text().toStdString();
  tolerance->grab().save(QString::fromStdString(TestOutputPath("tolerance_other_design.png")));

  // A current again: its curves are taken.
  for (int k = 0; k < session().Count(); ++k)
    if (&session().Design(k) == a) session().SelectDesign(k);
  ASSERT_EQ(&current(), a);
  Deliver();
  EXPECT_FALSE(tolerance->spreadNote->isVisibleTo(tolerance));
  EXPECT_EQ(SnapToleranceMax(), "(taken)");

  // A closed (File > Close, Ctrl+W).
  a->modified = false;
  window->action("Close")->trigger();
  Deliver();
  ASSERT_NE(&current(), a);
  for (PlotView* page : {tolerance->SPLmag_Image, tolerance->Zmag_Image})
    EXPECT_EQ(page->emptyNote(), "Press Iterate to run the analysis.");
  EXPECT_FALSE(tolerance->spreadNote->isVisibleTo(tolerance));
  tolerance->menuCopyClick();
  EXPECT_EQ(tolerance->statusBar->currentMessage(), "Nothing to copy: press Iterate to run the analysis.");
  tolerance->grab().save(QString::fromStdString(TestOutputPath("tolerance_after_close.png")));
  EXPECT_EQ(SnapToleranceMax().toStdString(),
            "The tolerance analysis has no ended run to take: press Iterate in its window and let the run end.");
}

// A design just opened: the polar map page, its tab clicked, says in the
// map's place why there is no map, on both sub-pages, and the map replaces
// the line once computed.
TEST_F(ViewsOfTheModel, TheFreshPolarMapPageSaysWhyItIsEmpty) {
  OpenFile(TestDataPath("loudspeaker/wizard_vented.kav"));
  ASSERT_EQ(current().nickName, "wizard_vented");
  Simulate();
  GraphWindow& graph = Graph();
  QTabBar* tabs = nullptr;
  for (QTabBar* bar : graph.findChildren<QTabBar*>())
    for (int t = 0; t < bar->count(); ++t)
      if (bar->tabText(t) == "Polar map") tabs = bar;
  ASSERT_NE(tabs, nullptr);
  int mapTab = -1;
  for (int t = 0; t < tabs->count(); ++t)
    if (tabs->tabText(t) == "Polar map") mapTab = t;
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(mapTab).center());
  ASSERT_EQ(graph.ActivePage(), GraphWindow::kMapPage);
  PolarMapPage& map = graph.MapPage();
  const std::string press =
      "No map computed yet: press Compute to draw the levels over angle and frequency (every angle is simulated, "
      "which takes a while).";
  for (bool horizontal : {true, false}) {
    map.setHorizontalActive(horizontal);
    EXPECT_TRUE(map.image(horizontal).isVisibleTo(&map));
    EXPECT_EQ(map.image(horizontal).emptyNote().toStdString(), press) << horizontal;
  }
  graph.grab().save(QString::fromStdString(TestOutputPath("polar_map_fresh.png")));
  map.setHorizontalActive(true);
  QTest::mouseClick(&map.computeButton(true), Qt::LeftButton);
  Deliver();
  EXPECT_EQ(map.image(true).emptyNote(), "");
  EXPECT_FALSE(map.image(true).picture().isNull());
  EXPECT_EQ(map.image(false).emptyNote().toStdString(), press);  // the other one is not computed
}

}  // namespace

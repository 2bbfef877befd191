// The snapshots window on the series RC design: taking, labelling,
// offsetting, removing, saving and opening snapshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "recording_context.h"
#include "shell/snapshot_store.h"
#include "shell/snapshots/snapshots_window.h"
#include "test_environment.h"
#include "../main_window/main_window_support.h"

namespace {

// Works the snapshots window as a user does, on a small series RC design, and checks the curves
// that arrive in the store. The fixture joins a design, an empty SnapshotStore and the window
// through callbacks. Snap picks a kind, then a source, and clicks the button, after which the
// window puts an item into the store's group of that kind. A test that changes the design calls
// Resimulate before it takes the next curve. The last test runs the main window instead and checks
// that the store survives a restart.
class snapshot_gui : public testing::Test {
 protected:
  snapshot_gui() {
    ProjectReadResult read = ReadProjectFile(TestDataPath("shell/series_rc.kav"), ctx);
    design = std::move(read.designs.at(0));
    services.currentDesign = [this] { return design.get(); };
    services.prompter = &prompter;
    // Both paths are read when the window asks for them, so a test sets openPath or savePath just
    // before it opens or saves.
    services.chooseOpenFile = [this] { return openPath; };
    services.chooseSaveFile = [this] { return savePath; };
    window = std::make_unique<SnapshotsWindow>(store, services, nullptr);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  template <typename T>
  T* Find(const char* name) {
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Gives the first component of the type in list order, or null when the design has none.
  TComponentBase* OfType(int type) {
    for (TComponentBase* c : design->components.list(CL_ALL)) {
      if (c->typeId == type) return c;
    }
    return nullptr;
  }
  // Chooses a kind and a source by their texts and presses "Snap".
  void Snap(const char* kind, const QString& source) {
    // The kind comes first because the source list is filled to suit it. If the source is not
    // found, the ASSERT ends this helper before the click, but the test itself goes on.
    auto* kinds = Find<QListWidget>("snapItem");
    kinds->setCurrentItem(kinds->findItems(kind, Qt::MatchExactly).at(0));
    auto* sources = Find<QListWidget>("sourceList");
    const auto found = sources->findItems(source, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << source.toStdString();
    sources->setCurrentItem(found.at(0));
    QTest::mouseClick(Find<QPushButton>("Snap"), Qt::LeftButton);
  }
  // The network is rebuilt from the components before the simulation, so that a changed part value
  // takes part in the solution.
  void Resimulate() {
    design->RebuildNetwork();
    design->Simulate();
  }

  RecordingContext ctx;
  ScriptedShellPrompter prompter;
  std::unique_ptr<TGenFilter> design;
  SnapshotStore store;
  SnapshotWindowServices services;
  // Declared after the design, the store and the services, so it is destroyed before them.
  std::unique_ptr<SnapshotsWindow> window;
  std::string openPath, savePath;
};

// The tolerance scales with the expected value: at 617.745 and 1e-9 it is about 6.2e-7. With an
// expected value of 0 only an exact match passes.
bool Near(double value, double expected, double relative) {
  return std::fabs(value - expected) <= relative * std::fabs(expected);
}

}  // namespace

TEST_F(snapshot_gui, TransferAndImpedanceSnapshotsOfTheSeriesRc) {
  EXPECT_EQ(window->windowTitle(), "Snapshots");
  EXPECT_TRUE(Find<QWidget>("itemBox")->isHidden());  // an empty store
  TComponentBase* generator = OfType(CT_GENERATOR);
  TComponentBase* capacitor = OfType(CT_CAPACITOR);
  ASSERT_TRUE(generator && capacitor);
  // The larger node number is taken, so it does not matter which of the two pins lies on node 0,
  // the other node in both pairs below.
  const int nG = std::max(generator->nodeOfPin[1], generator->nodeOfPin[2]);
  const int nC = std::max(capacitor->nodeOfPin[1], capacitor->nodeOfPin[2]);
  design->tfNum = {0, nC};
  design->tfDen = {0, nG};
  Resimulate();

  Snap("Transfer function", "Node difference");
  SnapshotGroup& transfer = store.groups[kSnapTransfer];
  ASSERT_EQ(transfer.count(), 1);
  EXPECT_EQ(window->activePage(), kSnapTransfer);
  const SnapshotItem& xfer = *transfer.items[0];
  EXPECT_EQ(xfer.nickName, design->nickName);
  const std::map<int, double> expected = {{0, -0.000438896}, {638, -0.982457652}, {914, -20.051692419}, {999, -20.088757722}};
  for (const auto& [j, v] : expected) EXPECT_NEAR(xfer.data[static_cast<std::size_t>(j)], v, 1e-8) << j;
  EXPECT_FALSE(Find<TEditNum>("offset")->isHidden());

  // Offset 3 moves the drawn curve by 3 dB.
  auto* offset = Find<TEditNum>("offset");
  offset->setFocus();
  offset->selectAll();
  QTest::keyClicks(offset, "3");
  QTest::keyClick(offset, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(xfer.offset, 3);
  // display is data with the offset added, and data keeps the curve as taken: about -0.98246 in
  // data gives 2.01754 in display.
  EXPECT_DOUBLE_EQ(xfer.display[638], xfer.data[638] + 3);

  Snap("Impedance mag", design->components.list(CL_IMPEDANCE)[0]->nickName.c_str());
  SnapshotGroup& impedance = store.groups[kSnapImpedanceMag];
  ASSERT_EQ(impedance.count(), 1);
  EXPECT_TRUE(Find<TEditNum>("offset")->isHidden());
  // The group holds pointers to its items, so this reference stays good when the second snapshot
  // is added.
  const SnapshotItem& at8 = *impedance.items[0];
  EXPECT_TRUE(Near(at8.data[300], 617.745089368, 1e-9));
  EXPECT_TRUE(Near(at8.data[638], 17.784016532, 1e-9));

  // R to 16 ohm: a second snapshot follows, the first stays.
  auto* r = static_cast<TPassiveComponent*>(OfType(CT_RESISTOR));
  r->current().val = 16;
  Resimulate();
  // The design was changed without the window knowing, so its list is refilled by hand. The kind
  // and the source must stay chosen through that, since the next click picks neither again.
  window->FillSourceList();
  QTest::mouseClick(Find<QPushButton>("Snap"), Qt::LeftButton);
  ASSERT_EQ(impedance.count(), 2);
  EXPECT_TRUE(Near(at8.data[638], 17.784016532, 1e-9));
  const SnapshotItem& at16 = *impedance.items[1];
  // Only the resistance changed. With a reactance of about 15.88 ohm in series, 8 ohm gives the
  // root of 8 * 8 + 15.88 * 15.88, about 17.78, and 16 ohm gives about 22.5.
  EXPECT_TRUE(Near(at16.data[638], 22.545245953, 1e-9));
  EXPECT_TRUE(Near(at16.data[999], 16.019777071, 1e-9));

  // The page shows both curves with their legend.
  window->RedrawActivePage();
  QImage page = window->findChild<QWidget*>("plot2")->grab().toImage();
  page.save(QString::fromStdString(TestOutputPath("snapshots_two_items.png")));
  // The pen keeps red in its lowest byte and blue in its third, the reverse of QRgb: 0x0000ff
  // becomes pure red. Without the swap, the pixel comparison would look for the wrong colour.
  const auto colour = [](int bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff).rgb(); };
  for (const SnapshotItem* item : {&at8, &at16}) {
    int pixels = 0;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) pixels += page.pixel(x, y) == colour(item->curve.pen.color);
    }
    // Only pixels of exactly the pen's colour count, so blended edge pixels add nothing. The floor
    // of 200 asks for a drawn curve, not a few stray dots.
    EXPECT_GE(pixels, 200) << item->curve.pen.color;
  }
  const QImage copy = window->CopyImage();
  EXPECT_EQ(copy.size(), QSize(672, 469));
}

TEST_F(snapshot_gui, LabelsRemoveSaveAndOpen) {
  Snap("Impedance mag", "Combined");
  Snap("Impedance mag", "Combined");
  SnapshotGroup& taken = store.groups[kSnapImpedanceMag];
  ASSERT_EQ(taken.count(), 2);
  auto* nick = Find<QLineEdit>("nickName");
  nick->setFocus();
  nick->selectAll();
  QTest::keyClicks(nick, "Before the change");
  QTest::keyClick(nick, Qt::Key_Return);
  // The edit acts on the selected item, which after two snapshots is the newer one at index 1.
  EXPECT_EQ(taken.items[1]->nickName, "Before the change");
  EXPECT_EQ(Find<QListWidget>("listBox")->item(1)->text(), "Before the change");

  savePath = TestOutputPath("rc.snp");
  window->SaveAs1Click();
  // The bytes are read now because savePath soon names another file. Saving again after the reopen
  // must give the same bytes, so reading and writing lose nothing.
  const std::string saved = FileBytes(savePath);
  QTest::mouseClick(Find<QPushButton>("Remove"), Qt::LeftButton);
  // The second click works without choosing a row, so removing one item has to leave the other
  // selected.
  QTest::mouseClick(Find<QPushButton>("Remove"), Qt::LeftButton);
  EXPECT_EQ(taken.count(), 0);
  EXPECT_TRUE(Find<QWidget>("itemBox")->isHidden());

  openPath = savePath;
  window->Open1Click();
  ASSERT_EQ(taken.count(), 2);
  EXPECT_EQ(taken.items[1]->nickName, "Before the change");
  savePath = TestOutputPath("again.snp");
  window->SaveAs1Click();
  EXPECT_EQ(FileBytes(savePath), saved);

  // A file that is no snapshot file is refused; the store stays.
  openPath = TestOutputPath("not.snp");
  std::ofstream(openPath) << "GenFilter\n{\n}\n";
  window->Open1Click();
  ASSERT_EQ(prompter.boxes.shown.size(), 1u);
  EXPECT_EQ(prompter.boxes.shown[0].text, "Not valid Quenor 6 snapshot file");
  EXPECT_EQ(prompter.boxes.shown[0].caption, "Open snapshot file");
  EXPECT_EQ(taken.count(), 2);

  // Closing hides.
  window->close();
  // The fixture still owns the window, so closing may only hide it and must not destroy it.
  EXPECT_TRUE(window->isHidden());
}

// A curve of nothing is not taken: the series RC has no driver, so its
// combined sound is the -240 dB floor, and its reference curve file is
// not there. The note says why, as for the tolerance curves without a run.
TEST_F(snapshot_gui, NothingIsTakenOfASoundOrReferenceThatIsNotThere) {
  Resimulate();
  design->settings->refSettings.fileName = TestOutputPath("gone_reference.txt");
  // Refresh looks for the file under its new name. As it does not exist, the reference holds no
  // curve when it is asked for below.
  design->settings->refSettings.Refresh();
  // The note is a window of its own, so it is looked for among the top-level widgets and not under
  // the snapshots window. An empty text means that none is on screen.
  const auto note = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* label = qobject_cast<QLabel*>(w); label && label->objectName() == "refusalNote" && label->isVisible())
        return label->text().toStdString();
    return std::string();
  };
  Snap("SPL mag", "Combined");
  EXPECT_EQ(note(), "Nothing to take. No driver or radiation element in the design: no sound to show.");
  Snap("SPL mag", "Reference");
  EXPECT_EQ(note(), "Nothing to take: the reference curve file \"" + TestOutputPath("gone_reference.txt") +
                        "\" was not read (Settings: SPL/Xfer).");
  Snap("SPL phase", "Combined");
  Snap("Groupdelay", "Combined");
  Snap("Transfer function", "Reference");
  for (const SnapshotGroup& group : store.groups) EXPECT_EQ(group.count(), 0);
  // A refused curve is told by the note alone; no message box that needs an answer may come up.
  EXPECT_TRUE(prompter.boxes.shown.empty());
  // What is there is taken.
  Snap("Impedance mag", "Combined");
  EXPECT_EQ(store.groups[kSnapImpedanceMag].count(), 1);
}

TEST_F(snapshot_gui, SourcesFollowTheKindAndKeepTheChoice) {
  auto* kinds = Find<QListWidget>("snapItem");
  auto* sources = Find<QListWidget>("sourceList");
  kinds->setCurrentRow(kSnapImpedanceMag);
  sources->setCurrentRow(1);
  kinds->setCurrentRow(kSnapConeExcursion);  // nothing of the kind
  // A kind without sources leaves no current row, and the click on "Snap" must then store nothing.
  // Going on to a kind that has sources must bring a chosen row back.
  EXPECT_EQ(sources->count(), 0);
  EXPECT_EQ(sources->currentRow(), -1);
  QTest::mouseClick(Find<QPushButton>("Snap"), Qt::LeftButton);
  EXPECT_EQ(store.groups[kSnapConeExcursion].count(), 0);
  kinds->setCurrentRow(kSnapSplMag);
  EXPECT_GE(sources->currentRow(), 0);
}

namespace {
class snapshot_main : public MainWindowTest {};
}  // namespace

TEST_F(snapshot_main, StoreOutlivesTheProgram) {
  Start();
  ASSERT_TRUE(session().Open(ShellData("series_rc.kav")));
  Deliver();
  window->action("Snapshot")->trigger();
  SnapshotsWindow* snapshots = window->snapshotsWindow();
  ASSERT_NE(snapshots, nullptr);
  EXPECT_TRUE(window->action("Snapshot")->isEnabled());
  snapshots->findChild<QListWidget*>("snapItem")->setCurrentRow(kSnapImpedanceMag);
  auto* sources = snapshots->findChild<QListWidget*>("sourceList");
  sources->setCurrentRow(0);
  snapshots->SnapBtnClick();
  ASSERT_EQ(window->snapshotStore().groups[kSnapImpedanceMag].count(), 1);
  // The value is copied because the store goes away with the window on the next line.
  const double first = window->snapshotStore().groups[kSnapImpedanceMag].items[0]->data[500];
  window.reset();  // shutdown writes the store

  // Started again with the same user directory.
  MainWindowOptions options;
  // The same user directory is what leads the new window to the store written at shutdown.
  options.paths = AppPaths(resourceDir, userDir, tempDir);
  options.prompter = &prompter;
  options.audio = &audio;
  options.showSplash = false;
  options.runLogPath = dir + "/again.log";
  window = std::make_unique<TQuenorMainForm>(std::move(options));
  ASSERT_EQ(window->snapshotStore().groups[kSnapImpedanceMag].count(), 1);
  // As the store writes it: ten significant digits.
  EXPECT_NEAR(window->snapshotStore().groups[kSnapImpedanceMag].items[0]->data[500], first, 1e-8 * first);
}

// The optimizer window on opt_lc: its controls, the presets, a whole
// seeded run with Start, the pass tick, Stop and Undo, and Start when no
// undo copy can be written.
#include "tools/net_opt_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/components/component_array.h"
#include "core/components/passive_component.h"
#include "core/document/app_paths.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "recording_context.h"
#include "test_environment.h"
#include "shell/project_session.h"
#include "shell/recent_files.h"
#include "shell/shell_hooks.h"
#include "shell/store_areas.h"
#include "tools/optimizer/net_opt_settings.h"

namespace {

std::string Xcheck(const std::string& name) {
  const char* dir = std::getenv("QUENOR_XCHECK_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

TPassiveComponent* Part(TGenFilter& design, const std::string& designator) {
  for (TComponentBase* c : design.components.list(CL_RLC)) {
    auto* part = static_cast<TPassiveComponent*>(c);
    if (part->GetValueDisplay().designator == designator) return part;
  }
  return nullptr;
}

// A session holding opt_lc, current and in simulate mode, with the presets
// of opt_presets.kav ("lc2" current).
class NetOptWindowTest : public testing::Test {
 protected:
  NetOptWindowTest() = default;
  explicit NetOptWindowTest(AppPaths paths) : ctx(std::move(paths)) {}

  void SetUp() override {
    ctx.optimizerShown = true;
    ASSERT_TRUE(session.Open(Xcheck("opt_lc.kav")));
    design = session.currentFilter();
    ASSERT_NE(design, nullptr);
    design->editMode = false;
    design->Simulate();
    std::string bytes;
    ASSERT_TRUE(ReadDataFile(Xcheck("opt_presets.kav"), bytes));
    std::istringstream in(bytes);
    presets.Read(in);
    for (int k = 0; k < presets.count(); ++k)
      if (presets.at(k).nickName == "lc2") presets.select(k);
    ASSERT_EQ(presets.current().nickName, "lc2");
    MakeWindow();
  }
  void TearDown() override { window.reset(); }

  void MakeWindow() {
    NetOptWindow::Parts parts;
    parts.context = &ctx;
    parts.presets = &presets;
    parts.session = &session;
    parts.currentDesign = [this] { return session.currentFilter(); };
    parts.storeAreas = [this] { return &areas; };
    window = std::make_unique<NetOptWindow>(std::move(parts));
    window->random.Seed(1);
  }
  // Ticks of the timer, each running the pass it posts.
  void Passes(int n) {
    for (int k = 0; k < n; ++k) {
      window->timerTimer();
      QCoreApplication::sendPostedEvents(window.get());
    }
  }
  double L1() { return Part(*design, "L1")->current().val; }
  double C1() { return Part(*design, "C1")->current().val; }

  RecordingContext ctx;
  RecentFiles recent;
  ShellHooks hooks;
  ProjectSession session{ctx, hooks, recent};
  StoreAreaHooks storeHooks;
  StoreAreas areas{session, storeHooks};
  NetOptPresetList presets;
  TGenFilter* design = nullptr;
  std::unique_ptr<NetOptWindow> window;
};

TEST_F(NetOptWindowTest, ControlsAtCreation) {
  EXPECT_EQ(window->windowTitle(), "Optimizer");
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->settings->count(), 4);
  EXPECT_EQ(window->settings->tabText(0), "Optimize");
  EXPECT_EQ(window->settings->tabText(2), "Target");
  EXPECT_EQ(window->targetSPLPage->count(), 10);
  EXPECT_EQ(window->targetSPLPage->tabText(9), "Phase");
  EXPECT_EQ(window->startStop->text(), "Start ");
  EXPECT_TRUE(window->startStop->styleSheet().contains("green"));
  EXPECT_TRUE(window->startStop->font().bold() && window->startStop->font().italic());
  EXPECT_FALSE(window->undo->isEnabled());
  EXPECT_TRUE(window->undo->styleSheet().contains("red"));
  EXPECT_FALSE(window->timer->isActive());
  EXPECT_EQ(window->timer->interval(), 50);
  EXPECT_EQ(window->presetList->currentText(), "lc2");
  EXPECT_TRUE(window->optTransferFunction->isChecked());
  // The LP target's order field is bound to the int order, label "order".
  EXPECT_EQ(window->lpQN->text().trimmed(), "2");
  // The preset's file names hold wildcards: shown as "---".
  EXPECT_EQ(window->targetFileName->text(), "---");

  // The parts list starts hidden; the expand button shows it.
  EXPECT_FALSE(window->optList->isVisibleTo(window.get()));
  window->expBtn->click();
  EXPECT_TRUE(window->optList->isVisibleTo(window.get()));
  EXPECT_EQ(window->expBtn->text(), "<<<");
  window->expBtn->click();
  EXPECT_EQ(window->expBtn->text(), ">>>");
  ASSERT_EQ(window->optList->count(), 3);  // L1, C1, R1
}

// Driver output on a design without drivers: nothing is summed, so the plot
// shows the target at its own level on a sane axis, without the summed
// floor near -640 dB; back in transfer-function mode the sum returns.
TEST_F(NetOptWindowTest, DriverOutputWithoutDriversShowsTheTargetAlone) {
  window->optDriverOutput->click();
  ASSERT_EQ(presets.current().netOptTo, NetOptTarget::DriverOutput);
  const TCurves* group = window->plot.groups[0];
  ASSERT_NE(group, nullptr);
  std::vector<std::string> names;
  for (const TCurve* c : group->curves)
    if (c) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Target", "Target, exclude"}));
  EXPECT_GT(group->yMin, -100);
  EXPECT_LT(group->yMax, 100);

  window->optTransferFunction->click();
  names.clear();
  for (const TCurve* c : window->plot.groups[0]->curves)
    if (c) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Target", "Target, exclude", "Summed"}));
}

// Opening and refreshing from the preset or the design never mark the
// design modified; with the phase constraint off group 2 stays empty in
// every mode. Closing during a fast run stops it and puts FreqStep back.
TEST_F(NetOptWindowTest, RefreshingLeavesTheDesignAndClosingStopsTheRun) {
  design->modified = false;
  presets.current().phase.enable_ = false;
  presets.current().targetZOptPhase = false;
  window.reset();
  MakeWindow();
  window->RefreshControls(true);
  window->SettingsToControls(NetOptWindow::kAllControls);
  for (QRadioButton* mode : {window->optDriverOutput, window->optImpedance, window->optTransferFunction}) {
    mode->click();
    EXPECT_EQ(window->plot.groups[2], nullptr);
  }
  EXPECT_FALSE(design->modified);

  presets.current().fast = true;
  window->startStop->click();
  ASSERT_TRUE(window->IsRunning());
  EXPECT_EQ(GetFreqStep(), 5);
  window->setAttribute(Qt::WA_DeleteOnClose, false);  // the fixture owns it
  window->close();
  EXPECT_FALSE(window->IsRunning());
  EXPECT_FALSE(window->timer->isActive());
  EXPECT_EQ(GetFreqStep(), 1);
}

// The program's frequency step follows a fast run: a pass refreshing the
// plot leaves it; another preset and "Fast iteration" change it.
TEST_F(NetOptWindowTest, TheFrequencyStepFollowsTheRunAndItsPreset) {
  const int fast = presets.currentIndex();
  presets.current().fast = true;
  window->clonePreset->click();
  const int slow = presets.currentIndex();
  ASSERT_NE(slow, fast);
  presets.current().fast = false;
  emit window->presetList->activated(fast);
  window->startStop->click();
  ASSERT_TRUE(window->IsRunning());
  EXPECT_EQ(GetFreqStep(), 5);
  Passes(1);
  EXPECT_EQ(GetFreqStep(), 5);
  emit window->presetList->activated(slow);
  EXPECT_EQ(GetFreqStep(), 1);
  emit window->presetList->activated(fast);
  EXPECT_EQ(GetFreqStep(), 5);
  window->fastIteration->click();
  EXPECT_FALSE(presets.current().fast);
  EXPECT_EQ(GetFreqStep(), 1);
  window->startStop->click();
  EXPECT_FALSE(window->IsRunning());
  EXPECT_EQ(GetFreqStep(), 1);
}

TEST_F(NetOptWindowTest, StepSliderSetsTheStepAndItsCaption) {
  struct Case {
    int position;
    double step;
    const char* caption;
  };
  for (const Case& c : {Case{81, 0.02, "Step 2.0%"}, Case{99, 0.002, "Step 0.2%"}, Case{1, 0.1, "Step 10.0%"}}) {
    window->stepSize->setValue(c.position);
    EXPECT_NEAR(presets.current().stepSize, c.step, 1e-12) << c.position;
    EXPECT_EQ(window->stepGroup->title(), c.caption);
  }
}

TEST_F(NetOptWindowTest, PresetButtons) {
  const int count = presets.count();
  window->clonePreset->click();
  EXPECT_EQ(presets.count(), count + 1);
  EXPECT_EQ(presets.current().nickName, "Clone - lc2");
  EXPECT_EQ(window->presetList->currentText(), "Clone - lc2");
  window->deletePreset->click();
  EXPECT_EQ(presets.count(), count);
  window->newPreset->click();
  EXPECT_EQ(presets.current().nickName, "Preset");
  EXPECT_TRUE(window->optDriverOutput->isChecked());
  // Deleting until one is left: the last one stays.
  for (int k = 0; k < count + 2; ++k) window->deletePreset->click();
  EXPECT_EQ(presets.count(), 1);
  EXPECT_EQ(window->presetList->count(), 1);
}

// Brings the pages holding the widget to the front, as clicks on their tabs:
// a field on a page not shown takes no typed text.
void ShowPageOf(QWidget* widget) {
  for (QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (!stack) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
      tabs->setCurrentWidget(w);
    } else {
      stack->setCurrentWidget(w);
    }
  }
}

TEST_F(NetOptWindowTest, ALowerLimitAboveTheUpperOneMovesBelowIt) {
  NetOptSettings& s = presets.current();
  s.incl.fu = 5000;
  ShowPageOf(window->fLowerInclude);
  window->fLowerInclude->setText("6000");
  window->fLowerInclude->DoExit();
  EXPECT_DOUBLE_EQ(s.incl.fl, 4999);
  EXPECT_EQ(window->fLowerInclude->text(), "4999.0");
  window->fUpperInclude->setText("100");
  window->fUpperInclude->DoExit();
  EXPECT_DOUBLE_EQ(s.incl.fu, 5000);  // kept one above the lower limit
}

// The end-to-end steps with a seeded generator and a fixed number
// of passes: the fit, the plot's Summed curve on Target, and Undo.
TEST_F(NetOptWindowTest, RunStopAndUndoOnOptLc) {
  const double l0 = L1(), c0 = C1();
  ASSERT_NEAR(l0, 1.1704e-3, 1e-7);
  ASSERT_NEAR(c0, 4.9236e-6, 1e-10);
  // The error field shows the design's error before any run.
  const QString before = window->error->text();
  EXPECT_FALSE(before.isEmpty());
  window->startStop->click();
  ASSERT_TRUE(window->IsRunning());
  EXPECT_EQ(window->startStop->text(), "Stop ");
  EXPECT_TRUE(window->startStop->styleSheet().contains("red"));
  EXPECT_TRUE(window->timer->isActive());
  EXPECT_FALSE(window->undo->isEnabled());
  EXPECT_TRUE(design->modified);
  window->stepSize->setValue(81);
  Passes(200);
  window->stepSize->setValue(99);
  Passes(200);
  EXPECT_EQ(window->passes, 400);
  window->startStop->click();
  EXPECT_FALSE(window->IsRunning());
  EXPECT_FALSE(window->timer->isActive());
  EXPECT_EQ(window->startStop->text(), "Start ");
  EXPECT_TRUE(window->undo->isEnabled());

  EXPECT_NEAR(L1(), 0.9003e-3, 0.009e-3);
  EXPECT_NEAR(C1(), 7.034e-6, 0.07e-6);
  EXPECT_LT(window->error->text().toDouble(), before.toDouble());
  // Summed lies on Target over the include range.
  const NetOptObjective& o = window->run()->objective();
  for (int i = 200; i < 900; i += 50) EXPECT_NEAR(o.summed[i], o.targetShown[i], 0.2) << i;

  window->undo->click();
  EXPECT_EQ(L1(), l0);  // bit-identical
  EXPECT_EQ(C1(), c0);
  EXPECT_FALSE(window->undo->isEnabled());  // one level
  EXPECT_EQ(session.currentFilter(), design);
  // Undo brought the design back, and its error with it.
  EXPECT_EQ(window->error->text(), before);
}

// Values held at their limits fill the narrow alarm column: every line is
// shown whole, wrapped onto as many lines as it needs, never cut.
TEST_F(NetOptWindowTest, AlarmsAreShownWhole) {
  Part(*design, "L1")->current().maxVal = L1();
  Part(*design, "L1")->current().minVal = L1();
  Part(*design, "C1")->current().maxVal = C1();
  Part(*design, "C1")->current().minVal = C1();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->startStop->click();
  ASSERT_TRUE(window->IsRunning());
  Passes(8);
  window->startStop->click();
  QListWidget* list = window->alarm;
  ASSERT_GE(list->count(), 2);
  QApplication::processEvents();
  const int width = list->viewport()->width();
  const QFontMetrics metrics(list->font());
  for (int k = 0; k < list->count(); ++k) {
    const QListWidgetItem* item = list->item(k);
    SCOPED_TRACE(item->text().toStdString());
    EXPECT_TRUE(item->text().endsWith("limit"));
    const QRect shown = list->visualItemRect(item);
    EXPECT_LE(shown.width(), width);
    const QRect needed = metrics.boundingRect(QRect(0, 0, width - 8, 1000), Qt::TextWordWrap, item->text());
    EXPECT_GE(shown.height(), needed.height());
    EXPECT_EQ(item->toolTip(), item->text());
  }
}

// Start with nothing marked for the optimizer runs nothing and says why in
// a line of the window under the buttons, whole, until a Start runs.
TEST_F(NetOptWindowTest, StartWithNothingMarkedSaysSo) {
  for (TComponentBase* c : design->components.list(CL_ALL)) c->optM = false;
  design->modified = false;
  window->show();
  EXPECT_FALSE(window->startNote->isVisible());
  const int statusHeight = window->statusBar->height();
  const int height = window->height();
  QTest::mouseClick(window->startStop, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->IsRunning());
  EXPECT_FALSE(design->modified);
  const QString said = "Nothing to optimize: mark parts in the list (>>>) or \"Optimize\" in their dialogs";
  QLabel* note = window->startNote;
  ASSERT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), said);
  // Inside the window, under the buttons, every line of it shown.
  EXPECT_EQ(note->window(), window.get());
  EXPECT_TRUE(window->rect().contains(QRect(note->mapTo(window.get(), QPoint(0, 0)), note->size())));
  EXPECT_GE(note->mapTo(window.get(), QPoint(0, 0)).y(),
            window->undo->mapTo(window.get(), QPoint(0, window->undo->height())).y());
  EXPECT_GE(note->height(), note->heightForWidth(note->width()));
  EXPECT_TRUE(ctx.script().shown.empty());
  // The window grew by the line: the status bar below keeps its room.
  EXPECT_GT(window->height(), height);
  EXPECT_EQ(window->statusBar->height(), statusHeight);

  Part(*design, "L1")->optM = true;
  QTest::mouseClick(window->startStop, Qt::LeftButton);
  EXPECT_TRUE(window->IsRunning());
  EXPECT_FALSE(note->isVisible());
  EXPECT_EQ(window->height(), height);
  QTest::mouseClick(window->startStop, Qt::LeftButton);
}

TEST_F(NetOptWindowTest, TheTickStopsTheRunInEditMode) {
  window->startStop->click();
  ASSERT_TRUE(window->IsRunning());
  design->editMode = true;
  Passes(1);
  EXPECT_FALSE(window->IsRunning());
  EXPECT_EQ(window->startStop->text(), "Start ");
  EXPECT_FALSE(window->timer->isActive());
  EXPECT_FALSE(window->undo->isEnabled());
}

// The temp directory is a regular file: no undo copy can be made.
class NetOptWindowNoTempTest : public NetOptWindowTest {
 protected:
  NetOptWindowNoTempTest() : NetOptWindowTest(AppPaths("/nonexistent-res", "/nonexistent-user", BlockedTemp())) {}
  static std::string BlockedTemp() {
    const std::string file = MakeTestDir("netopt_notemp") + "/not-a-directory";
    std::ofstream(file) << "x";
    return file;
  }
};

TEST_F(NetOptWindowNoTempTest, StartAsksAndYesRunsWithoutUndo) {
  ctx.script().queue(Prompter::Answer::No);
  window->startStop->click();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Optimizer start");
  EXPECT_TRUE(ctx.script().shown[0].text.rfind("The undo copy could not be written:\n", 0) == 0);
  EXPECT_TRUE(ctx.script().shown[0].text.find("\nStart without undo?") != std::string::npos);
  EXPECT_FALSE(window->IsRunning());

  ctx.script().queue(Prompter::Answer::Yes);
  window->startStop->click();
  ASSERT_TRUE(window->IsRunning());
  Passes(3);
  window->startStop->click();
  EXPECT_FALSE(window->IsRunning());
  EXPECT_FALSE(window->undo->isEnabled());
}

}  // namespace

namespace {

// The target and phase Browse buttons refuse a file the curve check refuses
// and say why in one line, as the driver editors' Browse buttons do; the
// file in use stays. A good file is taken and switches its use on.
TEST_F(NetOptWindowTest, BrowseRefusesAFileThatHoldsNoCurveAndSaysWhy) {
  const std::string dir = TestOutputDir();
  const auto write = [&dir](const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  const std::string falling = write("falling.frd", "20000 78 0\n1000 90 0\n20 80 0\n");
  const std::string good = write("flat.frd", "10 90 0\n30000 90 0\n");
  QString answer;
  window->askOpenPath = [&answer](const QString&) { return answer; };
  const struct {
    const char* what;
    QPushButton* button;
    std::string& fileName;
  } ways[] = {
      {"target", window->targetBrowse, presets.current().targetFileName},
      {"phase target", window->phTargetBrowse, presets.current().phase.fileName},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ctx.script().shown.clear();
    const std::string before = way.fileName;
    answer = QString::fromStdString(falling);
    QTest::mouseClick(way.button, Qt::LeftButton);
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_EQ(ctx.script().shown[0].caption, "Measured curve file");
    EXPECT_NE(ctx.script().shown[0].text.find(falling), std::string::npos) << ctx.script().shown[0].text;
    EXPECT_NE(ctx.script().shown[0].text.find("line 2: the frequency does not rise"), std::string::npos);
    EXPECT_EQ(way.fileName, before);
    answer = QString::fromStdString(good);
    QTest::mouseClick(way.button, Qt::LeftButton);
    EXPECT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_EQ(way.fileName, good);
  }
}

}  // namespace

// The transfer-function block's dialog: opening, the layout by kind, the
// bound values, the grid and the FIR export.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/components/component_base.h"
#include "core/curves/curve_check.h"
#include "core/curves/data.h"
#include "core/document/program_values.h"
// clang-format off
#include "../core/dialogs/dialog_fixture.h"
// clang-format on
#include "core/document/atomic_file.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "core/window_placement.h"
#include "dsp/gs_block.h"
#include "dsp/gs_config.h"
#include "core/param_grid.h"
#include "gs_config_fixture.h"
#include "gs_gui_fixture.h"

namespace {

// Drives the transfer-function dialog through its own widgets and checks that the widgets, the
// block's data and the design's change reports agree. A test opens the dialog with the fixture's
// Open, which can write a kind into the block first, then acts through Choose, Type, Enter or a
// click and reads the block back directly. Two signals of change are kept apart: design->modified
// and the codes collected in ctx.posted, since an action may set one without the other. File
// dialogs are replaced through SetFileChoosers by lambdas that capture locals of the test by
// reference, so the fixture's TearDown resets them before they can be called again.
class gui_gsconfig : public GsConfigFixture {};

// The save is taken before the click that opens the dialog, so a value altered while the widgets
// are filled shows up in the text comparison even if the modified flag stays clear.
TEST_F(gui_gsconfig, OpensWithoutChangingTheDesign) {
  const std::string before = Saved();
  TGsConfig* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Analog/digital transfer function");
  EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
  // The block points at its dialog only while that dialog is open; after closing, the pointer must
  // be null again or the block would notify a dialog that is gone.
  EXPECT_EQ(block->notifyTarget, d);
  EXPECT_EQ(d->gsType->count(), 13);
  EXPECT_EQ(d->gsType->currentText(), "LP filter");
  EXPECT_EQ(d->nickName->text(), "TF 1");
  EXPECT_TRUE(d->groupA->isVisible() && d->groupC->isVisible() && d->wizardBtn->isVisible());
  EXPECT_FALSE(d->groupG->isVisible() || d->groupD->isVisible() || d->groupB->isVisible());
  // Row 1 of the grid's value column shows fc[0] of the low-pass; the arrow-key and refresh tests
  // rely on the same cell.
  EXPECT_EQ(d->grid->item(1, 1)->text(), "1000.0");
  EXPECT_EQ(d->nLpHp->currentText(), "3");
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_EQ(Saved(), before);
  Picture(d, "lp");
  d->close();
  Settle();
  EXPECT_EQ(block->notifyTarget, nullptr);
  EXPECT_EQ(ComponentUi().active(), nullptr);
}

// One block is reused for the whole table. Open writes the kind straight into its data, past the
// dialog, which is why the design must still be unmodified at the end.
TEST_F(gui_gsconfig, EveryKindShowsItsGroups) {
  struct Case {
    int kind;
    std::vector<const char*> shown;
  };
  // Kinds 0 and 1 are left out because they show the wizard button, which the loop expects to be
  // hidden.
  const std::vector<Case> cases = {
      {2, {"A", "C"}},      {6, {"A", "C"}},           {7, {"B", "D"}},
      {8, {"B", "D"}},      {9, {"E"}},                {10, {"A", "B", "C"}},
      {11, {"A", "B", "C", "F"}}, {12, {"B", "G"}},
  };
  for (const Case& c : cases) {
    TGsConfig* d = Open(c.kind);
    ASSERT_NE(d, nullptr);
    const std::pair<const char*, QGroupBox*> groups[] = {{"A", d->groupA}, {"B", d->groupB}, {"C", d->groupC},
                                                         {"D", d->groupD}, {"E", d->groupE}, {"F", d->groupF},
                                                         {"G", d->groupG}};
    // All seven groups are compared, not just the wanted ones, so a group left visible by mistake
    // fails as well as a missing one.
    for (const auto& [name, group] : groups) {
      const char* wanted = name;  // Clang 14 cannot capture a structured binding
      const bool want = std::find_if(c.shown.begin(), c.shown.end(),
                                     [&](const char* s) { return std::string(s) == wanted; }) != c.shown.end();
      EXPECT_EQ(group->isVisible(), want) << "kind " << c.kind << " group " << name;
    }
    EXPECT_FALSE(d->wizardBtn->isVisible());
    Picture(d, "kind" + std::to_string(c.kind));
    // The dialog has to be closed before the next round, because Open lays out the new kind by
    // opening the dialog with a fresh click.
    d->close();
    Settle();
  }
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

// Whatever kind it is switched to, the dialog stays as wide as its caption
// ("Analog/digita...nsfer function" was cut for the narrow layouts) and
// stays where it opened.
TEST_F(gui_gsconfig, EveryKindKeepsTheCaptionWholeAndTheDialogInPlace) {
  TGsConfig* d = Open();
  ASSERT_NE(d, nullptr);
  Settle();
  // The position is read only after Settle, so that a move still pending from opening is not
  // mistaken for one caused by switching kinds.
  const QPoint place = d->pos();
  for (int index = 0; index < d->gsType->count(); ++index) {
    SCOPED_TRACE(d->gsType->itemText(index).toStdString());
    // Switches the kind inside the open dialog. Choose emits activated itself, because
    // setCurrentIndex alone does not emit that signal.
    Choose(index, d->gsType);
    Settle();
    EXPECT_GE(d->width(), CaptionWidth(*d));
    EXPECT_EQ(d->pos(), place);
  }
  d->close();
  Settle();
}

TEST_F(gui_gsconfig, PoleZeroGridHasTwoColumns) {
  TGsConfig* d = Open(10);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->grid->textColumns(), 2);
  EXPECT_EQ(d->grid->rowCount(), 17);
  EXPECT_EQ(d->foPre->text(), "fs");
  EXPECT_EQ(d->fo->text(), "44100.00");
}

// The analog direct form's fo is a frequency scale in rad/s (s / fo), the
// digital kinds' fs a rate in Hz; group and unit say which.
TEST_F(gui_gsconfig, FoIsAScaleInRadPerSecondRatesAreInHz) {
  TGsConfig* d = Open();
  ASSERT_NE(d, nullptr);
  struct Case {
    int kind;
    const char* title;
    const char* label;
    const char* unit;
  };
  // Kind 7 comes again at the end so that title, label and unit must also change back from the
  // sample-rate wording, not only away from the frequency scale.
  for (const Case& c : {Case{7, "Frequency scale", "fo", "rad/s"}, Case{8, "Sample rate", "fs", "Hz"},
                        Case{11, "Sample rate", "fs", "Hz"}, Case{7, "Frequency scale", "fo", "rad/s"}}) {
    Choose(c.kind, d->gsType);
    EXPECT_EQ(d->groupB->title(), c.title) << c.kind;
    EXPECT_EQ(d->foPre->text(), c.label) << c.kind;
    EXPECT_EQ(d->foUnit->text(), c.unit) << c.kind;
    EXPECT_TRUE(d->foUnit->isVisible()) << c.kind;
  }
  Picture(d, "ba_analog");
}

// The two "Optimize" boxes stand beside what they optimise: the common
// factor's on the multiplier's row, the block's own on a row of its own.
TEST_F(gui_gsconfig, TheTwoOptimizeBoxesStandBesideTheirValues) {
  TGsConfig* d = Open(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->optFcMult->text(), "Optimize");
  EXPECT_EQ(d->opt->text(), "Optimize");
  // geometry() is relative to the parent widget, so these comparisons mean something only while
  // the three controls share one parent. Same row means the vertical centres lie less than one
  // multiplier height apart; the block's own box must start at or below the multiplier's last
  // pixel row.
  const QRect multiplier = d->fcMult->geometry();
  EXPECT_LT(std::abs(d->optFcMult->geometry().center().y() - multiplier.center().y()), multiplier.height());
  EXPECT_GT(d->optFcMult->geometry().left(), multiplier.right());
  EXPECT_GE(d->opt->geometry().top(), multiplier.bottom());
  Picture(d, "optimize_boxes");
}

TEST_F(gui_gsconfig, ImportedCurveWithoutFileShowsDashes) {
  // A wildcard pattern in fName stands for no chosen file, so the dialog must show dashes instead
  // of the pattern. It is set before Open because the label is read right after the dialog opens.
  block->tFuncImported.data[0].curve->fName = "*.txt";
  TGsConfig* d = Open(9);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->targetFileName->text(), "---");
}

TEST_F(gui_gsconfig, UnlistedWordLengthShowsInf) {
  // 8 bits has no entry in the word-length list, so the box falls back to "Inf". Choosing the
  // entry at index 1 then stores 16 in the block, marks the design and posts a single code.
  block->biQuadD.data[0].nBits = 8;
  TGsConfig* d = Open(11);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->biQuadNbits->currentText(), "Inf");
  EXPECT_TRUE(d->biQuadCoeff->toPlainText().startsWith("g  = "));
  Choose(1, d->biQuadNbits);
  EXPECT_EQ(block->biQuadD.data[0].nBits, 16);
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
}

TEST_F(gui_gsconfig, FirOrderIsForcedOdd) {
  TGsConfig* d = Open(12);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->groupC->isVisible());
  // An even order is raised to the next odd one, 100 to 101, in the block and in the edit field
  // alike; 33 is already odd and stays.
  Type(d->firN, "100");
  Enter(d->firN);
  EXPECT_EQ(block->fir.N, 101);
  EXPECT_EQ(d->firN->text(), "101");
  Type(d->firN, "33");
  Enter(d->firN);
  EXPECT_EQ(block->fir.N, 33);
  EXPECT_TRUE(design->modified);
  EXPECT_FALSE(ctx.posted.empty());
}

TEST_F(gui_gsconfig, FcMultiplierRescalesOnlyWhileUsed) {
  TGsConfig* d = Open();
  ASSERT_NE(d, nullptr);
  LpHp::TCData& r = block->lpHp.data[0];
  // fc[0] is set apart from fc[1] to show that rescaling keeps their ratio. Going from a
  // multiplier of 1000 to 2000 doubles both: 1500 becomes 3000 and 1000 becomes 2000.
  r.fc[0].val = 1500;
  d->useFcMult->click();
  EXPECT_TRUE(r.useFcMult);
  EXPECT_TRUE(d->optFcMult->isEnabled());
  Type(d->fcMult, "2000");
  Enter(d->fcMult);
  EXPECT_EQ(r.fcMult, 2000);
  EXPECT_EQ(r.fc[0].val, 3000);
  EXPECT_EQ(r.fc[1].val, 2000);
  // With the multiplier switched off, 500 is still stored but no fc follows it; a rescale by
  // 500/2000 would have brought fc[0] down to 750.
  d->useFcMult->click();
  Type(d->fcMult, "500");
  Enter(d->fcMult);
  EXPECT_EQ(r.fcMult, 500);
  EXPECT_EQ(r.fc[0].val, 3000);
}

TEST_F(gui_gsconfig, ChoosingAKindLaysOutAndComputes) {
  TGsConfig* d = Open();
  ASSERT_NE(d, nullptr);
  Choose(12, d->gsType);
  EXPECT_EQ(block->data[0].gsType, 12);
  EXPECT_TRUE(d->groupG->isVisible());
  EXPECT_FALSE(d->groupC->isVisible());
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  Choose(10, d->gsType);
  EXPECT_EQ(d->grid->textColumns(), 2);
  Picture(d, "pole_zero");
}

// Each notification of the dialog computes the block at most once and
// posts its one code.
TEST_F(gui_gsconfig, EachNotificationComputesAtMostOnce) {
  TGsConfig* d = Open();
  ASSERT_NE(d, nullptr);
  struct Action {
    const char* name;
    std::function<void()> run;
  };
  // The actions run in this order on one dialog and build on each other: the multiplier is in use
  // before it is edited, and kind 12 must be chosen before firN, whose group shows only for that
  // kind.
  const std::vector<Action> actions = {
      {"order", [&] { Choose(3, d->nLpHp); }},
      {"useFcMult", [&] { d->useFcMult->click(); }},
      {"fcMult", [&] {
         Type(d->fcMult, "2000");
         Enter(d->fcMult);
       }},
      {"bypass", [&] { d->bypass->click(); }},
      {"kind", [&] { Choose(12, d->gsType); }},
      {"firN", [&] {
         Type(d->firN, "100");
         Enter(d->firN);
       }},
  };
  for (const Action& a : actions) {
    // The run count is taken and the posted codes are cleared before each action, so each is
    // judged alone. A compute count of zero also passes, but exactly one code must be posted.
    const int before = block->computeRuns;
    ctx.posted.clear();
    a.run();
    Settle();
    EXPECT_LE(block->computeRuns - before, 1) << a.name;
    EXPECT_EQ(ctx.posted, std::vector<int>{27}) << a.name;
  }
}

TEST_F(gui_gsconfig, ArrowKeyStepsWithoutPosting) {
  TGsConfig* d = Open();
  ASSERT_NE(d, nullptr);
  d->grid->setFocus();
  // The key acts on the current cell, so row 1 of the value column is selected first. One Left
  // step takes fc[0] from 1000 to 900 and marks the design, yet posts no code.
  d->grid->setCurrentCell(1, ParamGrid::kValueColumn);
  QTest::keyClick(d->grid, Qt::Key_Left);
  EXPECT_DOUBLE_EQ(block->lpHp.data[0].fc[0].val, 900);
  EXPECT_EQ(d->grid->item(1, 1)->text(), "900.0");
  EXPECT_TRUE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(gui_gsconfig, CoefficientMemosCommitOnLeaving) {
  TGsConfig* d = Open(7);
  ASSERT_NE(d, nullptr);
  // The memo needs the focus first, since only a widget that has it can lose it. Moving to the
  // other memo is what commits the text, stored unchanged with its line break.
  d->bCoeffs->setFocus();
  d->bCoeffs->setPlainText("1 2\n3");
  d->aCoeffs->setFocus();
  Settle();
  EXPECT_EQ(block->baMatlab.data[0].bCoeffsS, "1 2\n3");
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
}

TEST_F(gui_gsconfig, FirExportWritesTheTapsOrWarns) {
  const std::string dir = MakeTestDir("export");
  TGsConfig* d = Open(12);
  ASSERT_NE(d, nullptr);
  std::string asked;
  // The first chooser answers the export, the second one Browse; the export passes its suggested
  // start to the chooser, which must not be empty.
  TGsConfig::SetFileChoosers(
      [&](const std::string& start) -> std::optional<std::string> {
        asked = start;
        return dir + "/taps.txt";
      },
      nullptr);
  d->firExportBtn->click();
  std::ifstream in(dir + "/taps.txt");
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  // The file holds one tap per line, and a new block's FIR has 513 of them.
  EXPECT_EQ(lines, 513);
  EXPECT_FALSE(asked.empty());
  // Makes the rename step of the atomic write fail, so the second export must warn and name the
  // file. Finding exactly one message also proves that the first, successful export showed none.
  SetAtomicStepFailureForTesting(AtomicWriteStep::Rename);
  d->firExportBtn->click();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_NE(ctx.script().shown[0].text.find("taps.txt"), std::string::npos);
  EXPECT_EQ(ctx.script().shown[0].caption, "Analog/digital transfer function");
}

// The transfer-function file's Browse refuses a file that holds no curve as
// every curve Browse does: named with its reason, the file in use stays and
// nothing is marked or posted.
TEST_F(gui_gsconfig, TransferFunctionBrowseRefusesAFileWithoutACurve) {
  const std::string dir = MakeTestDir("tfunc_browse");
  const std::string good = dir + "/flat.txt", bad = dir + "/notes.frd";
  // The temporary streams are destroyed at the end of their statements, which flushes and closes
  // both files before the dialog reads them.
  std::ofstream(good) << "10 6 0\n30000 6 0\n";
  std::ofstream(bad) << "These are notes, not a curve.\n";
  TGsConfig* d = Open(9);
  ASSERT_NE(d, nullptr);
  std::string answer = good;
  // answer is captured by reference, so the same chooser returns the good file for the first click
  // and the bad one for the second.
  TGsConfig::SetFileChoosers(nullptr, [&](const std::string&) { return std::optional<std::string>(answer); });
  d->targetBrowse->click();
  TData& curve = *block->tFuncImported.data[0].curve;
  EXPECT_TRUE(ctx.script().shown.empty());
  ASSERT_EQ(curve.fName, good);
  // The file is flat at 6 dB, which is 10^(6/20), about 1.995. The first grid point, 20 Hz, lies
  // inside the file's range of 10 to 30000 Hz.
  EXPECT_NEAR(std::abs(block->response[0]), std::pow(10.0, 0.3), 1e-9);  // 6 dB
  answer = bad;
  // Cleared after the good file, so the final checks see only what the refused file did.
  design->modified = false;
  ctx.posted.clear();
  d->targetBrowse->click();
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, kCurveFileCaption);
  EXPECT_NE(ctx.script().shown[0].text.find("\"" + bad + "\" holds no curve data"), std::string::npos)
      << ctx.script().shown[0].text;
  EXPECT_EQ(curve.fName, good);
  EXPECT_EQ(d->targetFileName->text().toStdString().find("notes.frd"), std::string::npos);
  EXPECT_NEAR(std::abs(block->response[0]), std::pow(10.0, 0.3), 1e-9);  // 6 dB
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

// The optimizer's refresh shows new values and changes nothing.
TEST_F(gui_gsconfig, RefreshShowsValuesWithoutMarking) {
  TGsConfig* d = Open();
  ASSERT_NE(d, nullptr);
  // Written past the dialog, so the grid can show 1234.0 only if the posted refresh reads the
  // block again.
  block->lpHp.data[0].fc[0].val = 1234;
  ComponentUi().postToActive(UPD_DIALOG_VALUES);
  Settle();
  EXPECT_EQ(d->grid->item(1, 1)->text(), "1234.0");
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_FALSE(design->modified);
}

// Cancel writes nothing and says nothing; a bypassed block exports the
// design of the shown settings.
TEST_F(gui_gsconfig, FirExportCancelAndBypassed) {
  const std::string dir = MakeTestDir("export");
  TGsConfig* d = Open(12);
  ASSERT_NE(d, nullptr);
  // An empty optional stands for Cancel. The empty directory afterwards shows that not even a
  // temporary file was left there.
  std::optional<std::string> answer;
  TGsConfig::SetFileChoosers([&](const std::string&) { return answer; }, nullptr);
  d->firExportBtn->click();
  EXPECT_TRUE(ctx.script().shown.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir));

  d->bypass->click();
  Type(d->firN, "101");
  Enter(d->firN);
  answer = dir + "/taps101.txt";
  // Counted after the bypass click and the order edit, which may post codes of their own, so the
  // comparison covers the export alone.
  const std::size_t posted = ctx.posted.size();
  d->firExportBtn->click();
  EXPECT_EQ(ctx.posted.size(), posted);
  std::ifstream in(*answer);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 101);
}

// The export writes the taps the last design left when the FIR settings
// are unchanged: no new design, so no new FFT. A changed order designs once.
TEST_F(gui_gsconfig, FirExportOfUnchangedSettingsRunsNoNewFft) {
  const std::string dir = MakeTestDir("export_cached");
  TGsConfig* d = Open(12);
  ASSERT_NE(d, nullptr);
  // Makes sure the taps are designed before the count is taken, so that both exports below have a
  // result to reuse.
  ASSERT_TRUE(block->fir.DesignTaps());
  const int designs = block->fir.designCount;
  ASSERT_GE(designs, 1);
  int exportNumber = 0;
  TGsConfig::SetFileChoosers(
      [&](const std::string&) -> std::optional<std::string> {
        // Each export gets its own numbered file: the two unchanged ones write taps1 and taps2,
        // and the one after the order edit writes taps3.
        return dir + "/taps" + std::to_string(++exportNumber) + ".txt";
      },
      nullptr);
  d->firExportBtn->click();
  d->firExportBtn->click();
  EXPECT_EQ(block->fir.designCount, designs);
  EXPECT_TRUE(std::filesystem::exists(dir + "/taps2.txt"));

  Type(d->firN, "101");
  Enter(d->firN);
  const int afterEdit = block->fir.designCount;
  EXPECT_LE(afterEdit, designs + 1);  // the edit's compute designs at most once
  d->firExportBtn->click();
  // The new order costs one design in total, made either by the edit or by the export. From a
  // count of 1, an edit that designs gives 2 and the export adds none; an edit that does not
  // leaves 1 and the export brings it to 2.
  EXPECT_EQ(block->fir.designCount, std::max(afterEdit, designs + 1));
  std::ifstream in(dir + "/taps3.txt");
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 101);
}

}  // namespace

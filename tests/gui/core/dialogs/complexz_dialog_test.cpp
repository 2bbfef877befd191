/*
 * Drives the complex impedance dialog through key presses and mouse clicks and checks its fields
 * and curves, the part's stored values and the update codes left in ctx.posted. A test prepares a
 * part with FilePart, opens its dialog with Open and then acts on it. Tests that browse, or that
 * must prove nobody browses, install a file chooser through TComplexZd's static setter, so no real
 * file window is needed. The curve file holds one row, which makes the expected curves flat and
 * easy to state for any frequency grid.
 */
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/dialogs/complex_zd.h"
#include "core/components/passive_component.h"
#include "core/curves/curve_check.h"
#include "core/document/program_values.h"
#include "core/document/update_codes.h"
#include "dialog_fixture.h"

namespace {

class gui_dlg_complexz : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    dir = MakeTestDir("gui_dlg_complexz");
    curveFile = dir + "/zfile.txt";
    // With a single row the curve is the same at every frequency: magnitude 6 and phase 30, the
    // numbers the tests pass to ExpectFlatCurves.
    std::ofstream(curveFile) << "1000 6 30\r\n";
  }
  void TearDown() override {
    // The chooser is static and outlives the test, while the installed lambdas capture the fixture
    // or a test's locals; leaving one in place would let a later test call into dead objects.
    TComplexZd::ResetFileChooser();
    DialogFixture::TearDown();
  }
  // A file part reading the given file (which may be missing).
  TPassiveComponent* FilePart(const std::string& name) {
    auto* z = Add<TPassiveComponent>(CT_COMPLEXZ);
    z->current().file->fName = name;
    z->ReloadData();
    // Cleared after the part is added and loaded, so whatever a test finds here was caused by the
    // dialog.
    design->modified = false;
    ctx.posted.clear();
    return z;
  }
  // Returns null when no dialog is active or the active one is of another kind. A failed Edit is
  // reported but does not stop the test.
  TComplexZd* Open(TPassiveComponent* part) {
    const QPoint p = Inside(*part);
    EXPECT_TRUE(part->Edit(p.x(), p.y()));
    return qobject_cast<TComplexZd*>(ComponentUi().active());
  }
  // The magnitude tolerance is relative (6e-12 for a magnitude of 6), the phase tolerance absolute
  // because the expected phase can be 0. A failing ASSERT here leaves only this helper; the
  // calling test goes on.
  static void ExpectFlatCurves(const TComplexZd& d, double mag, double phaseDeg) {
    const int n = GetFreqPointCount();
    // An empty grid would skip the loop and pass without checking anything.
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
      ASSERT_NEAR(d.magnitude()[i], mag, mag * 1e-12) << i;
      ASSERT_NEAR(d.phase()[i], phaseDeg, 1e-9) << i;
    }
  }

  std::string dir, curveFile;
  int chooserCalls = 0;
};

TEST_F(gui_dlg_complexz, OpeningShowsFileAndCurveAndChangesNothing) {
  auto* z = FilePart(curveFile);
  auto* d = Open(z);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Complex impedance");
  EXPECT_TRUE(d->windowFlags() & Qt::Tool);
  EXPECT_FALSE(d->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(d->impFilename->isReadOnly());
  // The comparison runs this way round because the field may show only the end of a long path.
  EXPECT_TRUE(QString::fromStdString(curveFile).endsWith(d->impFilename->text()));
  EXPECT_TRUE(d->impFilename->text().endsWith("zfile.txt"));
  EXPECT_EQ(d->scImp->text(), "1.0");
  EXPECT_FALSE(d->impBrowse->autoDefault());
  ExpectFlatCurves(*d, 6, 30);
  EXPECT_EQ(d->plot().groups[1]->yMin, -90);
  EXPECT_EQ(d->plot().groups[1]->yMax, 90);
  EXPECT_EQ(d->plot().groups[0]->unit, "Ohm");
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
  Grab(d, "dlg_complexz");
}

TEST_F(gui_dlg_complexz, LongFileNameShowsItsLast70Characters) {
  // The 80-letter directory and the 10 characters of "/zfile.txt" already make 90, so the name
  // exceeds 70 however short dir is. The field then shows 60 d's followed by "/zfile.txt".
  const std::string deep = dir + "/" + std::string(80, 'd');
  QDir().mkpath(QString::fromStdString(deep));
  const std::string name = deep + "/zfile.txt";
  std::ofstream(name) << "1000 6 30\n";
  auto* d = Open(FilePart(name));
  EXPECT_EQ(d->impFilename->text().toStdString(), name.substr(name.size() - 70));
}

TEST_F(gui_dlg_complexz, ScalingRedrawsAndPosts25WithoutAskingForAFile) {
  // Counts calls, so a rescale that went through the browse path would show up in chooserCalls.
  TComplexZd::SetFileChooser([this](const std::string&) {
    ++chooserCalls;
    return std::nullopt;
  });
  auto* z = FilePart(curveFile);
  auto* d = Open(z);
  Type(d->scImp, "2");
  Enter(d->scImp);
  EXPECT_EQ(z->current().file->scale, 2);
  // The scale multiplies the magnitude, 6 * 2 = 12, and leaves the phase at 30.
  ExpectFlatCurves(*d, 12, 30);
  EXPECT_TRUE(design->modified);
  // The whole list is compared, so a second post of the same code would fail too.
  EXPECT_EQ(ctx.posted, std::vector<int>{25});
  EXPECT_EQ(chooserCalls, 0);
  // Outside 1e-4..10 is refused.
  Type(d->scImp, "11");
  Enter(d->scImp);
  // 11 lies above the upper limit of 10, so the 2 entered before stays.
  EXPECT_EQ(z->current().file->scale, 2);
}

TEST_F(gui_dlg_complexz, NicknamePostsRedraw) {
  auto* z = FilePart(curveFile);
  auto* d = Open(z);
  QTest::keyClicks(d->nickName, "Zx");
  EXPECT_TRUE(design->modified);
  // One post for each of the two typed letters: the nickname takes effect per keystroke, without
  // Enter.
  EXPECT_EQ(ctx.posted, (std::vector<int>{3, 3}));
}

TEST_F(gui_dlg_complexz, BrowseCancelChangesNothing) {
  auto* z = FilePart("");
  auto* d = Open(z);
  // A marker the chooser must overwrite, so the check below tells an argument really passed from a
  // variable never touched.
  std::string start = "?";
  TComplexZd::SetFileChooser([&](const std::string& s) {
    start = s;
    ++chooserCalls;
    return std::nullopt;
  });
  QTest::mouseClick(d->impBrowse, Qt::LeftButton);
  EXPECT_EQ(chooserCalls, 1);
  EXPECT_EQ(start, "");
  EXPECT_EQ(z->current().file->fName, "");
  EXPECT_EQ(d->impFilename->text(), "Not in use");
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(gui_dlg_complexz, BrowseLoadsTheChosenCurve) {
  auto* z = FilePart("");
  auto* d = Open(z);
  // Flat at 1 and 0 before browsing, so the 6 and 30 checked later must come from the chosen file.
  ExpectFlatCurves(*d, 1, 0);
  TComplexZd::SetFileChooser([this](const std::string&) { return std::optional(curveFile); });
  QTest::mouseClick(d->impBrowse, Qt::LeftButton);
  EXPECT_EQ(z->current().file->fName, curveFile);
  EXPECT_TRUE(d->impFilename->text().endsWith("zfile.txt"));
  ExpectFlatCurves(*d, 6, 30);
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(ctx.posted, std::vector<int>{24});
}

// An impedance file that holds no usable curve is named with its first
// offending line.
TEST_F(gui_dlg_complexz, BrowsedCurveThatIsNotReadIsNamed) {
  auto* z = FilePart("");
  auto* d = Open(z);
  const std::string falling = dir + "/falling.zma";
  std::ofstream(falling) << "20000 6 0\n100 8 0\n";
  TComplexZd::SetFileChooser([&](const std::string&) { return std::optional(falling); });
  QTest::mouseClick(d->impBrowse, Qt::LeftButton);
  // Stops the test here when nothing was shown, since the next checks index the first message.
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, kCurveFileCaption);
  EXPECT_NE(ctx.script().shown[0].text.find("\"" + falling + "\", line 2"), std::string::npos);
  EXPECT_EQ(d->impFilename->text(), "Not in use");
}

TEST_F(gui_dlg_complexz, MissingFileIsNotInUseAndFlatAtScale) {
  auto* z = FilePart(dir + "/nothere.txt");
  // With no curve to scale, the expected magnitude is the scale itself, 1 * 3 = 3, at phase 0.
  z->current().file->scale = 3;
  auto* d = Open(z);
  EXPECT_EQ(d->impFilename->text(), "Not in use");
  ExpectFlatCurves(*d, 3, 0);
  EXPECT_TRUE(ctx.posted.empty());
}

TEST_F(gui_dlg_complexz, OneDialogAtATimeAndClosingClearsActive) {
  auto* z = FilePart(curveFile);
  auto* d = Open(z);
  ASSERT_NE(d, nullptr);
  const QPoint p = Inside(*z);
  EXPECT_TRUE(z->Click(p.x(), p.y()));
  Settle();
  EXPECT_EQ(VisibleDialogs(), 1);
  // Asked for again instead of using d, because the click may have replaced the first dialog.
  auto* again = ComponentUi().active();
  ASSERT_NE(again, nullptr);
  again->close();
  Settle();
  EXPECT_EQ(ComponentUi().active(), nullptr);
}

// Opening and the optimizer's refresh only show: the part saves the same
// bytes, nothing is marked or posted, and a changed scale is shown again.
TEST_F(gui_dlg_complexz, RefreshOnlyShows) {
  auto* z = FilePart(curveFile);
  z->current().file->scale = 0.3;
  std::ostringstream before;
  z->Save(before);
  auto* d = Open(z);
  // The refresh is posted, not run at once; Settle has to process events before its effect, or
  // lack of one, can be checked.
  ComponentUi().postToActive(UPD_DIALOG_VALUES);
  Settle();
  std::ostringstream after;
  z->Save(after);
  EXPECT_EQ(after.str(), before.str());
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());

  // Written straight into the model, as a change from outside the dialog would be; the refresh
  // must show 6 * 2 = 12 without marking the design.
  z->current().file->scale = 2;
  ComponentUi().postToActive(UPD_DIALOG_VALUES);
  Settle();
  EXPECT_EQ(d->scImp->text(), "2.0");
  ExpectFlatCurves(*d, 12, 30);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

}  // namespace

// The Bl(x) & Cms(x) table editor, opened from the T/S driver editor.
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "lsdlg_fixture.h"
#include "core/components/component_types.h"
#include "core/ticheckbox.h"
#include "loudspeaker/blcms_edit.h"
#include "loudspeaker/ts_driver_component.h"
#include "loudspeaker/ts_driver_edit.h"
#include "loudspeaker/ts_nonlin.h"

namespace {

using S = TTSSpeaker;

class lsdlg_blcms : public LsDialogFixture {
 protected:
  void SetUp() override {
    LsDialogFixture::SetUp();
    // The runner opens the table editor and returns at once; a blocking run would hold the button
    // click until someone closed the window.
    TBlCmsEdit::SetRunner([](TBlCmsEdit& e) { e.open(); });
    driver = Add<TTSDriverComponent>(CT_TSDRIVER);
    driver->unit().P(S::kBl).val = 5;
    driver->unit().P(S::kCms).val = 0.001;
    nonLin().ImportBl({"-2 4.5", "2 5"});
    nonLin().ImportCms({"-2 0.5", "1 1"});
    // Filling the tables may mark the unit modified; cleared here so that the flag tells only what
    // a test does.
    driver->unit().modified = false;
  }
  void TearDown() override {
    // The runner is static and would otherwise carry over into later tests.
    TBlCmsEdit::SetRunner(nullptr);
    LsDialogFixture::TearDown();
  }
  TTSNonLinModel& nonLin() { return *driver->unit().nonLin; }
  // Opens the driver editor first, since the tables are reached through its button, and keeps it
  // in editor for the tests. Gives null if the driver editor did not open.
  TBlCmsEdit* OpenTables() {
    editor = LsDialogFixture::Open<TTSDriverEdit>(*driver);
    if (!editor) return nullptr;
    editor->editBlCmsBtn->click();
    Settle();
    return editor->blCmsEditor();
  }
  TTSDriverComponent* driver = nullptr;
  TTSDriverEdit* editor = nullptr;
};

TEST_F(lsdlg_blcms, ShowsTheTablesUnderTheirFlags) {
  // A value unlike Bl (5), so the check below can tell that opening copied Bl over it.
  nonLin().refBl = 1;
  TBlCmsEdit* t = OpenTables();
  ASSERT_NE(t, nullptr);
  // Qt reads a single & in a button text as a shortcut mark, so the label doubles it to show one.
  // Window titles need no doubling.
  EXPECT_EQ(editor->editBlCmsBtn->text(), "Edit Bl(x) && Cms(x)");
  EXPECT_EQ(t->windowTitle(), "Bl(x) & Cms(x) edit");
  EXPECT_TRUE(t->isModal());
  EXPECT_EQ(t->pos(), editor->pos() + QPoint(100, 100));
  EXPECT_EQ(nonLin().refBl, 5);  // copied from Bl when opened
  EXPECT_EQ(t->blGroup->title(), "Bl(x) [N/A]");
  t->relBl_0->click();
  EXPECT_EQ(t->blGroup->title(), "Bl(x) rel. Bl @ 0mm");
  // The first row relative to Bl: 4.5 / 5 = 0.900.
  EXPECT_TRUE(t->BlEdit->toPlainText().startsWith("-2.00 \t0.900\n"));
  t->invCms->click();
  EXPECT_EQ(t->cmsGroup->title(), "1/Cms(x) [N/mm]");
  // The first row inverted: 0.5 mm/N becomes 1 / 0.5 = 2 N/mm.
  EXPECT_TRUE(t->CmsEdit->toPlainText().startsWith("-2.00 \t2.00000\n"));
  EXPECT_FALSE(driver->unit().modified);  // display flags are not saved
  EXPECT_TRUE(ctx.script().shown.empty());
  Grab(t, "lsdlg_blcms");

  // An empty text validates to an empty table; the unit is modified.
  t->BlEdit->setPlainText("");
  t->validateBlBtn->click();
  EXPECT_EQ(nonLin().n_Bl_user, 0);
  EXPECT_EQ(t->BlEdit->toPlainText(), "");
  EXPECT_TRUE(driver->unit().modified);
  t->close();  // the editor shows the unit modified
  EXPECT_TRUE(editor->modifiedLabel->isVisibleTo(editor));
  // Drops what earlier steps posted, so the comparison sees the compute button's event alone.
  ctx.posted.clear();
  t->computeBtn->click();
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_ALL});
}

TEST_F(lsdlg_blcms, ValidateKeepsWhatTheModelAccepts) {
  TBlCmsEdit* t = OpenTables();
  ASSERT_NE(t, nullptr);
  // Of five lines two remain, sorted by position: the unreadable line and the one at 300 are
  // dropped, and the second entry at -1 loses to the first, so 0.6 stays rather than 0.7.
  t->CmsEdit->setPlainText("3 0.4\n-1 0.6\nbad line\n300 1\n-1 0.7\n");
  t->validateCmsBtn->click();
  EXPECT_EQ(t->CmsEdit->toPlainText(), "-1.00 \t0.60000\n3.00 \t0.40000\n");
  EXPECT_EQ(nonLin().n_Cms_user, 2);
  // The text is in mm/N and the model in m/N: 0.6 / 1000 = 0.0006.
  EXPECT_DOUBLE_EQ(nonLin().cmsUser[0], 0.0006);
}

// Text typed under one display and not validated: toggling asks first.
TEST_F(lsdlg_blcms, ToggleAfterAnEditAsksWhetherToValidate) {
  struct Case {
    Prompter::Answer answer;
    std::vector<double> stored;
  };
  // Yes stores the typed 4 and 6 before the display changes; No drops them and keeps the 4.5 and 5
  // imported beforehand.
  const Case cases[] = {{Prompter::Answer::Yes, {4, 6}}, {Prompter::Answer::No, {4.5, 5}}};
  for (const Case& c : cases) {
    nonLin().blRelative = false;
    // The Yes pass leaves 4 and 6 in the model, so the table is filled again before No is tried.
    nonLin().ImportBl({"-2 4.5", "2 5"});
    TBlCmsEdit* t = OpenTables();
    ASSERT_NE(t, nullptr);
    ctx.script().shown.clear();
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    ctx.script().queue(c.answer);
    t->BlEdit->setPlainText("-1 4\n1 6\n");  // absolute N/A
    t->relBl_0->click();
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_EQ(ctx.script().shown[0].text, "The table text was edited.\nValidate it before changing the display?");
    EXPECT_EQ(ctx.script().shown[0].caption, "Bl(x) & Cms(x) edit");
    // The display changes after either answer; the answer decides only what is stored.
    EXPECT_TRUE(nonLin().blRelative);
    ASSERT_EQ(nonLin().n_Bl_user, 2);
    EXPECT_DOUBLE_EQ(nonLin().blUser[0], c.stored[0]);
    EXPECT_DOUBLE_EQ(nonLin().blUser[1], c.stored[1]);
    EXPECT_EQ(t->blGroup->title(), "Bl(x) rel. Bl @ 0mm");
    // Shown again: toggling back asks nothing.
    t->relBl_0->click();
    EXPECT_EQ(ctx.script().shown.size(), 1u);
    t->close();
    editor->close();
    Settle();
  }
}

}  // namespace

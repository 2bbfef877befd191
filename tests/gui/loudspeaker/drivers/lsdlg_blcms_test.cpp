// The Bl(x) & Cms(x) table editor, opened from the T/S driver editor.
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "../lsdlg_fixture.h"
#include "core/components/component_types.h"
#include "core/ticheckbox.h"
#include "loudspeaker/drivers/blcms_edit.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_driver_edit.h"
#include "loudspeaker/drivers/ts_nonlin.h"

namespace {

using S = TTSSpeaker;

class lsdlg_blcms : public LsDialogFixture {
 protected:
  void SetUp() override {
    LsDialogFixture::SetUp();
    TBlCmsEdit::SetRunner([](TBlCmsEdit& e) { e.open(); });
    driver = Add<TTSDriverComponent>(CT_TSDRIVER);
    driver->unit().P(S::kBl).val = 5;
    driver->unit().P(S::kCms).val = 0.001;
    nonLin().ImportBl({"-2 4.5", "2 5"});
    nonLin().ImportCms({"-2 0.5", "1 1"});
    driver->unit().modified = false;
  }
  void TearDown() override {
    TBlCmsEdit::SetRunner(nullptr);
    LsDialogFixture::TearDown();
  }
  TTSNonLinModel& nonLin() { return *driver->unit().nonLin; }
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
  nonLin().refBl = 1;
  TBlCmsEdit* t = OpenTables();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(editor->editBlCmsBtn->text(), "Edit Bl(x) && Cms(x)");
  EXPECT_EQ(t->windowTitle(), "Bl(x) & Cms(x) edit");
  EXPECT_TRUE(t->isModal());
  EXPECT_EQ(t->pos(), editor->pos() + QPoint(100, 100));
  EXPECT_EQ(nonLin().refBl, 5);  // copied from Bl when opened
  EXPECT_EQ(t->blGroup->title(), "Bl(x) [N/A]");
  t->relBl_0->click();
  EXPECT_EQ(t->blGroup->title(), "Bl(x) rel. Bl @ 0mm");
  EXPECT_TRUE(t->BlEdit->toPlainText().startsWith("-2.00 \t0.900\n"));
  t->invCms->click();
  EXPECT_EQ(t->cmsGroup->title(), "1/Cms(x) [N/mm]");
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
  ctx.posted.clear();
  t->computeBtn->click();
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_ALL});
}

// Typed tables through the text field and "Validate": a comma is the
// decimal point; a line that is no point refuses the whole text, which stays
// for mending, with the reason in one line under it.
TEST_F(lsdlg_blcms, ValidateTakesAWholeTableOrSaysWhy) {
  TBlCmsEdit* t = OpenTables();
  ASSERT_NE(t, nullptr);
  struct Case {
    const char* typed;
    const char* refusal;  // empty: taken
    std::vector<double> cms;
  };
  const std::vector<double> kept{0.0006, 0.0004};
  const Case cases[] = {
      {"3 0.4\n-1 0,6\n", "", kept},
      {"3 0.4\n-1 0.6\nbad line\n", "Line 3: \"bad line\" is not two numbers", kept},
      {"3 0.4\n7 6x5\n", "Line 2: \"7 6x5\" is not two numbers", kept},
      {"300 1\n", "Line 1: the excursion must lie between -200 and 200 mm", kept},
      {"1 0\n", "Line 1: the compliance (m/N) must lie above 0 and below 100", kept},
      {"1 nan\n", "Line 1: \"1 nan\" is not two numbers", kept},
      {"\t2,5  1e-1 \n", "", {0.0001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    t->CmsEdit->setFocus();
    t->CmsEdit->selectAll();
    QTest::keyClick(t->CmsEdit, Qt::Key_Delete);
    QTest::keyClicks(t->CmsEdit, QString::fromLatin1(c.typed).replace("\n", "\r"));
    driver->unit().modified = false;
    QTest::mouseClick(t->validateCmsBtn, Qt::LeftButton);
    const bool refused = *c.refusal != 0;
    EXPECT_EQ(t->cmsRefusal->isVisibleTo(t), refused);
    EXPECT_EQ(t->cmsRefusal->text().toStdString(), c.refusal);
    if (refused) {
      EXPECT_EQ(t->CmsEdit->toPlainText(), QString::fromLatin1(c.typed));
      EXPECT_FALSE(driver->unit().modified);
      Grab(t, "lsdlg_blcms_refused");
    }
    ASSERT_EQ(nonLin().n_Cms_user, static_cast<int>(c.cms.size()));
    for (std::size_t k = 0; k < c.cms.size(); ++k) EXPECT_DOUBLE_EQ(nonLin().cmsUser[k], c.cms[k]);
  }
  // A table longer than the model holds is refused, not cut.
  QString many;
  for (int i = 0; i <= TTSNonLinModel::kTable; ++i) many += QString::asprintf("%g 5\n", -150 + 0.25 * i);
  t->BlEdit->setPlainText(many);
  QTest::mouseClick(t->validateBlBtn, Qt::LeftButton);
  EXPECT_EQ(t->blRefusal->text(), "Line 1001: a table holds at most 1000 points");
  EXPECT_EQ(nonLin().n_Bl_user, 2);
}

// The refusal line wraps within its table: whole, the dialog as wide as
// before; the next edit of the text takes it away.
TEST_F(lsdlg_blcms, TheRefusalLineIsWholeAndGoesWithTheNextEdit) {
  TBlCmsEdit* t = OpenTables();
  ASSERT_NE(t, nullptr);
  Settle();
  const int width = t->width();
  t->CmsEdit->setPlainText("3 0.4\n-1 0.6\nthe third line holds words and no numbers at all, far too long\n");
  QTest::mouseClick(t->validateCmsBtn, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(t->cmsRefusal->isVisibleTo(t));
  EXPECT_TRUE(t->cmsRefusal->text().startsWith("Line 3: "));
  EXPECT_EQ(t->width(), width);
  EXPECT_LE(t->cmsRefusal->geometry().right(), t->cmsGroup->contentsRect().right());
  EXPECT_GE(t->cmsRefusal->height(), t->cmsRefusal->heightForWidth(t->cmsRefusal->width()));
  Grab(t, "lsdlg_blcms_refusal_wrapped");
  t->CmsEdit->setFocus();
  t->CmsEdit->moveCursor(QTextCursor::End);
  QTest::keyClick(t->CmsEdit, Qt::Key_Backspace);
  EXPECT_FALSE(t->cmsRefusal->isVisibleTo(t));
}

// Validate on the shown tables changes nothing, however the display rounds.
TEST_F(lsdlg_blcms, ValidateWithoutAnEditKeepsTheTables) {
  driver->unit().P(S::kBl).val = 6.7;
  driver->unit().P(S::kCms).val = 0.00071;
  nonLin().ImportBl({"-5 5", "0 7.5", "5 6"});
  nonLin().ImportCms({"-5 0.5", "0 0.7", "5 0.55"});
  const auto bl = nonLin().blUser;
  const auto cms = nonLin().cmsUser;
  driver->unit().modified = false;
  TBlCmsEdit* t = OpenTables();
  ASSERT_NE(t, nullptr);
  t->relBl_0->click();
  t->relCms_0->click();
  ASSERT_TRUE(nonLin().blRelative && nonLin().cmsRelative);
  for (int round = 0; round < 2; ++round) {
    QTest::mouseClick(t->validateBlBtn, Qt::LeftButton);
    QTest::mouseClick(t->validateCmsBtn, Qt::LeftButton);
  }
  EXPECT_EQ(nonLin().blUser, bl);
  EXPECT_EQ(nonLin().cmsUser, cms);
  EXPECT_FALSE(driver->unit().modified);
  EXPECT_FALSE(t->blRefusal->isVisibleTo(t));
}

// Text typed under one display and not validated: toggling asks first.
TEST_F(lsdlg_blcms, ToggleAfterAnEditAsksWhetherToValidate) {
  struct Case {
    Prompter::Answer answer;
    std::vector<double> stored;
  };
  const Case cases[] = {{Prompter::Answer::Yes, {4, 6}}, {Prompter::Answer::No, {4.5, 5}}};
  for (const Case& c : cases) {
    nonLin().blRelative = false;
    nonLin().ImportBl({"-2 4.5", "2 5"});
    TBlCmsEdit* t = OpenTables();
    ASSERT_NE(t, nullptr);
    ctx.script().shown.clear();
    ctx.script().queue(c.answer);
    t->BlEdit->setPlainText("-1 4\n1 6\n");  // absolute N/A
    t->relBl_0->click();
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_EQ(ctx.script().shown[0].text, "The table text was edited.\nValidate it before changing the display?");
    EXPECT_EQ(ctx.script().shown[0].caption, "Bl(x) & Cms(x) edit");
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

// Validating before a display change, refused: the display, the text and the
// line saying why all stay.
TEST_F(lsdlg_blcms, ARefusedValidationKeepsTheDisplay) {
  TBlCmsEdit* t = OpenTables();
  ASSERT_NE(t, nullptr);
  ctx.script().queue(Prompter::Answer::Yes);
  t->BlEdit->setPlainText("-1 4\n1 six\n");
  t->relBl_0->click();
  EXPECT_FALSE(nonLin().blRelative);
  EXPECT_FALSE(t->relBl_0->isChecked());
  EXPECT_EQ(t->BlEdit->toPlainText(), "-1 4\n1 six\n");
  EXPECT_EQ(t->blRefusal->text(), "Line 2: \"1 six\" is not two numbers");
  EXPECT_EQ(nonLin().blUser[0], 4.5);
  EXPECT_EQ(t->blGroup->title(), "Bl(x) [N/A]");
  // Mended, the toggle goes through.
  ctx.script().queue(Prompter::Answer::Yes);
  t->BlEdit->setPlainText("-1 4\n1 6\n");
  t->relBl_0->click();
  EXPECT_TRUE(nonLin().blRelative);
  EXPECT_EQ(nonLin().blUser[1], 6);
  EXPECT_FALSE(t->blRefusal->isVisibleTo(t));
}

}  // namespace

// The horn's window: its rows for the two families, edits through the
// horn's dependency rule, an arrow step that solves at once, and the
// profile picture.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "../../dsp/solve_counting_context.h"
#include "../lsdlg_fixture.h"
#include "core/components/component_types.h"
#include "core/document/program_values.h"
#include "core/param_grid.h"
#include "core/ticheckbox.h"
#include "loudspeaker/enclosures/horn_component.h"
#include "loudspeaker/enclosures/horn_config.h"
#include "core/support/angles.h"

namespace {

class lsdlg_horn : public LsDialogFixture {
 protected:
  THornConfig* OpenHorn() { return Open<THornConfig>(*Add<THornComponent>(CT_HORN)); }
  THornComponent& Horn(THornConfig* d) { return d->horn(); }
  static QString Row(THornConfig* d, int row) { return d->componentList->item(row, 0)->text().trimmed(); }
};

TEST_F(lsdlg_horn, OpeningAndRefreshingChangeNothing) {
  auto* horn = Add<THornComponent>(CT_HORN);
  // Shape and flare that the area rule would change, had the window run it.
  horn->current().shape.val = 0.5;
  horn->current().flare.val = 0.3;
  design->modified = false;
  const std::string before = Saved();
  auto* d = Open<THornConfig>(*horn);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Horn");
  EXPECT_EQ(horn->notifyTarget, d);
  Send(d, UPD_DIALOG_VALUES);
  Grab(d, "lsdlg_horn");
  d->close();
  Settle();
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_EQ(horn->notifyTarget, nullptr);
}

TEST_F(lsdlg_horn, TheConicalSwitchShowsFiveRows) {
  THornConfig* d = OpenHorn();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->componentList->rowCount(), 7);
  EXPECT_EQ(Row(d, 5), "flare rate");
  EXPECT_EQ(Row(d, 6), "shape");
  for (QCheckBox* b : d->optCb) EXPECT_FALSE(b->isVisibleTo(d));
  EXPECT_EQ(d->componentList->currentColumn(), ParamGrid::kValueColumn);
  d->isConical->click();
  EXPECT_TRUE(Horn(d).current().isConical);
  EXPECT_EQ(d->componentList->rowCount(), 5);
  EXPECT_FALSE(Horn(d).current().flare.showInLabel);
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});
  Grab(d, "lsdlg_horn_conical");
  d->isConical->click();
  EXPECT_EQ(d->componentList->rowCount(), 7);
}

// Mouth area 1 -> 4 m^2 of an exponential horn (L 2 m, S_T 1 cm^2): the
// flare rate that joins the areas is ln(S_M/S_T)/(2L).
TEST_F(lsdlg_horn, AnEditedAreaSetsTheFlareRate) {
  THornConfig* d = OpenHorn();
  ASSERT_NE(d, nullptr);
  emit d->componentList->cellDoubleClicked(2, ParamGrid::kValueColumn);
  EXPECT_EQ(d->editedRow(), 2);
  EXPECT_EQ(Row(d, 2), "M area");
  Horn(d).current().mouthArea.val = 4;
  Send(d, 2);
  EXPECT_NEAR(Horn(d).current().flare.val, std::log(4 / 1e-4) / (2 * 2.0), 1e-12);
  EXPECT_NEAR(Horn(d).current().flare.val, 2.649159, 1e-6);
  EXPECT_EQ(d->componentList->item(5, 1)->text().trimmed(), "2.649");
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_REDRAW});
  // The row of a right click counts, not the row double-clicked before.
  const QPoint flare = d->componentList->visualRect(d->componentList->model()->index(5, 1)).center();
  QTest::mouseClick(d->componentList->viewport(), Qt::RightButton, {}, flare);
  EXPECT_EQ(d->editedRow(), 5);
  Horn(d).current().flare.val = 1.0;
  Send(d, 2);
  EXPECT_NEAR(Horn(d).current().mouthArea.val, 1e-4 * std::exp(2 * 1.0 * 2.0), 1e-12);
}

TEST_F(lsdlg_horn, ARefusedValueLeavesTheKeptValuesShown) {
  THornConfig* d = OpenHorn();
  ASSERT_NE(d, nullptr);
  std::string message;
  while (TakePendingMessage(message)) {
  }
  emit d->componentList->cellDoubleClicked(5, ParamGrid::kValueColumn);
  const double kept = Horn(d).current().flare.val;  // the new horn's, joining its areas
  Horn(d).current().flare.val = 10;  // the mouth would be 1e-4 e^40 m^2
  Send(d, 2);
  EXPECT_DOUBLE_EQ(Horn(d).current().flare.val, kept);
  EXPECT_DOUBLE_EQ(Horn(d).current().mouthArea.val, 1.0);
  EXPECT_EQ(d->componentList->item(5, 1)->text().trimmed(), "2.303");
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_NE(message.find("out of range"), std::string::npos);
  // The window says so in a note under its grid, without a message box.
  const QString said = QString::fromStdString(Horn(d).nickName + ": mouth area out of range, change refused");
  QLabel* note = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* label = qobject_cast<QLabel*>(w);
    if (label && label->objectName() == "refusalNote" && label->isVisible() && label->text() == said) note = label;
  }
  ASSERT_NE(note, nullptr);
  EXPECT_GE(note->geometry().top(), d->componentList->mapToGlobal(QPoint(0, d->componentList->height())).y());
  EXPECT_TRUE(ctx.script().shown.empty());
  note->close();
}

TEST_F(lsdlg_horn, NamesAreCutToTheComponentLimit) {
  THornConfig* d = OpenHorn();
  ASSERT_NE(d, nullptr);
  Type(d->nickName, QString(60, 'h'));
  EXPECT_EQ(Horn(d).nickName, std::string(49, 'h'));
  EXPECT_EQ(Horn(d).zThroatReCurve.name, std::string(49, 'h') + ", real");
  EXPECT_EQ(ctx.posted.back(), UPD_RESIMULATE_REDRAW);
}

// A new horn's window, before any edit, shows the horn its values make:
// the flare rate that joins its areas and the profile opening to its mouth.
TEST_F(lsdlg_horn, TheProfileIsDrawn) {
  auto* horn = Add<THornComponent>(CT_HORN);
  auto* d = Open<THornConfig>(*horn);
  ASSERT_NE(d, nullptr);
  Grab(d, "lsdlg_horn_exponential");
  const QImage picture = d->image->grab().toImage();
  ASSERT_EQ(picture.size(), QSize(209, 177));
  EXPECT_EQ(d->componentList->item(2, 1)->text().trimmed(), "10000.00");
  EXPECT_EQ(d->componentList->item(5, 1)->text().trimmed(), "2.303");
  // The throat of the default horn (r_T 5.6 mm, scale 95 px/m) on the
  // centre line, the mouth (r_M 0.564 m) 54 px above and below it.
  auto dark = [&](int x, int y) { return qBlue(picture.pixel(x, y)) > 100 && qRed(picture.pixel(x, y)) < 100; };
  EXPECT_TRUE(dark(11, 88) || dark(11, 89) || dark(11, 87));
  EXPECT_TRUE(dark(199, 88 + 54) || dark(199, 88 + 53));
  EXPECT_TRUE(dark(199, 88 - 54) || dark(199, 88 - 53));
  EXPECT_FALSE(dark(100, 20));
}

// The program's context, counting immediate solves and posted codes.
class StepContext : public SolveCountingContext {
 public:
  void postUpdate(int code) override { posted.push_back(code); }
  std::vector<int> posted;
};

// In the program an arrow step solves at once and posts nothing.
TEST(lsdlg_horn_step, AnArrowStepSolvesOnceAndPostsNothing) {
  ComponentUi().reset();
  StepContext context;
  TGenFilter design(context, false);
  design.editMode = false;
  TGenSettings& st = design.Settings();
  st.s.assign(200, TComplex());
  for (std::size_t i = 0; i < 200; ++i) st.s[i] = TComplex(0, kTwoPiRounded * (20.0 + 10.0 * i));
  auto* horn = static_cast<THornComponent*>(CreateComponent(CT_HORN, &design));
  design.components.Append(horn);
  design.components.Rebuild();
  auto* d = new THornConfig(nullptr, *horn, QPoint(20, 20));
  d->show();
  d->componentList->setFocus();
  d->componentList->setCurrentCell(0, ParamGrid::kValueColumn);
  QTest::keyClick(d->componentList, Qt::Key_Right);
  EXPECT_NEAR(horn->current().length.val, 2.1, 1e-12);
  // The area rule ran for the stepped length.
  EXPECT_NEAR(horn->current().flare.val, std::log(1.0 / 1e-4) / (2 * 2.1), 1e-12);
  EXPECT_EQ(d->componentList->item(0, 1)->text().trimmed(), "210.00");
  EXPECT_EQ(context.solves, 1);
  EXPECT_TRUE(context.posted.empty());
  EXPECT_TRUE(design.modified);
  d->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ComponentUi().reset();
}

}  // namespace

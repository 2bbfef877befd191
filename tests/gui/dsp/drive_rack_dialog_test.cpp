// The DriveRack crossover and equalizer dialogs as a user drives them: the
// device grids, the Q table keys, models and shelf modes, refresh without
// changes and the pictures.
#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>
#include <cmath>

#include "core/teditnum.h"
#include "dsp/drive_rack.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/drive_rack_dialogs.h"
#include "proc_dialog_fixture.h"

namespace {

// Adds nothing to the base fixture but a suite name of its own. Posts() hands over the codes
// posted since its last call and starts afresh, so the order of the checks matters: each list
// counts just the actions after the previous Posts().
class gui_dlg_driverack : public ProcDialogFixture {};

TEST_F(gui_dlg_driverack, CrossoverEditsSnapToTheModelsGrid) {
  auto* xo = AddBlock<TDriveRackXOComponent>(CT_DRIVERACK_XO);
  // 1000 Hz is not a point of the model's grid. Opening the dialog must show it as it is and leave
  // the block alone; the value snaps only once the user commits the field.
  xo->hpFilter.data[0].freq.val = 1000;
  const std::string before = Saved();
  TDriveRack260o* d = Open<TDriveRack260o>(*xo);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "dbx Pro Drive Rack XO");
  EXPECT_EQ(d->settings->tabText(1), "X-over");
  EXPECT_EQ(d->settings->tabText(2), "About");
  EXPECT_EQ(d->hpFreq->text(), "1000");
  EXPECT_EQ(d->gain->text(), "1.0");
  EXPECT_EQ(d->delay->text(), "0.00");
  EXPECT_EQ(d->model->currentText(), "480 Drive Rack");
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));
  EXPECT_EQ(Saved(), before);

  d->settings->setCurrentIndex(1);
  TypeEnter(d->hpFreq, "1000");
  // The grid steps by 1/12 octave. The points around 1000 are 951.37 and 1007.94, and the upper is
  // nearer; Up then multiplies by 2^(1/12), giving 1067.87.
  EXPECT_NEAR(xo->hpFilter.data[0].freq.val, 1007.9368399160, 1e-9);
  EXPECT_EQ(d->hpFreq->text(), "1008");
  EXPECT_EQ(Posts(), Codes({27}));
  Key(d->hpFreq, Qt::Key_Up);
  const double up = xo->hpFilter.data[0].freq.val;
  EXPECT_NEAR(up, 1067.8718833362, 1e-9);
  Enter(d->hpFreq);
  Enter(d->hpFreq);
  // The field shows the rounded 1068, yet Enter on it must not move the stored 1067.87, hence the
  // exact comparison. Each Enter still posts 27, which with the Up key makes three.
  EXPECT_EQ(xo->hpFilter.data[0].freq.val, up);  // the snap is idempotent
  EXPECT_EQ(d->hpFreq->text(), "1068");
  EXPECT_EQ(Posts(), Codes({27, 27, 27}));
  TypeEnter(d->hpFreq, "50");
  EXPECT_NEAR(xo->hpFilter.data[0].freq.val, 20 * std::pow(2.0, 16.0 / 12), 1e-9);
  EXPECT_EQ(d->hpFreq->text(), "50.4");
  // Drops the code of the edit to 50, so that the next check sees only what the refused 15 posts.
  Posts();
  // A value outside the limits is refused, not clamped: the field returns to the last good text,
  // the block keeps its value and nothing is posted.
  TypeEnter(d->hpFreq, "15");
  EXPECT_EQ(d->hpFreq->text(), "50.4");
  EXPECT_EQ(Posts(), Codes({}));
  Choose(d->hpType, "BW 24");
  EXPECT_EQ(xo->hpFilter.data[0].xoType, 8);
  EXPECT_EQ(Posts(), Codes({27}));
  const QImage xover = Picture(d, "driverack_xo.png");
  EXPECT_EQ(xover.size(), d->size());
  EXPECT_GE(RedPixels(xover), 200);

  d->settings->setCurrentIndex(0);
  TypeEnter(d->gain, "13");
  EXPECT_EQ(xo->data[0].gain_, 1.0);
  EXPECT_EQ(d->gain->text(), "1.0");
  EXPECT_EQ(Posts(), Codes({}));
  // Gain goes in half steps: 3.3 / 0.5 = 6.6, which rounds to 7 and gives 3.5. The 13 before it
  // was refused.
  TypeEnter(d->gain, "3.3");
  EXPECT_EQ(xo->data[0].gain_, 3.5);
  EXPECT_EQ(d->gain->text(), "3.5");
  EXPECT_EQ(Posts(), Codes({27}));
  // Typed in milliseconds and stored in seconds. Delay has no grid here: the block keeps all of
  // 1.234 and only the text is cut to two decimals.
  TypeEnter(d->delay, "1.234");
  EXPECT_EQ(xo->data[0].delay_, 0.001234);
  EXPECT_EQ(d->delay->text(), "1.23");
  EXPECT_EQ(Posts(), Codes({27}));

  // One choice sets the model of both filters and moves both frequencies to the new grid, but
  // posts a single 27. The high-pass goes from 50.40 to 51.06 Hz; the gain stays.
  Choose(d->model, "260 Drive Rack");
  EXPECT_EQ(xo->hpFilter.data[0].model, 5);
  EXPECT_EQ(xo->lpFilter.data[0].model, 5);
  EXPECT_NEAR(xo->hpFilter.data[0].freq.val, 51.0598579138, 1e-9);
  // The new block's 1007.9368 Hz (model 0) on the finer 1/24-octave grid.
  EXPECT_NEAR(xo->lpFilter.data[0].freq.val, 1000.0627, 5e-5);
  EXPECT_EQ(xo->data[0].gain_, 3.5);
  EXPECT_EQ(d->hpFreq->text(), "51.1");
  EXPECT_EQ(Posts(), Codes({27}));
  // The step now is 1/24 octave: 51.0599 * 2^(1/24) = 52.5560.
  Key(d->hpFreq, Qt::Key_Up);
  EXPECT_NEAR(xo->hpFilter.data[0].freq.val, 52.5560259534, 1e-9);
  EXPECT_EQ(d->hpFreq->text(), "52.6");
  EXPECT_EQ(Posts(), Codes({27}));

  // Earlier edits have already marked the design. The mark is cleared to show that the optimise
  // box sets it by itself, though it posts no code.
  design->modified = false;
  d->hpOpt->click();
  EXPECT_TRUE(xo->hpFilter.data[0].freq.opt);
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));

  Type(d->nickName, "Mid");
  EXPECT_EQ(xo->nickName, "Mid");
  // The number of posts is left open, as typing may post per keystroke; only their code is fixed.
  for (int code : Posts()) EXPECT_EQ(code, 3);

  d->opt->click();
  EXPECT_TRUE(xo->optM);
  EXPECT_TRUE(d->optList->isEnabled());
  d->bypass->click();
  d->invert->click();
  EXPECT_TRUE(xo->data[0].bypass);
  EXPECT_TRUE(xo->data[0].invert);
  EXPECT_EQ(Posts(), Codes({27, 27, 27}));
}

TEST_F(gui_dlg_driverack, EqualizerBandsQTableAndShelfModes) {
  auto* eq = AddBlock<TDriveRackEQComponent>(CT_DRIVERACK_EQ);
  const std::string before = Saved();
  TDriveRack260i* d = Open<TDriveRack260i>(*eq);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "dbx Pro Drive Rack EQ");
  EXPECT_EQ(d->eqN->count(), 4);
  EXPECT_EQ(d->eqN->currentText(), "1");
  EXPECT_EQ(d->eqFreq->text(), "1008");
  EXPECT_EQ(d->eqQ->text(), "0.94");
  EXPECT_FALSE(d->eqQ->isHidden());
  // Slope and Q take turns: a band shows Q until a shelf mode makes it a shelf. Of the mode boxes
  // only the one belonging to the current model is shown.
  EXPECT_TRUE(d->eqSlope->isHidden());
  EXPECT_FALSE(d->eqMode480->isHidden());
  EXPECT_TRUE(d->eqMode240Lo->isHidden() && d->eqMode240Hi->isHidden() && d->eqMode260->isHidden());
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));
  EXPECT_EQ(Saved(), before);

  d->settings->setCurrentIndex(1);
  TDriveRackEQ& peq1 = eq->peq[0];
  TypeEnter(d->eqGain, "3.2");
  EXPECT_EQ(peq1.data[0].gain.val, 3.0);
  EXPECT_EQ(d->eqGain->text(), "3.0");
  EXPECT_EQ(Posts(), Codes({27}));
  TypeEnter(d->eqGain, "13");
  EXPECT_EQ(peq1.data[0].gain.val, 3.0);
  EXPECT_EQ(Posts(), Codes({}));
  // Q comes from a table with uneven steps, so 5 goes to the entry 5.41, and Up and Down walk to
  // the neighbouring entries instead of adding a fixed amount.
  TypeEnter(d->eqQ, "5");
  EXPECT_EQ(peq1.data[0].Q.val, 5.41);
  Key(d->eqQ, Qt::Key_Up);
  EXPECT_EQ(peq1.data[0].Q.val, 7.38);
  EXPECT_EQ(d->eqQ->text(), "7.38");
  Key(d->eqQ, Qt::Key_Down);
  EXPECT_EQ(peq1.data[0].Q.val, 5.41);
  EXPECT_EQ(d->eqQ->text(), "5.41");
  EXPECT_EQ(Posts(), Codes({27, 27, 27}));
  TypeEnter(d->eqFreq, "1234");
  // Nearest is measured in hertz, not by ratio. 1234 lies 35.35 above 1198.65 and 35.92 below
  // 1269.92, so the lower point wins, although the midpoint by ratio is 1233.77.
  EXPECT_NEAR(peq1.data[0].freq.val, 1198.6456615015, 1e-9);
  EXPECT_EQ(d->eqFreq->text(), "1199");
  EXPECT_EQ(Posts(), Codes({27}));
  // Choosing a band only changes what the fields show. Band 2 still has a new block's values,
  // untouched by the edits to band 1, and nothing is posted.
  Choose(d->eqN, "2");
  EXPECT_EQ(d->eqGain->text(), "0.0");
  EXPECT_EQ(d->eqFreq->text(), "1008");
  EXPECT_EQ(d->eqQ->text(), "0.94");
  EXPECT_EQ(Posts(), Codes({}));

  Choose(d->eqMode480, "Constant Q + shelf");
  EXPECT_EQ(eq->peq[0].data[0].eqType, 0);
  EXPECT_EQ(eq->peq[3].data[0].eqType, 2);
  // Band 2 was selected before; the mode change brings the selection back to band 1, which is now
  // a shelf, so the slope replaces the Q fields.
  EXPECT_EQ(d->eqN->currentText(), "1");
  EXPECT_FALSE(d->eqSlope->isHidden());
  EXPECT_EQ(d->eqSlope->currentText(), "6dB/octave");
  EXPECT_TRUE(d->eqQ->isHidden() && d->eqQpre->isHidden() && d->eqQOpt->isHidden());
  EXPECT_EQ(Posts(), Codes({27}));
  Choose(d->eqSlope, "12dB/octave");
  EXPECT_EQ(eq->peq[0].data[0].eqSlope, 4);
  EXPECT_EQ(Posts(), Codes({27}));
  const QImage picture = Picture(d, "driverack_eq.png");
  EXPECT_GE(RedPixels(picture), 200);

  Choose(d->model, "260 Drive Rack");
  // The new model undoes the shelves, giving all four bands type 1. Band 1's Q of 5.41, hidden
  // meanwhile, was kept and now moves to 5.706 in this model's table.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(eq->peq[static_cast<std::size_t>(k)].data[0].eqType, 1);
  EXPECT_NEAR(eq->peq[0].data[0].freq.val, 1189.2816339789, 1e-9);
  EXPECT_EQ(eq->peq[0].data[0].Q.val, 5.706);
  EXPECT_EQ(eq->peq[0].data[0].gain.val, 3.0);
  EXPECT_NEAR(eq->peq[1].data[0].freq.val, 1000.0626627399, 1e-9);
  EXPECT_EQ(eq->peq[1].data[0].Q.val, 0.939);
  EXPECT_FALSE(d->eqMode260->isHidden());
  EXPECT_TRUE(d->eqMode480->isHidden());
  EXPECT_EQ(d->eqFreq->text(), "1189");
  EXPECT_EQ(d->eqQ->text(), "5.71");
  EXPECT_EQ(Posts(), Codes({27}));
}

// The band fields take each model's limits, which lie within the band
// values' description the file reader holds them to; the fine models reach
// its ends. The gain and delay fields take the block's own descriptions.
TEST_F(gui_dlg_driverack, BandFieldsLieWithinTheReadersRanges) {
  auto* eq = AddBlock<TDriveRackEQComponent>(CT_DRIVERACK_EQ);
  TDriveRack260i* d = Open<TDriveRack260i>(*eq);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->gain->field().minValue(), DriveRackBlock::kTypedGain.range.lo);
  EXPECT_EQ(d->gain->field().maxValue(), DriveRackBlock::kTypedGain.range.hi);
  EXPECT_EQ(d->delay->field().minValue(), DriveRackBlock::kDelay.range.lo);
  EXPECT_EQ(d->delay->field().maxValue(), DriveRackBlock::kDelay.range.hi);
  for (int model = 0; model < kDriveRackModels; ++model) {
    SCOPED_TRACE(model);
    d->model->setCurrentIndex(model);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it to have the dialog take the model.
    emit d->model->activated(model);
    Settle();
    const bool fine = model >= 5;
    const struct {
      TEditNum* field;
      const ValueDescription& description;
      // Whether the field's limits must equal the description's ends or merely lie within them.
      // Gain must reach them for every model, frequency and Q only from model 5 on.
      bool reachesEnds;
    } rows[] = {{d->eqFreq, DriveRackBandValues::kFreq, fine},
                {d->eqGain, DriveRackBandValues::kGain, true},
                {d->eqQ, DriveRackBandValues::kQ, fine}};
    for (const auto& row : rows) {
      if (row.field->isHidden()) continue;
      EXPECT_GE(row.field->field().minValue(), row.description.range.lo) << row.description.key;
      EXPECT_LE(row.field->field().maxValue(), row.description.range.hi) << row.description.key;
      if (row.reachesEnds) {
        EXPECT_EQ(row.field->field().minValue(), row.description.range.lo) << row.description.key;
        EXPECT_EQ(row.field->field().maxValue(), row.description.range.hi) << row.description.key;
      }
    }
  }
}

TEST_F(gui_dlg_driverack, RefreshAndBrowsingChangeNothing) {
  auto* xo = AddBlock<TDriveRackXOComponent>(CT_DRIVERACK_XO);
  auto* eq = AddBlock<TDriveRackEQComponent>(CT_DRIVERACK_EQ);
  eq->pt[0] = {60, 20};
  eq->UpdateGeometry();
  // Taken after the block is moved, so the move does not count as a change.
  const std::string before = Saved();
  auto* dx = Open<TDriveRack260o>(*xo);
  ASSERT_NE(dx, nullptr);
  for (int tab = 0; tab < dx->settings->count(); ++tab) dx->settings->setCurrentIndex(tab);
  Refresh(dx);
  Deactivate(dx);
  auto* de = Open<TDriveRack260i>(*eq);
  ASSERT_NE(de, nullptr);
  Settle();
  EXPECT_EQ(VisibleDialogs(), 1);  // the crossover's dialog closed
  for (int tab = 0; tab < de->settings->count(); ++tab) de->settings->setCurrentIndex(tab);
  Choose(de->eqN, "3");
  Refresh(de);
  // A refresh must keep the band the user was looking at.
  EXPECT_EQ(de->eqN->currentText(), "3");
  Deactivate(de);
  de->close();
  Settle();
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  // Posts() was not called earlier in this test, so the empty list covers both dialogs from
  // opening to closing.
  EXPECT_EQ(Posts(), Codes({}));
}

}  // namespace

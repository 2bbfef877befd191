// The DCX2496 and XTA channel dialogs as a user drives them: snapped edits,
// band controls, display units, refresh without changes and the pictures.
#include <QPointer>
#include <QGroupBox>
#include <QListWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <string>
#include <utility>

#include "core/document/program_values.h"
#include "dsp/channel_dialog.h"
#include "core/teditnum.h"
#include "dsp/processor_edit.h"
#include "proc_dialog_fixture.h"

namespace {

// One empty class per device, so that each dialog's tests form a suite of their own on the shared
// fixture.
class gui_dlg_dcx2496 : public ProcDialogFixture {};
class gui_dlg_xta : public ProcDialogFixture {};

// Each field of a channel dialog takes the range its file reader takes (the
// channel's one description of the value); a number typed far past the top
// changes nothing, as the same number in a file is refused.
template <class Traits, class Dialog, class Block>
void ExpectTheReadersRanges(Dialog& d, Block& ch) {
  const struct {
    TEditNum* field;
    const ValueDescription& description;
    const double* value;  // null: the field is not typed into (its group is off)
  } rows[] = {{d.gain, Traits::kGain, &ch.data[0].gain_},
              {d.delay, Traits::kDelay, &ch.data[0].delay_},
              {d.hpFreq, Traits::kFreq, nullptr},
              {d.lpFreq, Traits::kFreq, nullptr},
              {d.eqFreq, Traits::kFreq, nullptr},
              {d.eqGain, Traits::kEqGain, nullptr},
              {d.eqQ, Traits::kQ, nullptr}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.description.key);
    EXPECT_EQ(row.field->field().minValue(), row.description.range.lo);
    EXPECT_EQ(row.field->field().maxValue(), row.description.range.hi);
    // The equalizer group is disabled until its band is switched on, and the filter frequencies
    // are left alone too; for these rows the limits are compared but nothing is typed.
    if (!row.value) continue;
    const double before = *row.value;
    // Twice the top plus one lies past the top even if the top is zero. The scale converts from
    // the stored to the typed unit: delay uses 1000, as 1.234 typed is stored as 0.001234.
    row.field->setText(QString::number((row.description.range.hi * 2 + 1) * row.description.scale, 'f', 3));
    QTest::keyClick(row.field, Qt::Key_Return);
    EXPECT_EQ(*row.value, before);
  }
}

TEST_F(gui_dlg_dcx2496, FieldsTakeTheReadersRanges) {
  auto* ch = AddBlock<TBehringerDCX2496Component>(CT_DCX2496);
  TDCX2496* d = Open<TDCX2496>(*ch);
  ASSERT_NE(d, nullptr);
  ExpectTheReadersRanges<Dcx2496Traits>(*d, *ch);
}

TEST_F(gui_dlg_xta, FieldsTakeTheReadersRanges) {
  auto* ch = AddBlock<TXTAXOComponent>(CT_XTA_XO);
  TXTAXOD* d = Open<TXTAXOD>(*ch);
  ASSERT_NE(d, nullptr);
  ExpectTheReadersRanges<XtaTraits>(*d, *ch);
}

TEST_F(gui_dlg_dcx2496, EditsSnapToTheDeviceAndResimulate) {
  auto* ch = AddBlock<TBehringerDCX2496Component>(CT_DCX2496);
  // Taken before the dialog opens, so the comparison below proves that opening it alone changes
  // nothing that would be saved.
  const std::string before = Saved();
  TDCX2496* d = Open<TDCX2496>(*ch);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Behringer DCX2496");
  EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(d->settings->count(), 4);
  EXPECT_EQ(d->settings->tabText(1), "X-over");
  EXPECT_FALSE(design->modified);
  // Posts() hands over the codes collected since its last call and starts afresh; where its result
  // is unused below, it just discards codes from steps that aren't under test.
  EXPECT_EQ(Posts(), Codes({}));
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(d->eqGroup->isEnabled());
  EXPECT_FALSE(d->eqQ->isHidden());
  EXPECT_TRUE(d->eqSlope->isHidden());
  EXPECT_EQ(d->hpType->count(), 11);

  d->settings->setCurrentIndex(1);
  // 2765 isn't a frequency of the device, so the nearby 2790 is stored and shown. The 25000 typed
  // next is out of range: the old text returns and nothing is posted.
  TypeEnter(d->hpFreq, "2765");
  EXPECT_EQ(ch->hpFilter.data[0].freq_, 2790);
  EXPECT_EQ(d->hpFreq->text(), "2790");
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(Posts(), Codes({27}));
  TypeEnter(d->hpFreq, "25000");
  EXPECT_EQ(d->hpFreq->text(), "2790");
  EXPECT_EQ(Posts(), Codes({}));
  // Up moves to the next device frequency, 2790 to 3040, while Ctrl takes a larger stride, 3040
  // down to 2030.
  Key(d->hpFreq, Qt::Key_Up);
  EXPECT_EQ(ch->hpFilter.data[0].freq_, 3040);
  Key(d->hpFreq, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(ch->hpFilter.data[0].freq_, 2030);
  Posts();
  Choose(d->hpType, "L-R 24");
  EXPECT_EQ(ch->hpFilter.data[0].xoType, 8);
  EXPECT_EQ(Posts(), Codes({27}));
  // The plot's level axis: the top level over the window plus the head room.
  {
    ResponsePlot& tot = *d->plots()[0];
    const PlotWindow w = dialogPlotWindow(design->Settings());
    // Starts below any real level, so the first point of the window always replaces it. The window
    // includes both its ends.
    double top = -1e300;
    for (int i = w.from; i <= w.to; ++i) top = std::max(top, ch->totalResp.mag[static_cast<std::size_t>(i)]);
    const auto& spl = design->Settings().splSettings;
    EXPECT_EQ(tot.magGroup.yMax, top + spl.headRoom);
    EXPECT_EQ(tot.magGroup.yMin, tot.magGroup.yMax - spl.range);
    EXPECT_EQ(tot.phaseGroup.yMin, -180);
    EXPECT_EQ(tot.phaseGroup.yMax, 180);
  }
  const QImage xover = Picture(d, "dcx2496_xover.png");
  EXPECT_EQ(xover.size(), d->size());
  // The size alone would also pass for an empty plot; the red pixels show that something was drawn
  // in it.
  EXPECT_GE(RedPixels(xover), 200);

  d->settings->setCurrentIndex(2);
  // The band box counts from 1, so "3" is bands[2]. Choosing a band merely changes what is shown:
  // no code is posted, and the group stays disabled because that band is off.
  Choose(d->eqN, "3");
  EXPECT_FALSE(d->eqGroup->isEnabled());
  EXPECT_EQ(Posts(), Codes({}));
  d->eqOn->click();
  EXPECT_TRUE(ch->bands[2].data[0].on_);
  EXPECT_TRUE(d->eqGroup->isEnabled());
  EXPECT_EQ(Posts(), Codes({27}));
  // Gain snaps to tenths, so -3.04 becomes -3.0. Up then adds 0.1 and Ctrl+Up adds 1, giving -2.9
  // and -1.9; the sums aren't exact in binary, hence the tolerance.
  TypeEnter(d->eqGain, "-3.04");
  EXPECT_DOUBLE_EQ(ch->bands[2].data[0].gain_, -3.0);
  EXPECT_EQ(d->eqGain->text(), "-3.0");
  Key(d->eqGain, Qt::Key_Up);
  EXPECT_NEAR(ch->bands[2].data[0].gain_, -2.9, 1e-12);
  Key(d->eqGain, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_NEAR(ch->bands[2].data[0].gain_, -1.9, 1e-12);
  TypeEnter(d->eqQ, "0.7");
  EXPECT_DOUBLE_EQ(ch->bands[2].data[0].Q_, 0.71);
  EXPECT_EQ(d->eqQ->text(), "0.71");
  TypeEnter(d->eqFreq, "1005");
  EXPECT_EQ(ch->bands[2].data[0].freq_, 1000);
  Posts();
  Choose(d->eqType, "Low shelving");
  EXPECT_EQ(ch->bands[2].data[0].eqType, 0);
  // Shelving filters offer a slope where a parametric one offers Q. isHidden() reads the widget's
  // own flag, so the answer doesn't depend on whether its tab is in front.
  EXPECT_FALSE(d->eqSlope->isHidden());
  EXPECT_TRUE(d->eqQ->isHidden() && d->eqQpre->isHidden() && d->eqQOpt->isHidden());
  EXPECT_EQ(Posts(), Codes({27}));
  Choose(d->eqSlope, "12dB/octave");
  EXPECT_EQ(ch->bands[2].data[0].eqSlope, 1);
  Choose(d->eqType, "Parametric");
  EXPECT_TRUE(d->eqSlope->isHidden());
  EXPECT_FALSE(d->eqQ->isHidden());

  d->settings->setCurrentIndex(0);
  // Delay isn't snapped: the full 0.001234 is stored and just the display is rounded to "1.23".
  TypeEnter(d->delay, "1.234");
  EXPECT_EQ(ch->data[0].delay_, 0.001234);
  EXPECT_EQ(d->delay->text(), "1.23");
  Posts();
  TypeEnter(d->delay, "12");
  EXPECT_EQ(ch->data[0].delay_, 0.001234);
  EXPECT_EQ(Posts(), Codes({}));
  TypeEnter(d->gain, "3.06");
  EXPECT_DOUBLE_EQ(ch->data[0].gain_, 3.1);
  // Below the allowed range, so it is refused and not clamped; the gain keeps the 3.1 that 3.06
  // snapped to.
  TypeEnter(d->gain, "-15.7");
  EXPECT_DOUBLE_EQ(ch->data[0].gain_, 3.1);

  d->settings->setCurrentIndex(2);
  // Reset by hand, as the earlier edits had already set it; the click below must set it again.
  // Marking a value for optimizing modifies the document but posts nothing, since the response
  // stays the same.
  design->modified = false;
  Posts();
  d->eqFreqOpt->click();
  EXPECT_TRUE(ch->bands[2].optFreq);
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));

  d->settings->setCurrentIndex(1);
  // Typed without Enter: deactivating the window has to commit the pending text, snapped like any
  // other edit.
  Type(d->lpFreq, "2765");
  Deactivate(d);
  EXPECT_EQ(ch->lpFilter.data[0].freq_, 2790);
  EXPECT_EQ(Posts(), Codes({27}));

  // Bypass and invert recompute at once with their own code.
  d->settings->setCurrentIndex(0);
  d->bypass->click();
  EXPECT_TRUE(ch->data[0].bypass);
  EXPECT_EQ(Posts(), Codes({27}));
  d->opt->click();
  EXPECT_TRUE(ch->optM);
  EXPECT_TRUE(d->optList->isEnabled());
}

TEST_F(gui_dlg_dcx2496, RefreshShowsWithoutChanging) {
  auto* ch = AddBlock<TBehringerDCX2496Component>(CT_DCX2496);
  ch->hpFilter.data[0].freq_ = 2765;  // off the device's table, as a file may hold
  ch->bands[2].data[0].on_ = true;
  ch->bands[2].data[0].Q_ = 0.7;
  const std::string before = Saved();
  TDCX2496* d = Open<TDCX2496>(*ch);
  ASSERT_NE(d, nullptr);
  // Visits each tab and each band, then refreshes and deactivates, because any of these could
  // commit a shown text. A commit would snap 2765 to 2790 or 0.7 to 0.71 and show up in the saved
  // document.
  for (int tab = 0; tab < d->settings->count(); ++tab) d->settings->setCurrentIndex(tab);
  for (int k = 0; k < d->eqN->count(); ++k) Choose(d->eqN, QString::number(k + 1));
  Refresh(d);
  Deactivate(d);
  EXPECT_EQ(d->hpFreq->text(), "2765");
  d->close();
  Settle();
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));
  // The closed dialog must no longer be registered as the active one.
  EXPECT_EQ(ComponentUi().active(), nullptr);
}

// A gain the optimizer left a hair below zero reads "0.0" on the schematic
// as in the dialog, never "-0.0dB"; a real cut keeps its sign.
TEST_F(gui_dlg_dcx2496, AGainThatRoundsToZeroShowsNoMinusSign) {
  auto* ch = AddBlock<TBehringerDCX2496Component>(CT_DCX2496);
  const auto gainLine = [ch] {
    // rfind with position 0 tests for a prefix. If no line starts with "Gain=", the empty result
    // fails the comparison below.
    for (const SymbolLine& line : ch->SymbolLines())
      if (line.text.rfind("Gain=", 0) == 0) return line.text;
    return std::string();
  };
  TDCX2496* d = Open<TDCX2496>(*ch);
  ASSERT_NE(d, nullptr);
  // A tiny negative number, negative zero itself, and the smallest cut that still shows at one
  // decimal.
  for (const auto& [gain, shown] : {std::pair{-1e-6, "0.0"}, std::pair{-0.0, "0.0"}, std::pair{-0.1, "-0.1"}}) {
    ch->data[0].gain_ = gain;
    // The gain was written straight into the block, so the dialog has to be told to read it again.
    Refresh(d);
    EXPECT_EQ(d->gain->text().toStdString(), shown) << gain;
    EXPECT_EQ(gainLine(), "Gain=" + std::string(shown) + "dB") << gain;
  }
  d->close();
  Settle();
}

TEST_F(gui_dlg_xta, UnitsFollowTheValueAndEditsSnap) {
  auto* ch = AddBlock<TXTAXOComponent>(CT_XTA_XO);
  const std::string before = Saved();
  TXTAXOD* d = Open<TXTAXOD>(*ch);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "XTA");
  EXPECT_EQ(d->eqN->count(), 8);
  EXPECT_EQ(d->hpType->itemText(7), "24dB Link/Riley");
  for (TEditNum* f : {d->hpFreq, d->lpFreq, d->eqFreq}) EXPECT_EQ(f->text(), "1.00");
  for (QLabel* l : {d->hpFreqLabel, d->lpFreqLabel, d->eqFreqLabel}) EXPECT_EQ(l->text(), "kHz");
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));
  EXPECT_EQ(Saved(), before);

  d->settings->setCurrentIndex(1);
  TypeEnter(d->hpFreq, "2.5");
  // The device has 36 steps per octave around 1000 Hz: 36 * log2(2.5) = 47.6, so step 48 is taken,
  // about 2519.84 Hz. Up then goes to step 49, 2568.83 Hz.
  EXPECT_NEAR(ch->hpFilter.data[0].freq_, 1000 * std::pow(2.0, 48.0 / 36), 1e-9);
  EXPECT_EQ(d->hpFreq->text(), "2.52");
  EXPECT_EQ(Posts(), Codes({27}));
  Key(d->hpFreq, Qt::Key_Up);
  EXPECT_NEAR(ch->hpFilter.data[0].freq_, 2568.8295, 1e-4);
  EXPECT_EQ(d->hpFreq->text(), "2.57");
  // Typed as kHz, 95 Hz lies at step -122.25 and snaps to -122, which is 95.46 Hz. The field now
  // shows Hz, so the next number is read as Hz too: "101" means 101 Hz, not 101 kHz.
  TypeEnter(d->lpFreq, "0.095");
  EXPECT_NEAR(ch->lpFilter.data[0].freq_, 95.4647, 1e-4);
  EXPECT_EQ(d->lpFreq->text(), "95.5");
  EXPECT_EQ(d->lpFreqLabel->text(), "Hz");
  TypeEnter(d->lpFreq, "101");
  EXPECT_NEAR(ch->lpFilter.data[0].freq_, 101.1413, 1e-4);
  EXPECT_EQ(d->lpFreq->text(), "101");
  // Still typed in Hz: 20000 lies at step 155.6 and snaps up to 156, 20158.74 Hz, which switches
  // the field back to kHz.
  TypeEnter(d->lpFreq, "20000");
  EXPECT_NEAR(ch->lpFilter.data[0].freq_, 20158.7368, 1e-4);
  EXPECT_EQ(d->lpFreq->text(), "20.2");
  EXPECT_EQ(d->lpFreqLabel->text(), "kHz");

  d->settings->setCurrentIndex(2);
  Posts();
  d->eqOn->click();
  EXPECT_EQ(Posts(), Codes({27}));
  // A Q below the range is raised to the lowest value, 0.4, whereas the gain of -30 below is
  // refused and stays 0.
  TypeEnter(d->eqQ, "0.2");
  EXPECT_DOUBLE_EQ(ch->bands[0].data[0].Q_, 0.4);
  EXPECT_EQ(d->eqQ->text(), "0.40");
  TypeEnter(d->eqGain, "-30");
  EXPECT_EQ(ch->bands[0].data[0].gain_, 0);
  Choose(d->eqType, "Low shelving");
  EXPECT_FALSE(d->eqSlope->isHidden());
  Choose(d->eqType, "Parametric");
  EXPECT_TRUE(d->eqSlope->isHidden());
  EXPECT_FALSE(d->eqQ->isHidden());
  Choose(d->eqN, "2");
  d->eqOn->click();
  TypeEnter(d->eqFreq, "0.095");
  EXPECT_NEAR(ch->bands[1].data[0].freq_, 95.4647, 1e-4);
  EXPECT_EQ(d->eqFreq->text(), "95.5");
  EXPECT_EQ(d->eqFreqLabel->text(), "Hz");
  // The unit belongs to the shown value, not to the field: band 1 is still at 1000 Hz and brings
  // kHz back, and band 2 returns to Hz.
  Choose(d->eqN, "1");
  EXPECT_EQ(d->eqFreq->text(), "1.00");
  EXPECT_EQ(d->eqFreqLabel->text(), "kHz");
  Choose(d->eqN, "2");
  EXPECT_EQ(d->eqFreq->text(), "95.5");
  const QImage eq = Picture(d, "xta_eq.png");
  EXPECT_GE(RedPixels(eq), 200);

  d->settings->setCurrentIndex(0);
  TypeEnter(d->gain, "-30");
  // The same -30 that the band's gain refused is within the range of the channel's gain.
  EXPECT_EQ(ch->data[0].gain_, -30.0);
  EXPECT_EQ(d->gain->text(), "-30.0");
}

// 20 kHz typed is stored snapped above the field's own limit (20158.74 Hz,
// shown 20.2 kHz): the shown value is never refused, on a focus change or
// Enter alike. A value typed past the limit is, named as typed, and its note
// goes with the window.
TEST_F(gui_dlg_xta, ASnappedValuePastTheLimitIsNeverRefused) {
  auto* ch = AddBlock<TXTAXOComponent>(CT_XTA_XO);
  TXTAXOD* d = Open<TXTAXOD>(*ch);
  ASSERT_NE(d, nullptr);
  d->settings->setCurrentIndex(1);
  TypeEnter(d->lpFreq, "20");  // the field shows kHz
  EXPECT_NEAR(ch->lpFilter.data[0].freq_, 20158.7368, 1e-4);
  EXPECT_EQ(d->lpFreq->text(), "20.2");
  // DoExit() is what a focus change runs, so this visits each field unedited; the snapped "20.2"
  // must pass although it is above the limit of 20.
  for (TEditNum* f : d->findChildren<TEditNum*>()) {
    f->DoExit();
    EXPECT_EQ(f->refusalNote(), nullptr) << f->objectName().toStdString();
  }
  Enter(d->lpFreq);
  EXPECT_EQ(d->lpFreq->refusalNote(), nullptr);
  EXPECT_NEAR(ch->lpFilter.data[0].freq_, 20158.7368, 1e-4);

  TypeEnter(d->lpFreq, "25");
  EXPECT_NEAR(ch->lpFilter.data[0].freq_, 20158.7368, 1e-4);
  // A guarded pointer, because the note may be deleted along with the dialog; the last check
  // accepts a deleted note as well as a hidden one.
  QPointer<QLabel> note = d->lpFreq->refusalNote();
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text(), "25 is out of range; allowed: 0.02 to 20");
  d->close();
  Settle();
  EXPECT_TRUE(note.isNull() || !note->isVisible());
}

TEST_F(gui_dlg_xta, OffGridValuesShowAsTheyAreUntilCommitted) {
  auto* ch = AddBlock<TXTAXOComponent>(CT_XTA_XO);
  // Written directly into the block, bypassing the dialog's snapping, so both frequencies lie
  // between the device's steps.
  ch->hpFilter.data[0].freq_ = 2531.2;
  ch->bands[1].data[0].on_ = true;
  ch->bands[1].data[0].freq_ = 95;
  const std::string before = Saved();
  TXTAXOD* d = Open<TXTAXOD>(*ch);
  ASSERT_NE(d, nullptr);
  Choose(d->eqN, "2");
  Refresh(d);
  EXPECT_EQ(d->hpFreq->text(), "2.53");
  EXPECT_EQ(d->eqFreq->text(), "95.0");
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));
  // "2.53" kHz lies at step 48.2 and snaps to 48, or 2519.84 Hz; the stored 2531.2 is given up
  // although the user typed nothing.
  Enter(d->hpFreq);  // the unchanged text commits: the value snaps
  EXPECT_NEAR(ch->hpFilter.data[0].freq_, 2519.8421, 1e-4);
  EXPECT_EQ(Posts(), Codes({27}));
}

}  // namespace

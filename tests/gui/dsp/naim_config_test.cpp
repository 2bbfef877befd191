// The Naim biquad block's dialog: rows and coefficients, kind and order,
// the rate and "Global fs", the grid's keys and editors, refresh.
#include <QPlainTextEdit>

#include "dsp/naim_biquad.h"
#include "dsp/naim_config.h"
#include "core/param_grid.h"
#include "proc_dialog_fixture.h"
#include "shell/graph/parameter_dialog.h"
#include "solve_counting_context.h"

namespace {

// Works the block's dialog through its real widgets and compares three things: the block's fields,
// the text on screen and the update codes posted to the context. Posts() empties its list when
// read, so a check covers just the steps since the previous one, and moving a statement across it
// changes the expected codes. The last test leaves the dialog out and puts a bare grid on a block
// whose context counts solves.
class gui_dlg_naim : public ProcDialogFixture {
 protected:
  static QString Cell(ParamGrid* g, int r, int c) { return g->item(r, c)->text(); }
  // Splitting keeps empty parts, so a trailing line break in the memo would give an extra entry
  // and fail the whole-list comparisons.
  static QStringList Memo(TNaimDSPBiQuadConfig* d) { return d->biQuadCoeff->toPlainText().split('\n'); }
  void Notify(QWidget* d, int code) {
    // sendEvent delivers before it returns, so the event may live on the stack; a posted one would
    // have to be on the heap.
    UpdateEvent e(code);
    QCoreApplication::sendEvent(d, &e);
  }
};

TEST_F(gui_dlg_naim, RowsCoefficientsKindAndRate) {
  // Differs from the block's own 44100, so that the later switch to the global rate has to show
  // another number.
  design->Settings()._fs = 96000;
  auto* b = AddBlock<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
  const std::string before = Saved();
  auto* d = Open<TNaimDSPBiQuadConfig>(*b);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Analog/digital transfer function");
  EXPECT_EQ(b->notifyTarget, d);
  ParamGrid* g = d->componentList;
  EXPECT_EQ(Cell(g, 0, 0).trimmed(), "gain");
  EXPECT_EQ(Cell(g, 0, 1), "0.00");
  EXPECT_EQ(Cell(g, 0, 2), "dB");
  EXPECT_EQ(Cell(g, 1, 0), "  fo");
  EXPECT_EQ(Cell(g, 1, 1), "1000.00");
  EXPECT_EQ(Cell(g, 2, 0), "");
  // The numbers agree with the 0 dB row: at zero frequency 0.06650057 * (1 + 1) / (1 -
  // 0.8669988679) is 1.
  EXPECT_EQ(Memo(d), (QStringList{"g  = 0.06650057", "b1 = 1.0000000000", "a1 = -0.8669988679"}));
  EXPECT_FALSE(d->biQuadN->isHidden());
  EXPECT_FALSE(d->biQuadImage1->isHidden());
  EXPECT_TRUE(d->biQuadImage2->isHidden());
  EXPECT_EQ(d->fo->text(), "44100.00");
  EXPECT_TRUE(d->fo->isEnabled());
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));
  EXPECT_EQ(Saved(), before);
  Picture(d, "naim_biquad.png");

  Choose(d->biQuadType, "Parametric EQ");
  EXPECT_EQ(Cell(g, 2, 0), "  Q");
  EXPECT_EQ(Cell(g, 2, 1), "0.7070");
  EXPECT_EQ(Cell(g, 3, 0), "  K");
  EXPECT_EQ(Cell(g, 3, 1), "6.02");
  EXPECT_EQ(Cell(g, 3, 2), "dB");
  EXPECT_TRUE(d->biQuadN->isHidden());
  EXPECT_FALSE(d->biQuadImage2->isHidden());
  // At zero frequency 1.12435534 * 0.0157824027 / 0.0177450287 is again 1, so the 6.02 dB of K
  // leaves the gain there unchanged.
  EXPECT_EQ(Memo(d), (QStringList{"g  = 1.12435534", "b1 = -1.5418117711", "b2 = 0.5575941738",
                                  "a1 = -1.7335442951", "a2 = 0.7512893238"}));
  EXPECT_EQ(Posts(), Codes({27}));
  Choose(d->biQuadType, "LP");
  Choose(d->biQuadN, "2");
  EXPECT_EQ(b->Nf, 2);
  // The first-order low-pass left this row blank; the second order brings Q back.
  EXPECT_EQ(Cell(g, 2, 0), "  Q");
  // Index 3 exists in the five-line form only: g, b1, b2, a1, a2. The first-order memo ends at
  // index 2.
  EXPECT_EQ(Memo(d)[3], "a1 = -1.7990715830");
  EXPECT_EQ(Posts(), Codes({27, 27}));

  // Has to come before the switch to the global rate, which disables the field.
  TypeEnter(d->fo, "48000");
  EXPECT_EQ(b->sampleRate, 48000);
  EXPECT_EQ(Posts(), Codes({27}));
  d->useGlobalFs->click();
  EXPECT_EQ(d->fo->text(), "96000.00");
  EXPECT_FALSE(d->fo->isEnabled());
  EXPECT_EQ(b->Fs(), 96000);
  EXPECT_EQ(Posts(), Codes({27}));
  d->useGlobalFs->click();
  // The block's own rate survives the time under the global one: 48000 comes back, not 96000 or
  // the initial 44100.
  EXPECT_EQ(d->fo->text(), "48000.00");
  EXPECT_TRUE(d->fo->isEnabled());
  EXPECT_EQ(Posts(), Codes({27}));
  d->bypass->click();
  // Bypass must give exactly 1 at each of the 1000 grid points; the assertion stops at the first
  // miss and prints its index.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(b->response[static_cast<std::size_t>(i)], TComplex(1.0)) << i;
  d->bypass->click();
  EXPECT_EQ(Posts(), Codes({27, 27}));
  d->opt->click();
  EXPECT_TRUE(b->optM);
  EXPECT_EQ(Posts(), Codes({1}));
  const int box = g->optColumn();
  ASSERT_TRUE(g->item(1, box)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(g->item(1, box)->toolTip(), "Check to enable optimization");
  // The box is flipped from whatever state it has, because setting the state it already holds
  // would change nothing and post nothing.
  const bool wasOpt = b->fo.opt;
  g->item(1, box)->setCheckState(wasOpt ? Qt::Unchecked : Qt::Checked);
  EXPECT_NE(b->fo.opt, wasOpt);
  EXPECT_EQ(Posts(), Codes({27, 1}));
}

TEST_F(gui_dlg_naim, GridKeysAndEditorsRecompute) {
  auto* b = AddBlock<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
  auto* d = Open<TNaimDSPBiQuadConfig>(*b);
  ASSERT_NE(d, nullptr);
  ParamGrid* g = d->componentList;
  g->setCurrentCell(0, ParamGrid::kValueColumn);
  Key(g, Qt::Key_Right);
  // The value is a linear factor and the cell shows decibels: 20 * log10(1.01) = 0.086, shown as
  // 0.09.
  EXPECT_NEAR(b->gain.val, 1.01, 1e-12);
  EXPECT_EQ(Cell(g, 0, 1), "0.09");
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(g->currentRow(), 0);
  EXPECT_EQ(g->currentColumn(), 1);
  EXPECT_EQ(Posts(), Codes({}));
  g->setCurrentCell(1, ParamGrid::kValueColumn);
  Key(g, Qt::Key_Right);
  EXPECT_EQ(b->fo.val, 1100);
  EXPECT_EQ(Cell(g, 1, 1), "1100.00");
  g->setCurrentCell(3, ParamGrid::kValueColumn);
  // Cleared because the earlier steps set it; a key on the row without a parameter must not set it
  // again.
  design->modified = false;
  Key(g, Qt::Key_Right);
  EXPECT_FALSE(design->modified);

  // The in-place editor opens at the cell and notifies this dialog with 2.
  const QRect cell = g->visualRect(g->model()->index(1, 1));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(ctx.valueEditorRequests.size(), 1u);
  EXPECT_EQ(ctx.valueEditorRequests[0].param, &b->fo);
  EXPECT_EQ(QPoint(ctx.valueEditorRequests[0].x, ctx.valueEditorRequests[0].y), g->cellScreenPos(1, 1));
  EXPECT_EQ(ctx.valueEditorRequests[0].notifyTarget, d);
  EXPECT_EQ(ctx.valueEditorRequests[0].step, 10);
  EXPECT_EQ(ctx.valueEditorRequests[0].bigStep, 1000);
  EXPECT_EQ(ComponentUi().active(), d);
  const double g0 = b->g;
  // The test plays the editor's part: it writes the value straight into the block, drops the codes
  // posted so far and sends the notice. The dialog then has to show the new value, recompute g and
  // post one update.
  b->fo.val = 2000;
  Posts();
  Notify(d, 2);
  EXPECT_EQ(Cell(g, 1, 1), "2000.00");
  EXPECT_NE(b->g, g0);
  EXPECT_EQ(Posts(), Codes({27}));

  // The right button opens the range editor of the row.
  const QRect gainRow = g->visualRect(g->model()->index(0, 0));
  QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, gainRow.center());
  ASSERT_EQ(ctx.parameterDialogRequests.size(), 1u);
  EXPECT_EQ(ctx.parameterDialogRequests[0].param, &b->gain);

  // Refresh shows only.
  const std::string shown = Saved();
  design->modified = false;
  const QStringList memo = Memo(d);
  Refresh(d);
  EXPECT_EQ(Memo(d), memo);
  EXPECT_EQ(Saved(), shown);
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));
  d->close();
  Settle();
  // The block must forget a closed dialog, or its next notice would go to a window that is gone.
  EXPECT_EQ(b->notifyTarget, nullptr);
}

// The right button's range editor of the gain row, driven as a user would:
// 6 dB typed there reaches the block, the row and the coefficients.
TEST_F(gui_dlg_naim, GainRangeEditorRoundTrip) {
  auto* b = AddBlock<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
  auto* d = Open<TNaimDSPBiQuadConfig>(*b);
  ASSERT_NE(d, nullptr);
  const double g0 = b->g;
  ParameterDialog* range = ParameterDialog::Open(nullptr, QPoint(), b->gain, d);
  // Drops whatever opening the two windows posted, so that the check below sees the typed value's
  // update alone.
  Posts();
  Type(range->valueEdit(), "6");
  Enter(range->valueEdit());
  // Delivers what is queued for the dialog now, so the checks do not depend on an event loop
  // running.
  QCoreApplication::sendPostedEvents(d);
  EXPECT_NEAR(b->gain.val, 1.9952623150, 1e-9);
  EXPECT_EQ(Cell(d->componentList, 0, 1), "6.00");
  // 6 dB is the factor 10^(6/20) = 1.99526, and g scales by that same factor because the gain
  // multiplies the whole transfer function.
  EXPECT_NEAR(b->g / g0, 1.9952623150, 1e-9);
  EXPECT_EQ(Posts(), Codes({27}));
  range->close();
}

// In the program the grid's arrow step solves the design at once, through
// the program's context: once per step, never on a row without a value.
TEST(gui_dlg_naim_solves, AnArrowStepSolvesOnceAndAnEmptyRowNever) {
  // Declared first because the design is built on it: locals are destroyed in reverse, so the grid
  // goes first, then the design, then the context.
  SolveCountingContext context;
  TGenFilter design(context, false);
  design.editMode = false;
  auto* b = static_cast<TNaimDSPBiQuadComponent*>(CreateComponent(CT_NAIM_BIQUAD, &design));
  ASSERT_NE(b, nullptr);
  design.components.Append(b);
  ParamGrid grid;
  grid.setBlock(b);
  grid.show();
  grid.setFocus();
  grid.setCurrentCell(0, ParamGrid::kValueColumn);
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_NEAR(b->gain.val, 1.01, 1e-12);
  EXPECT_EQ(context.solves, 1);
  grid.setCurrentCell(3, ParamGrid::kValueColumn);
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(context.solves, 1);
}

}  // namespace

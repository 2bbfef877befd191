// The LP/HP alignment wizard of the transfer-function block's dialog.
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <set>

#include "core/update_event.h"
#include "dsp/hplp_wizard.h"
#include "core/param_grid.h"
#include "gs_config_fixture.h"

namespace {

class gui_hplp_wizard : public GsConfigFixture {
 protected:
  // The lines of the design's save that differ from before.
  static std::set<std::string> Diff(const std::string& before, const std::string& after) {
    std::istringstream a(before), b(after);
    std::set<std::string> out;
    for (std::string x, y; std::getline(a, x) && std::getline(b, y);)
      if (x != y) out.insert(y.substr(0, y.find('=')));
    return out;
  }
  static void Choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
};

// Opening changes nothing; the captions, lists and the shown fc.
TEST_F(gui_hplp_wizard, OpensWithoutChangingTheDesign) {
  TGsConfig* d = Open(0);
  ASSERT_NE(d, nullptr);
  const std::string before = Saved();
  THpLpWizard wizard(d);
  wizard.show();
  Settle();
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_EQ(wizard.windowTitle(), "LP filter wizard");
  QStringList alignments;
  for (int k = 0; k < wizard.alignment->count(); ++k) alignments << wizard.alignment->itemText(k);
  EXPECT_EQ(alignments, (QStringList{"Butterworth", "Linkwitz", "Chebyshev 0.5dB", "Chebyshev 1.25dB"}));
  EXPECT_EQ(wizard.order->count(), 8);
  EXPECT_EQ(wizard.fcEdit->text(), "1000.0");
  Choose(wizard.alignment, "Linkwitz");
  QStringList orders;
  for (int k = 0; k < wizard.order->count(); ++k) orders << wizard.order->itemText(k);
  EXPECT_EQ(orders, (QStringList{"2", "4", "6", "8"}));
  EXPECT_EQ(wizard.order->currentText(), "2");
  Picture(&wizard, "lp");
}

// Butterworth 3 at 2000 Hz on a new block: exactly the sections used and
// the multiplier change; one notification; the grid follows; the wizard
// stays open.
TEST_F(gui_hplp_wizard, ButterworthThreeChangesOnlyItsSections) {
  TGsConfig* d = Open(0);
  ASSERT_NE(d, nullptr);
  const std::string before = Saved();
  THpLpWizard wizard(d);
  wizard.show();
  Settle();
  Choose(wizard.order, "3");
  Type(wizard.fcEdit, "2000");
  wizard.applyBtn->click();
  Settle();
  EXPECT_EQ(Diff(before, Saved()), (std::set<std::string>{"    fc[1].val", "    Q[1].val", "    fc[2].val",
                                                            "    fcMult"}));
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  EXPECT_EQ(d->grid->item(1, 0)->text(), "  fc[1]");
  EXPECT_EQ(d->grid->item(1, 1)->text(), "2000.0");
  EXPECT_EQ(d->grid->item(1, 2)->text(), "Hz");
  EXPECT_TRUE(wizard.isVisible());
}

// Chebyshev 0.5 dB order 2 at 1 kHz: the section sits at 886 Hz on the
// low-pass and at 1000/0.886 on the high-pass, Q 0.864 on both.
TEST_F(gui_hplp_wizard, ChebyshevSecondOrderOnBothSides) {
  for (int kind : {0, 1}) {
    TGsConfig* d = Open(kind);
    ASSERT_NE(d, nullptr);
    {
      // A child of the dialog: gone before the dialog closes.
      THpLpWizard wizard(d);
      Choose(wizard.alignment, "Chebyshev 0.5dB");
      Choose(wizard.order, "2");
      wizard.applyBtn->click();
    }
    const LpHp::TCData& r = block->lpHp.data[0];
    EXPECT_NEAR(r.fc[0].val, kind == 0 ? 886.0 : 1128.668, 1e-3) << kind;
    if (kind == 1) {
      EXPECT_NEAR(r.fc[0].val, 1000 / 0.886, 1e-9);
    }
    EXPECT_EQ(r.q[0].val, 0.864) << kind;
    ComponentUi().closeActive();
    Settle();
  }
}

TEST_F(gui_hplp_wizard, LinkwitzOnAHighPassWritesTheAlignment) {
  TGsConfig* d = Open(1);
  ASSERT_NE(d, nullptr);
  THpLpWizard wizard(d);
  EXPECT_EQ(wizard.windowTitle(), "HP filter wizard");
  EXPECT_EQ(wizard.order->count(), 8);
  wizard.alignment->setCurrentIndex(1);
  emit wizard.alignment->activated(1);
  EXPECT_EQ(wizard.order->count(), 4);
  EXPECT_EQ(wizard.order->currentText(), "2");
  wizard.order->setCurrentIndex(1);  // Linkwitz 4
  Type(wizard.fcEdit, "2000");
  wizard.applyBtn->click();
  const LpHp::TCData& r = block->lpHp.data[0];
  EXPECT_EQ(r.N, 4);
  EXPECT_EQ(r.fc[0].val, 2000);
  EXPECT_EQ(r.q[1].val, 0.707);
  EXPECT_EQ(r.fcMult, 2000);
  EXPECT_EQ(d->nLpHp->currentText(), "4");
  EXPECT_EQ(d->grid->item(1, 1)->text(), "2000.0");
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  wizard.show();
  Settle();
  Picture(&wizard, "wizard");
}

// After the wizard wrote fcMult, a later grid edit (code 2) must not
// rescale every fc by a stale multiplier.
TEST_F(gui_hplp_wizard, ApplyRefreshesTheDialogsMultiplierCopy) {
  block->lpHp.data[0].useFcMult = true;
  TGsConfig* d = Open();
  ASSERT_NE(d, nullptr);
  THpLpWizard wizard(d);
  wizard.alignment->setCurrentIndex(1);
  emit wizard.alignment->activated(1);
  wizard.order->setCurrentIndex(1);
  wizard.fc = 2000;
  wizard.fcEdit->setValue();
  wizard.applyBtn->click();
  EXPECT_EQ(d->fcMult->text(), "2000.0");
  block->lpHp.data[0].q[0].val = 0.8;  // as the grid's in-place editor commits it
  UpdateEvent edited(2, 1);
  QCoreApplication::sendEvent(d, &edited);
  EXPECT_EQ(block->lpHp.data[0].fc[0].val, 2000);
  EXPECT_EQ(block->lpHp.data[0].fc[1].val, 2000);
}

}  // namespace

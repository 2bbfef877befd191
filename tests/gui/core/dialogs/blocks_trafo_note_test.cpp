/*
 * Drives the dialogs of gain, delay, generator, transformer and note parts as a user would, and
 * checks what reaches the part. A test adds a part, opens its dialog with Edit or Click at a point
 * inside it, and fetches that dialog from ComponentUi().active(). It then types into a field and
 * commits with Enter or by deactivating the window. Results are read from the part's values, the
 * field texts and the codes collected in ctx.posted. The last group covers the life of the
 * windows: which one is active, and when they close.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/components/active_generator.h"
#include "core/dialogs/block_configs.h"
#include "core/dialogs/passive_config.h"
#include "core/dialogs/tmemoform.h"
#include "core/dialogs/trafo_config.h"
#include "core/components/note.h"
#include "core/document/program_values.h"
#include "core/components/passive_component.h"
#include "core/ticheckbox.h"
#include "core/components/trafo.h"
#include "core/document/number_text.h"
#include "dialog_fixture.h"
#include "core/support/angles.h"

namespace {

class gui_dlg_blocks : public DialogFixture {};
class gui_dlg_trafo : public DialogFixture {};
class gui_dlg_note : public DialogFixture {};
class gui_componentui : public DialogFixture {};

TEST_F(gui_dlg_blocks, GainValueWidensItsRange) {
  auto* g = Add<TGainComponent>(CT_GAIN);
  g->values[0].re.val = 1;
  g->values[0].re.maxVal = 2;
  g->values[0].re.minVal = 0;
  // Adding a part may itself post codes; clearing them here lets the check below show that opening
  // the dialog posts none.
  ctx.posted.clear();
  const QPoint p = Inside(*g);
  ASSERT_TRUE(g->Edit(p.x(), p.y()));
  auto* d = qobject_cast<TGainConfig*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(ctx.posted.empty());
  Grab(d, "dlg_gain");
  // 5 lies above the range's top of 2; the value is taken and the top moves up to 5, in place of a
  // refusal.
  Type(d->valr, "5");
  Enter(d->valr);
  EXPECT_EQ(g->values[0].re.val, 5);
  EXPECT_EQ(g->values[0].re.maxVal, 5);
  EXPECT_EQ(d->valr->text(), "5.00000");
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  Type(d->minValr, "-1");
  Enter(d->minValr);
  EXPECT_EQ(g->values[0].re.minVal, -1);
}

TEST_F(gui_dlg_blocks, SmallGainInExponentForm) {
  auto* g = Add<TGainComponent>(CT_GAIN);
  g->values[0].re.val = 0.005;
  const QPoint p = Inside(*g);
  ASSERT_TRUE(g->Edit(p.x(), p.y()));
  auto* d = qobject_cast<TGainConfig*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->valr->text(), "5.0000e-03");
}

TEST_F(gui_dlg_blocks, DelayAndSampleRateFollowEachOther) {
  auto* dl = Add<TDelayComponent>(CT_DELAY);
  dl->values[0].delay = 1e-3;
  dl->values[0].fs = 1000;
  ctx.posted.clear();
  const QPoint p = Inside(*dl);
  ASSERT_TRUE(dl->Edit(p.x(), p.y()));
  auto* d = qobject_cast<TDelayConfig*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fs->text(), "1000.0");
  EXPECT_EQ(d->delay->text(), "1.000e-03");
  EXPECT_TRUE(ctx.posted.empty());
  Grab(d, "dlg_delay");

  Type(d->fs, "48000");
  Enter(d->fs);
  // The delay is one sample period, 1 / 48000 = 2.083e-05 s; the tolerance is 1e-15 of that value.
  EXPECT_NEAR(dl->values[0].delay, 1.0 / 48000, 1e-15 / 48000);
  EXPECT_EQ(d->delay->text(), "2.083e-05");
  const auto& f = design->Settings().f;
  // The count is held to the length of f so the loop cannot run past it, and must be above 0 or
  // the loop would check nothing.
  const int count = std::min(GetFreqPointCount(), static_cast<int>(f.size()));
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; i += GetFreqStep()) {
    // A pure delay has gain 1 and phase -2 pi f / fs: for 12000 Hz at a rate of 48000 that is a
    // quarter turn back, real 0 and imaginary -1.
    const double e = -kTwoPiRounded * f[i] / 48000;
    EXPECT_NEAR(dl->response[i].real(), std::cos(e), 1e-9);
    EXPECT_NEAR(dl->response[i].imag(), std::sin(e), 1e-9);
  }
  EXPECT_EQ(ctx.posted, std::vector<int>{27});

  ctx.posted.clear();
  Type(d->delay, "0");
  Enter(d->delay);
  // A delay of 0 has no reciprocal, so the rate is stored as 0.
  EXPECT_EQ(dl->values[0].fs, 0);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});

  ctx.posted.clear();
  design->Settings()._fs = 44100;
  d->useGlobalFs->click();
  EXPECT_FALSE(d->fs->isEnabled());
  EXPECT_EQ(d->fs->text(), "44100.0");
  EXPECT_EQ(d->delay->text(), "2.2676e-05");
  EXPECT_EQ(ctx.posted, std::vector<int>{27});

  ctx.posted.clear();
  d->opt->click();
  EXPECT_EQ(ctx.posted, (std::vector<int>{1, 27}));
}

TEST_F(gui_dlg_blocks, GeneratorNicknameNamesItsCurves) {
  auto* g = Add<TGeneratorComponent>(CT_GENERATOR);
  ctx.posted.clear();
  const QPoint p = Inside(*g);
  ASSERT_TRUE(g->Edit(p.x(), p.y()));
  auto* d = qobject_cast<TGenConfig*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  Grab(d, "dlg_generator");
  Type(d->nickName, "Main");
  EXPECT_EQ(g->nickName, "Main");
  // The name is taken as it is typed, without Enter; however many codes the keystrokes post, each
  // must be 3.
  for (int code : ctx.posted) EXPECT_EQ(code, 3);
  ctx.posted.clear();
  // The dialog's gain and the schematic's voltage are told apart.
  const double input = design->Settings().activeRange->vIn;
  const std::string inputText = FmtFixed(input, 3).str();
  EXPECT_EQ(d->sourceVoltage->text().toStdString(), "Source " + g->VoltageText() + " = gain x " + inputText + " V input");
  Type(d->val, "2");
  Enter(d->val);
  EXPECT_EQ(g->val, 2);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  EXPECT_EQ(d->sourceVoltage->text().toStdString(),
            "Source " + FmtFixed(2 * input, 3).str() + "V = gain x " + inputText + " V input");
}

// The gain field takes the gains a file may give (1e-12 to 1e12): beyond
// them the level's results would not be the network's.
TEST_F(gui_dlg_blocks, GeneratorGainStaysWithinItsLimits) {
  auto* g = Add<TGeneratorComponent>(CT_GENERATOR);
  const QPoint p = Inside(*g);
  ASSERT_TRUE(g->Edit(p.x(), p.y()));
  auto* d = qobject_cast<TGenConfig*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  // Both limits are themselves accepted. 1e12 comes last, so it is the gain that the refused
  // entries further down must leave in place.
  for (const char* typed : {"1e-12", "1e12"}) {
    Type(d->val, typed);
    Enter(d->val);
    EXPECT_EQ(g->val, std::stod(typed)) << typed;
  }
  for (const char* typed : {"1e-13", "1e13", "1e200"}) {
    Type(d->val, typed);
    Enter(d->val);
    // 1e-13 also leaves 1e12, so a refused gain is dropped and not moved to the nearest limit.
    EXPECT_EQ(g->val, 1e12) << typed;
  }
}

TEST_F(gui_dlg_trafo, TurnsEditedLive) {
  auto* t = Add<TTrafoComponent>(CT_TRAFO);
  design->modified = false;
  ctx.posted.clear();
  const QPoint p = Inside(*t);
  ASSERT_TRUE(t->Click(p.x(), p.y()));
  auto* d = qobject_cast<TTrafoConfig*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->pos(), p);
  EXPECT_EQ(d->N1->text(), "1.0000");
  EXPECT_EQ(d->N2->text(), "2.0000");
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_FALSE(design->modified);
  Grab(d, "dlg_trafo");
  Type(d->N2, "3");
  Enter(d->N2);
  EXPECT_EQ(t->values[0].N2, 3);
  EXPECT_TRUE(design->modified);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  ctx.posted.clear();
  // Zero turns are refused and post nothing; N1 stays 1, which is why the next Up gives 1.01. Up
  // adds 0.01 and Ctrl+Up 0.1.
  Type(d->N1, "0");
  Enter(d->N1);
  EXPECT_TRUE(ctx.posted.empty());
  QTest::keyClick(d->N1, Qt::Key_Up);
  EXPECT_NEAR(t->values[0].N1, 1.01, 1e-12);
  QTest::keyClick(d->N1, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_NEAR(t->values[0].N1, 1.11, 1e-12);
}

TEST_F(gui_dlg_trafo, ThreeWindingsCommitOnDeactivation) {
  auto* t = Add<TTrafo3Component>(CT_TRAFO3);
  const QPoint p = Inside(*t);
  ASSERT_TRUE(t->Edit(p.x(), p.y()));
  auto* d = qobject_cast<TTrafo3Config*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  Grab(d, "dlg_trafo3");
  ctx.posted.clear();
  Type(d->N3, "4");
  // No Enter was pressed: losing activation is what commits the typed 4.
  Deactivate(d);
  EXPECT_EQ(t->values[0].N3, 4);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
}

TEST_F(gui_dlg_note, EditorOverTheNoteWritesLinesBack) {
  auto* n = Add<TUserNoteComponent>(CT_USERNOTE);
  n->text = {"a", "b"};
  design->modified = false;
  ctx.posted.clear();
  const QPoint p = Inside(*n);
  ASSERT_TRUE(n->Click(p.x(), p.y()));
  // Opening the editor marks the design modified before a key is pressed.
  EXPECT_TRUE(design->modified);
  TMemoForm* memo = nullptr;
  // The note's editor does not become ComponentUi().active(), so it is looked up among the
  // application's windows.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<TMemoForm*>(w)) memo = m;
  ASSERT_NE(memo, nullptr);
  // A QRect built from two points includes both corners, so the editor is right - left + 1 wide.
  EXPECT_EQ(memo->geometry(),
            QRect(QPoint(n->bounds.left, n->bounds.top), QPoint(n->bounds.right, n->bounds.bottom)));
  Grab(memo, "dlg_note");
  memo->memo()->moveCursor(QTextCursor::End);
  QTest::keyClick(memo->memo(), Qt::Key_Return);
  QTest::keyClicks(memo->memo(), "c");
  Deactivate(memo);
  EXPECT_EQ(n->text, (std::vector<std::string>{"a", "b", "c"}));
  // Writing the lines back asks for one redraw and posts no code.
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_EQ(ctx.redraws, 1);
}

TEST_F(gui_componentui, OneComponentDialogAtATime) {
  auto* r = Add<TPassiveComponent>(CT_RESISTOR);
  auto* c = Add<TPassiveComponent>(CT_CAPACITOR);
  QPoint p = Inside(*r);
  ASSERT_TRUE(r->Edit(p.x(), p.y()));
  // QPointer turns null when its widget is destroyed, so it can tell a deleted dialog from a
  // hidden one; a plain pointer would dangle.
  QPointer<QWidget> first = ComponentUi().active();
  p = Inside(*c);
  ASSERT_TRUE(c->Edit(p.x(), p.y()));
  Settle();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(VisibleDialogs(), 1);
  ASSERT_NE(qobject_cast<TCapConfig*>(ComponentUi().active()), nullptr);
  QTest::keyClick(ComponentUi().active(), Qt::Key_Escape);
  EXPECT_EQ(ComponentUi().active(), nullptr);
}

TEST_F(gui_componentui, NoteEditorLeavesTheActiveDialogAlone) {
  auto* t = Add<TTrafoComponent>(CT_TRAFO);
  auto* n = Add<TUserNoteComponent>(CT_USERNOTE);
  QPoint p = Inside(*t);
  ASSERT_TRUE(t->Edit(p.x(), p.y()));
  QWidget* trafoDialog = ComponentUi().active();
  p = Inside(*n);
  ASSERT_TRUE(n->Click(p.x(), p.y()));
  // Closing the note's editor must not clear the dialog that active() tracks.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<TMemoForm*>(w)) Deactivate(m);
  EXPECT_EQ(ComponentUi().active(), trafoDialog);
}

TEST_F(gui_componentui, GridValueEditorIsUntracked) {
  auto* r = Add<TPassiveComponent>(CT_RESISTOR);
  design->modified = false;
  // EditValue opens a window that active() does not report, and marks the design modified before
  // anything is typed.
  ASSERT_TRUE(r->EditValue(0, 30, 40, true));
  EXPECT_EQ(ComponentUi().active(), nullptr);
  EXPECT_EQ(VisibleDialogs(), 1);
  EXPECT_TRUE(design->modified);
}

TEST_F(gui_componentui, DialogsCloseBeforeTheirComponentGoes) {
  auto* r = Add<TPassiveComponent>(CT_RESISTOR);
  const QPoint p = Inside(*r);
  ASSERT_TRUE(r->Edit(p.x(), p.y()));
  auto* d = qobject_cast<TPassiveConfig*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  Type(d->val, "47");  // pending text must not reach the dying part
  // The part leaves the list before it is deleted, so that the design holds no pointer to freed
  // memory.
  ASSERT_TRUE(design->components.Unlink(r));
  design->components.Rebuild();
  delete r;
  Settle();
  EXPECT_EQ(ComponentUi().active(), nullptr);
  EXPECT_EQ(VisibleDialogs(), 0);

  auto* t = Add<TTrafoComponent>(CT_TRAFO);
  const QPoint q = Inside(*t);
  ASSERT_TRUE(t->Edit(q.x(), q.y()));
  // Here the whole design goes while a dialog is open, and the dialog has to close with it.
  design.reset();
  Settle();
  EXPECT_EQ(VisibleDialogs(), 0);
}

}  // namespace

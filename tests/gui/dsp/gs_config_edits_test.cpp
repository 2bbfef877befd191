// The filter-block dialog's edits, one user action per row on a new block
// ("TF 1", a low-pass unless the row names another kind): the lines of the
// saved design that the action changes (by key; a text line by its text)
// and the update codes posted to the main window.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/refusal_note.h"
#include "core/teditnum.h"
#include "core/update_event.h"
#include "core/document/update_codes.h"
#include "core/ticheckbox.h"
#include "core/param_grid.h"
#include "gs_config_fixture.h"

namespace {

class gui_gsconfig_edits : public GsConfigFixture {
 protected:
  // A new design with a new block of the kind, its dialog open; nothing
  // marked and nothing posted yet.
  TGsConfig* Fresh(int kind, const std::function<void(TGsComponent&)>& prepare = nullptr) {
    CloseAll();
    design = std::make_unique<TGenFilter>(ctx, false);
    design->editMode = false;
    SetLogGrid(*design);
    block = Add<TGsComponent>(CT_GS);
    block->pt[0] = {20, 20};
    block->UpdateGeometry();
    block->data[0].gsType = kind;
    block->SelectKind();
    if (prepare) prepare(*block);
    TGsConfig* d = Open(kind);
    design->modified = false;
    ctx.posted.clear();
    return d;
  }
};

std::multiset<std::string> LinesOf(const std::string& text) {
  std::multiset<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// The keys (a text line: its text) of the lines the second text has and
// the first has not.
std::set<std::string> Diff(const std::string& before, const std::string& after) {
  std::multiset<std::string> gone = LinesOf(before);
  std::set<std::string> keys;
  for (const std::string& line : LinesOf(after)) {
    auto it = gone.find(line);
    if (it != gone.end()) {
      gone.erase(it);
      continue;
    }
    const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    keys.insert(trimmed.substr(0, trimmed.find('=')));
  }
  return keys;
}

struct EditRow {
  const char* action;
  int kind;
  std::function<void(TGsConfig&)> run;
  std::set<std::string> diff;
  std::vector<int> posted;
  std::function<void(TGsConfig&)> also = nullptr;  // what else the row shows
};

TEST_F(gui_gsconfig_edits, EachActionChangesItsLinesAndPostsItsCode) {
  std::vector<double> fcBefore;
  const std::vector<EditRow> rows = {
      {"nLpHp 4", 0, [&](TGsConfig& d) { Choose(3, d.nLpHp); }, {"lpHp.N"}, {27}},
      {"click useFcMult", 0, [&](TGsConfig& d) { d.useFcMult->click(); }, {"useFcMult"}, {27}},
      {"useFcMult, then fcMult 2000 Enter", 0,
       [&](TGsConfig& d) {
         d.useFcMult->click();
         ctx.posted.clear();
         fcBefore.clear();
         for (const TComp& fc : block->lpHp.data[0].fc) fcBefore.push_back(fc.val);
         Type(d.fcMult, "2000");
         Enter(d.fcMult);
       },
       {"useFcMult", "fc[1].val", "fc[2].val", "fc[3].val", "fc[4].val", "fcMult"}, {27},
       [&](TGsConfig&) {
         ASSERT_EQ(fcBefore.size(), block->lpHp.data[0].fc.size());
         for (std::size_t k = 0; k < fcBefore.size(); ++k)
           EXPECT_DOUBLE_EQ(block->lpHp.data[0].fc[k].val, 2 * fcBefore[k]) << k;
       }},
      {"fcMult 2000 Enter, useFcMult clear", 0,
       [&](TGsConfig& d) {
         Type(d.fcMult, "2000");
         Enter(d.fcMult);
       },
       {"fcMult"}, {27}},
      {"click bypass", 0, [&](TGsConfig& d) { d.bypass->click(); }, {"bypass"}, {27}},
      {"click opt", 0, [&](TGsConfig& d) { d.opt->click(); }, {"optM"}, {1}},
      {"fc[1] row's optimise box", 0,
       [&](TGsConfig& d) {
         QTableWidgetItem* box = d.grid->item(1, d.grid->optColumn());
         ASSERT_NE(box, nullptr);
         // A new block's sections take part in the optimisation: the click
         // clears the box.
         EXPECT_EQ(box->checkState(), block->lpHp.data[0].fc[0].opt ? Qt::Checked : Qt::Unchecked);
         box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
       },
       {"fc[1].opt"}, {27, 1}},
      {"gsType Digital FIR", 0, [&](TGsConfig& d) { Choose(12, d.gsType); },
       {"Digital FIR", "useGlobalFs", "_fs", "firWinType", "N", "fcLp", "fcHp", "nonCausal"}, {27},
       [&](TGsConfig& d) { EXPECT_FALSE(d.grid->isVisible()); }},
      {"FIR: firN 100 Enter", 12,
       [&](TGsConfig& d) {
         Type(d.firN, "100");
         Enter(d.firN);
       },
       {"N"}, {27}, [&](TGsConfig& d) {
         EXPECT_EQ(d.firN->text(), "101");
         EXPECT_EQ(block->fir.N, 101);
       }},
      {"FIR: firN 33 Enter", 12,
       [&](TGsConfig& d) {
         Type(d.firN, "33");
         Enter(d.firN);
       },
       {"N"}, {27}},
      {"FIR: firN 4098 Enter", 12,
       [&](TGsConfig& d) {
         Type(d.firN, "4098");
         Enter(d.firN);
       },
       {}, {}},
      {"FIR: firWin Blackman", 12, [&](TGsConfig& d) { Choose(d.firWin->findText("Blackman"), d.firWin); },
       {"firWinType"}, {27}, [&](TGsConfig&) { EXPECT_EQ(block->fir.firWinType, 2); }},
      {"FIR: click useGlobalFs", 12, [&](TGsConfig& d) { d.useGlobalFs->click(); }, {"useGlobalFs"}, {27},
       [&](TGsConfig& d) {
         EXPECT_FALSE(d.fo->isEnabled());
         EXPECT_EQ(d.fo->text(), "44100.00");
       }},
      {"biquad: biQuadType Parametric EQ", 11,
       [&](TGsConfig& d) { Choose(d.biQuadType->findText("Parametric EQ"), d.biQuadType); }, {"biQuadType"}, {27},
       [&](TGsConfig& d) {
         EXPECT_EQ(block->biQuadD.data[0].biQuadType, 2);
         EXPECT_EQ(d.grid->item(1, 0)->text().trimmed(), "fo");
         EXPECT_EQ(d.grid->item(2, 0)->text().trimmed(), "Q");
         EXPECT_EQ(d.grid->item(3, 0)->text().trimmed(), "K");
         EXPECT_FALSE(d.biQuadN->isVisible());
       }},
  };
  for (const EditRow& row : rows) {
    SCOPED_TRACE(row.action);
    TGsConfig* d = Fresh(row.kind);
    ASSERT_NE(d, nullptr);
    const std::string before = Saved();
    row.run(*d);
    Settle();
    EXPECT_EQ(Diff(before, Saved()), row.diff);
    EXPECT_EQ(ctx.posted, row.posted);
    EXPECT_EQ(design->modified, !row.diff.empty());
    if (row.also) row.also(*d);
  }
}

// Typing a name: the name and both curve names change, and each keystroke
// posts 3.
TEST_F(gui_gsconfig_edits, TypedNameRenamesTheBlockAndItsCurves) {
  TGsConfig* d = Fresh(0);
  ASSERT_NE(d, nullptr);
  const std::string before = Saved();
  Type(d->nickName, "Woofer LP");
  Settle();
  EXPECT_EQ(block->nickName, "Woofer LP");
  const std::set<std::string> diff = Diff(before, Saved());
  ASSERT_FALSE(diff.empty());
  for (const std::string& line : diff) EXPECT_NE(line.find("Woofer LP"), std::string::npos) << line;
  EXPECT_GE(ctx.posted.size(), 9u);  // at least one per typed character
  for (int code : ctx.posted) EXPECT_EQ(code, 3);
}

// The B/A texts commit when the memo loses the focus.
TEST_F(gui_gsconfig_edits, CoefficientTextsCommitOnLeaving) {
  TGsConfig* d = Fresh(7);
  ASSERT_NE(d, nullptr);
  for (auto [memo, text] : {std::pair{d->bCoeffs, "1"}, std::pair{d->aCoeffs, "1 1"}}) {
    const std::string before = Saved();
    ctx.posted.clear();
    memo->setFocus();
    memo->setPlainText(text);
    d->nickName->setFocus();
    Settle();
    EXPECT_EQ(Diff(before, Saved()), (std::set<std::string>{text}));
    EXPECT_EQ(ctx.posted, std::vector<int>{27});
  }
  EXPECT_EQ(block->baMatlab.data[0].bCoeffsS, "1");
  EXPECT_EQ(block->baMatlab.data[0].aCoeffsS, "1 1");
}

// Tab leaves a coefficient text, as every other field, and takes it. Typed
// and Tab, pasted tab-separated or with CR LF, the text gives the same
// first-order low-pass (A = 1 + s/fo); a junk token is refused whole and
// named under the field: the block keeps its coefficients, the field the
// typed text, marked, until corrected; the design is not marked and nothing
// is posted.
TEST_F(gui_gsconfig_edits, CoefficientTextsTakeAnyWhiteSpaceAndNameAJunkToken) {
  TGsConfig* d = Fresh(7, [](TGsComponent& b) {
    b.baMatlab.data[0]._fo = 6283.185;
    b.baMatlab.data[0].bCoeffsS = "1";
  });
  ASSERT_NE(d, nullptr);
  const std::vector<double>& f = design->Settings().f;
  const auto lowPass = [&] {
    block->Compute(design->Settings().s.data());
    double worst = 0;
    for (std::size_t i = 0; i < 1000; ++i) {
      const TComplex want = 1.0 / TComplex(1, kTwoPiRounded * f[i] / 6283.185);
      worst = std::max(worst, std::abs(block->response[i] - want));
    }
    return worst < 1e-12;
  };
  struct Row {
    const char* typed;   // by keys, then Tab
    const char* pasted;  // into the field, then Tab
    const char* stored;
  } rows[] = {{"1 1", "", "1 1"}, {"", "1\t1", "1\t1"}, {"", "1\r\n1", "1\n1"}, {"", "1 1\t", "1 1\t"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    block->baMatlab.data[0].aCoeffsS.clear();
    d->aCoeffs->clear();
    d->aCoeffs->setFocus();
    Settle();
    ASSERT_TRUE(d->aCoeffs->hasFocus());
    ctx.posted.clear();
    QTest::keyClicks(d->aCoeffs, r.typed);
    d->aCoeffs->insertPlainText(r.pasted);
    QTest::keyClick(d->aCoeffs, Qt::Key_Tab);
    Settle();
    EXPECT_FALSE(d->aCoeffs->hasFocus());
    EXPECT_EQ(block->baMatlab.data[0].aCoeffsS, r.stored);
    EXPECT_EQ(ctx.posted, std::vector<int>{27});
    EXPECT_TRUE(lowPass());
  }
  // A junk token: named, nothing taken.
  d->aCoeffs->setFocus();
  Settle();
  design->modified = false;
  ctx.posted.clear();
  const std::string before = Saved();
  d->aCoeffs->selectAll();
  QTest::keyClicks(d->aCoeffs, "1 1,5");
  QTest::keyClick(d->aCoeffs, Qt::Key_Tab);
  Settle();
  QLabel* note = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* label = qobject_cast<QLabel*>(w); label && label->objectName() == "refusalNote" && label->isVisible())
      note = label;
  ASSERT_NE(note, nullptr);
  const QString why = "A: \"1,5\" is not a number; the coefficients are not changed";
  EXPECT_EQ(note->text(), why);
  // The typed text stays for correcting, marked, the reason on its tooltip
  // once the note has gone; a refresh of the window leaves it.
  const QColor plainBase = d->bCoeffs->palette().color(QPalette::Base);
  EXPECT_EQ(d->aCoeffs->toPlainText(), "1 1,5");
  EXPECT_TRUE(HoldsRefusedText(d->aCoeffs));
  EXPECT_NE(d->aCoeffs->palette().color(QPalette::Base), plainBase);
  EXPECT_EQ(d->aCoeffs->toolTip(), why);
  UpdateEvent setUp(UPD_DIALOG_SETUP);
  QCoreApplication::sendEvent(d, &setUp);
  EXPECT_EQ(d->aCoeffs->toPlainText(), "1 1,5");
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_TRUE(lowPass());
  Picture(d, "gs_config_coefficient_refused");
  // Corrected, it is taken and unmarked.
  d->aCoeffs->setFocus();
  Settle();
  d->aCoeffs->moveCursor(QTextCursor::End);
  QTest::keyClick(d->aCoeffs, Qt::Key_Backspace);
  QTest::keyClick(d->aCoeffs, Qt::Key_Backspace);  // "1 1,5" less ",5"
  QTest::keyClick(d->aCoeffs, Qt::Key_Tab);
  Settle();
  EXPECT_EQ(block->baMatlab.data[0].aCoeffsS, "1 1");
  EXPECT_FALSE(HoldsRefusedText(d->aCoeffs));
  EXPECT_EQ(d->aCoeffs->palette().color(QPalette::Base), plainBase);
  EXPECT_TRUE(d->aCoeffs->toolTip().isEmpty());
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
}

// A refused text typed into a window that is then closed (Escape) is gone:
// the window opened again shows the coefficients in use.
TEST_F(gui_gsconfig_edits, ARefusedCoefficientTextGoesWithTheWindow) {
  TGsConfig* d = Fresh(7, [](TGsComponent& b) { b.baMatlab.data[0].aCoeffsS = "1 1"; });
  ASSERT_NE(d, nullptr);
  d->aCoeffs->setFocus();
  Settle();
  d->aCoeffs->selectAll();
  QTest::keyClicks(d->aCoeffs, "1 x");
  d->nickName->setFocus();
  Settle();
  ASSERT_TRUE(HoldsRefusedText(d->aCoeffs));
  QTest::keyClick(d, Qt::Key_Escape);
  Settle();
  d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->aCoeffs->toPlainText(), "1 1");
  EXPECT_FALSE(HoldsRefusedText(d->aCoeffs));
  EXPECT_EQ(block->baMatlab.data[0].aCoeffsS, "1 1");
}

// The biquad's coefficient memo, quantised and as designed.
TEST_F(gui_gsconfig_edits, BiquadMemoShowsTheCoefficients) {
  const auto lowPass = [](double fo, double fs) {
    return [fo, fs](TGsComponent& b) {
      BiQuadD::TCData& r = b.biQuadD.data[0];
      r.Nf = 2;
      r.fo.val = fo;
      r.Q.val = 0.707;
      r._fs = fs;
    };
  };
  TGsConfig* d = Fresh(11, lowPass(1000, 48000));
  ASSERT_NE(d, nullptr);
  const std::string before = Saved();
  Choose(d->biQuadNbits->findText("16"), d->biQuadNbits);
  Settle();
  EXPECT_EQ(Diff(before, Saved()), (std::set<std::string>{"nBits"}));
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  const QString memo = d->biQuadCoeff->toPlainText();
  for (const char* line : {"g  = 0.00391626", "b1 = 2.0000000000", "b2 = 1.0000000000", "a1 = -1.8153076172",
                           "a2 = 0.8309936523"})
    EXPECT_TRUE(memo.contains(line)) << line << " in\n" << memo.toStdString();

  d = Fresh(11, lowPass(100, 48000));
  EXPECT_TRUE(d->biQuadCoeff->toPlainText().contains("g  = 4.24433e-05")) << d->biQuadCoeff->toPlainText().toStdString();

  d = Fresh(11);
  const QString first = d->biQuadCoeff->toPlainText();
  for (const char* line : {"g  = 0.06650057", "b1 = 1.0000000000", "a1 = -0.8669988679"})
    EXPECT_TRUE(first.contains(line)) << line << " in\n" << first.toStdString();
  Picture(d, "biquad_first_order");
}

}  // namespace

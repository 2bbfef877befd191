// Exactly the documented fields: opening, browsing and refreshing the five
// processor dialogs leaves a saved design byte for byte as it was read, and
// each edit changes only its own saved line.
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <algorithm>
#include <string_view>
#include <QTabWidget>
#include <cstdlib>
#include <fstream>

#include "core/canvas_qpainter.h"
#include "core/components/component_types.h"
#include "core/document/project_file.h"
#include "dsp/channel_dialog.h"
#include "dsp/drive_rack_dialogs.h"
#include "dsp/naim_biquad.h"
#include "dsp/naim_config.h"
#include "core/param_grid.h"
#include "proc_dialog_fixture.h"

namespace {

// Reads a design holding the five processor blocks, keeps its saved text as the baseline and
// compares later saves with it line by line. Browsing the dialogs must give the same text; an edit
// must change the one line it belongs to. The baseline is the design saved again right after
// reading, not the raw file, so differences in how the file was written do not count. The last
// test draws the blocks and measures their text instead.
class gui_dlg_proc_refresh : public ProcDialogFixture {
 protected:
  void SetUp() override {
    // Calls the grandparent's SetUp and passes over ProcDialogFixture's, because the design comes
    // from the file, with its own mode and grid.
    DialogFixture::SetUp();
    Read();
    bytesA = SavedBlock();
  }
  // The fixture file, read as the program reads it.
  void Read() {
    // Dialogs go first, since an open one refers to a block of the design that is about to be
    // replaced.
    CloseAll();
    const char* data = std::getenv("QUENOR_TEST_DATA");
    ASSERT_NE(data, nullptr);
    std::ifstream in(std::string(data) + "/dsp/processor_dialogs.kav");
    ASSERT_TRUE(in.good());
    auto designs = ReadProjectStream(in, ctx, "");
    ASSERT_EQ(designs.size(), 1u);
    design = std::move(designs[0]);
    design->modified = false;
    ctx.posted.clear();
  }
  std::string SavedBlock() {
    std::ostringstream out;
    WriteDesignBlock(out, *design);
    return out.str();
  }
  template <class Block>
  Block* Find(int typeId) {
    // The first block of the type decides; the cast gives null if its class is not the one asked
    // for.
    for (TComponentBase* c : design->components.list(CL_ALL))
      if (c->typeId == typeId) return dynamic_cast<Block*>(c);
    return nullptr;
  }
  template <class Dialog, class Block>
  Dialog* OpenOf(int typeId) {
    Block* b = Find<Block>(typeId);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a pointer.
    EXPECT_NE(b, nullptr);
    return b ? Open<Dialog>(*b) : nullptr;
  }
  // The lines of B that differ from A (the two have as many lines).
  std::vector<std::string> ChangedLines(const std::string& b) {
    // Lines are compared by position, so an inserted line would make the lines after it count as
    // changed as well. If A runs out first, the rest of B is reported; the check after the loop
    // catches the opposite case.
    std::istringstream ia(bytesA), ib(b);
    std::vector<std::string> changed;
    std::string la, lb;
    while (std::getline(ib, lb)) {
      if (!std::getline(ia, la) || la != lb) changed.push_back(lb);
    }
    EXPECT_FALSE(std::getline(ia, la)) << "B is shorter than A";
    return changed;
  }
  void Browse(QTabWidget* tabs) {
    for (int t = 0; t < tabs->count(); ++t) tabs->setCurrentIndex(t);
  }
  void RefreshAndClose(QWidget* d) {
    Refresh(d);
    Deactivate(d);
    d->close();
    Settle();
  }

  std::string bytesA;
};

TEST_F(gui_dlg_proc_refresh, OpeningBrowsingAndRefreshingChangeNothing) {
  auto* xo = OpenOf<TDriveRack260o, TDriveRackXOComponent>(CT_DRIVERACK_XO);
  ASSERT_NE(xo, nullptr);
  Browse(xo->settings);
  RefreshAndClose(xo);

  auto* eq = OpenOf<TDriveRack260i, TDriveRackEQComponent>(CT_DRIVERACK_EQ);
  ASSERT_NE(eq, nullptr);
  Browse(eq->settings);
  // The list's items are named from 1 while k counts from 0.
  for (int k = 0; k < eq->eqN->count(); ++k) Choose(eq->eqN, QString::number(k + 1));
  RefreshAndClose(eq);

  auto* dcx = OpenOf<TDCX2496, TBehringerDCX2496Component>(CT_DCX2496);
  ASSERT_NE(dcx, nullptr);
  Browse(dcx->settings);
  for (int k = 0; k < dcx->eqN->count(); ++k) Choose(dcx->eqN, QString::number(k + 1));
  // Typing this same text would save 2790, as the edit test below shows, so opening and refreshing
  // must not feed the shown text back into the block.
  EXPECT_EQ(dcx->hpFreq->text(), "2765");
  RefreshAndClose(dcx);

  auto* xta = OpenOf<TXTAXOD, TXTAXOComponent>(CT_XTA_XO);
  ASSERT_NE(xta, nullptr);
  Browse(xta->settings);
  EXPECT_EQ(xta->hpFreq->text(), "2.53");
  EXPECT_EQ(xta->hpFreqLabel->text(), "kHz");
  for (int k = xta->eqN->count(); k >= 1; --k) Choose(xta->eqN, QString::number(k));
  // The unit label follows the band: the crossover field above reads in kHz, while band 2 reads
  // 95.0 in Hz.
  Choose(xta->eqN, "2");
  EXPECT_EQ(xta->eqFreq->text(), "95.0");
  EXPECT_EQ(xta->eqFreqLabel->text(), "Hz");
  RefreshAndClose(xta);

  auto* naim = OpenOf<TNaimDSPBiQuadConfig, TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
  ASSERT_NE(naim, nullptr);
  EXPECT_EQ(naim->fo->text(), "48000.00");
  RefreshAndClose(naim);

  EXPECT_EQ(SavedBlock(), bytesA);
  EXPECT_FALSE(design->modified);
  EXPECT_EQ(Posts(), Codes({}));
}

TEST_F(gui_dlg_proc_refresh, EachEditChangesItsOwnLine) {
  struct Case {
    const char* name;
    // Run after the design is read again, so the dialog and block are looked up in the new design
    // and not in the one just dropped.
    std::function<void()> act;
    std::vector<std::string> lines;
  };
  // The expected line is what the block keeps, which may differ from what was typed: 1234 is saved
  // as 1198.645662 and a Q of 5 as 5.41, while the delay of 1.234 is saved as 1.234e-03. In the
  // XTA case Enter alone, with nothing typed, moves the value.
  const std::vector<Case> cases = {
      {"DriveRack XO hpFreq",
       [&] { TypeEnter(OpenOf<TDriveRack260o, TDriveRackXOComponent>(CT_DRIVERACK_XO)->hpFreq, "1234"); },
       {"     freq.val=1.198645662e+03"}},
      {"DriveRack EQ PEQ2 eqQ",
       [&] {
         auto* d = OpenOf<TDriveRack260i, TDriveRackEQComponent>(CT_DRIVERACK_EQ);
         // The band is picked first because the Q field edits the band shown. Picking it must save
         // nothing, or a second line would appear.
         Choose(d->eqN, "2");
         TypeEnter(d->eqQ, "5");
       },
       {"     Q.val=5.410000000e+00"}},
      {"DCX2496 hpFreq", [&] { TypeEnter(OpenOf<TDCX2496, TBehringerDCX2496Component>(CT_DCX2496)->hpFreq, "2765"); },
       {"     freq_=2.790000000e+03"}},
      {"DCX2496 delay", [&] { TypeEnter(OpenOf<TDCX2496, TBehringerDCX2496Component>(CT_DCX2496)->delay, "1.234"); },
       {"    delay_=1.234000000e-03"}},
      {"XTA hpFreq Enter", [&] { Enter(OpenOf<TXTAXOD, TXTAXOComponent>(CT_XTA_XO)->hpFreq); },
       {"     freq_=2.519842100e+03"}},
      {"XTA band 2 eqFreqOpt",
       [&] {
         auto* d = OpenOf<TXTAXOD, TXTAXOComponent>(CT_XTA_XO);
         Choose(d->eqN, "2");
         d->eqFreqOpt->click();
       },
       {"     optFreq=1"}},
      {"Naim biQuadType",
       [&] { Choose(OpenOf<TNaimDSPBiQuadConfig, TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD)->biQuadType, "HP"); },
       {"    biQuadType=1"}},
      {"Naim Right on row 0",
       [&] {
         auto* d = OpenOf<TNaimDSPBiQuadConfig, TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD);
         d->componentList->setCurrentCell(0, ParamGrid::kValueColumn);
         Key(d->componentList, Qt::Key_Right);
       },
       {"    gain.val=1.010000000e+00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh design for each case keeps the edits from adding up. bytesA from SetUp still fits,
    // as the same file is read.
    Read();
    c.act();
    // Closed before saving, so anything a dialog writes while closing would show up as an extra
    // changed line.
    CloseAll();
    EXPECT_TRUE(design->modified);
    EXPECT_EQ(ChangedLines(SavedBlock()), c.lines);
  }
}

// Each line a processor block writes beside its symbol keeps within its
// text column, so that it does not run into a block placed beside: the
// DCX's EQ description ran into the XTA block's text. The lines are
// measured as written, on a real painter.
class MeasuringCanvas : public QPainterCanvas {
 public:
  using QPainterCanvas::QPainterCanvas;
  void textOut(int x, int y, std::string_view text) override {
    // y grows downward, so text at or above the name's height is left out. The extent is taken at
    // the moment of drawing, while the font used for that line is still set.
    if (y > lowestNameY) widest = std::max(widest, textExtent(text).x);
    QPainterCanvas::textOut(x, y, text);
  }
  int lowestNameY = 0;  // the name above the symbol is not a line
  int widest = 0;
};

TEST_F(gui_dlg_proc_refresh, SymbolLinesKeepToTheirColumn) {
  QImage image(1200, 400, QImage::Format_RGB32);
  for (int type : {CT_DRIVERACK_XO, CT_DRIVERACK_EQ, CT_DCX2496, CT_XTA_XO}) {
    SCOPED_TRACE(type);
    TComponentBase* block = Find<TComponentBase>(type);
    ASSERT_NE(block, nullptr);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A new canvas for each block starts the width at 0 again, so one wide block cannot affect the
    // next.
    MeasuringCanvas canvas(painter);
    // The label position is in grid units and textOut gets pixels, hence the scale.
    canvas.lowestNameY = block->GetLabelPos(0).y * block->gridScale;
    block->Draw(canvas, false);
    // Without this a block that drew no lines at all would pass the limit below.
    EXPECT_GT(canvas.widest, 0);
    // The room between two blocks placed side by side on the sheet's grid.
    EXPECT_LE(canvas.widest, 130);
  }
}

}  // namespace

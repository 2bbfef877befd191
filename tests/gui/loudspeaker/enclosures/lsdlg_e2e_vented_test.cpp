// A new user's bass-reflex card designed by its wizard: the card of
// tests/data/loudspeaker/wizard_vented.kav (a 40 Hz driver of Qts 0.45 in
// 20 l with a 50 mm port; `quenor_xcheck_dump enclosure_fixtures`) is
// clicked, "Wizard..." pressed, "SC4 / C4" and "Q=7" chosen and applied.
// The card's grids show the box and port the alignment asks for, and the
// simulated response has the alignment's -3 dB point: the textbook
// vented-box polynomial evaluated by scipy (tests/xcheck/vented_alignment.py,
// run live), for the design as simulated here and as quenor-simdump reads
// it back from the saved file.
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/document/project_file.h"
#include "core/param_grid.h"
#include "loudspeaker/enclosures/adv_box.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "../lsdlg_card_fixture.h"
#include "simdump.h"
#include "simdump_csv.h"

namespace fs = std::filesystem;

namespace {

using S = TTSSpeaker;

class lsdlg_e2e_vented : public LsCardFixture {
 protected:
  template <class T>
  T* First(int type) {
    for (TComponentBase* c : design->components.list(CL_ALL))
      if (c->typeId == type) return static_cast<T*>(c);
    return nullptr;
  }
  // The user picks an item of a list by its text.
  static void ChooseText(QComboBox* list, const QString& text) {
    const int i = list->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    Choose(list, i);
  }
  // The value and unit texts of a grid row.
  static std::string Shown(ParamGrid* grid, int row) {
    return (grid->item(row, 1)->text().trimmed() + " " + grid->item(row, 2)->text().trimmed()).toStdString();
  }
  // Writes the design's curves as quenor-simdump does.
  std::string WriteCsv(const std::string& name) {
    const std::string path = dir + "/" + name;
    std::ofstream out(path);
    WriteDesignCsv(*design, out);
    return path;
  }
  // The saved file's curves through quenor-simdump.
  std::string DumpCsv(const std::string& file, const std::string& name) {
    SimDumpOptions options;
    std::ostringstream csv, err;
    EXPECT_TRUE(ParseSimDumpArgs({file, "--out", "-"}, options, err)) << err.str();
    RecordingContext dumpCtx;
    EXPECT_EQ(RunSimDump(options, dumpCtx, csv, err), kSimDumpOk) << err.str();
    EXPECT_TRUE(err.str().empty()) << err.str();
    const std::string path = dir + "/" + name;
    std::ofstream(path) << csv.str();
    return path;
  }

  std::string dir;
};

TEST_F(lsdlg_e2e_vented, TheSC4WizardGivesTheAlignmentsBoxPortAndF3) {
  // The project and its unit file in a folder of the test's own.
  dir = fs::path(TestOutputPath("wizard_vented.kav")).parent_path().string();
  for (const char* name : {"wizard_vented.kav", "w40.unt"})
    fs::copy_file(TestDataPath(std::string("loudspeaker/") + name), dir + "/" + name,
                  fs::copy_options::overwrite_existing);
  ProjectReadResult read = ReadProjectFile(dir + "/wizard_vented.kav", ctx);
  ASSERT_TRUE(read.opened);
  ASSERT_EQ(read.designs.size(), 1u);
  design = std::move(read.designs[0]);
  ASSERT_FALSE(design->editMode);
  ASSERT_TRUE(design->Simulate().Solved());
  auto* driver = First<TTSDriverComponent>(CT_TSDRIVER);
  auto* group = First<TComponentGroup>(CT_GROUP);
  ASSERT_TRUE(driver && group);
  ASSERT_EQ(group->wizardType, TComponentGroup::WT_BASS_REFLEX);
  TTSSpeaker& unit = driver->unit();
  EXPECT_NEAR(unit.P(S::kFs).val, 40, 1e-4);
  EXPECT_NEAR(unit.P(S::kQts).val, 0.45, 1e-5);
  EXPECT_NEAR(unit.P(S::kVas).val, 0.029552, 1e-6);
  design->modified = false;

  // A click on the card opens its window; "Wizard..." opens the wizard.
  const GridRect card = group->ClickRect();
  ASSERT_TRUE(group->Click((card.left + card.right) / 2, (card.top + card.bottom) / 2));
  auto* window = qobject_cast<TAdvBox*>(ComponentUi().active());
  ASSERT_NE(window, nullptr);
  window->show();
  Settle();
  EXPECT_EQ(window->windowTitle(), "Bass reflex box");
  EXPECT_EQ(Shown(window->box1_list, 0), "20.0000 l") << "before the wizard";
  window->wizardBtn->click();
  ASSERT_NE(wizard, nullptr);
  Settle();
  EXPECT_EQ(wizard->aListLabel->text(), "Alignment");
  EXPECT_EQ(wizard->bListLabel->text(), "Box Q factor");
  ChooseText(wizard->aList, "SC4 / C4");
  ChooseText(wizard->bList, "Q=7");
  Grab(wizard, "lsdlg_e2e_wizard");
  wizard->applyBtn->click();
  Settle();
  EXPECT_TRUE(ctx.script().shown.empty());
  EXPECT_TRUE(design->modified);
  EXPECT_GE(graphRefreshes, 1);

  // The written box and port: Vb = nVas/alpha = 43.029 l less the fill's
  // 6 %, Qb 7, fill 0.3; Fb = h fs with the length solved by the port.
  const EnclosureMembers& m = window->members();
  ASSERT_TRUE(m.box1 && m.port1);
  const auto& v = m.box1->current();
  EXPECT_NEAR(v.V.val, 0.0405930, 1e-7);
  EXPECT_NEAR(v.V.val * 1.06, 0.029552 / 0.6868, 1e-6);
  EXPECT_DOUBLE_EQ(v.fill.val, 0.3);
  EXPECT_DOUBLE_EQ(v.Qb.val, 7);
  const auto& p = m.port1->current();
  EXPECT_NEAR(p.Fb.val, 35.968, 5e-4);
  EXPECT_NEAR(p.Fb.val / unit.P(S::kFs).val, 0.8992, 1e-9);
  EXPECT_NEAR(p.radius.val, 0.05, 1e-12);
  EXPECT_NEAR(p.length.val, 0.32596, 5e-5);
  m.port1->UpdateTuning();  // the geometry gives the same Fb
  EXPECT_NEAR(p.Fb.val, 35.968, 5e-4);
  // As the card's grids show them.
  EXPECT_EQ(Shown(window->box1_list, 0), "40.5930 l");
  EXPECT_EQ(Shown(window->port1_list, 3), "35.97 Hz");
  EXPECT_EQ(Shown(window->port1_list, 0), "32.60 cm");
  Grab(window, "lsdlg_e2e_card");
  wizard->close();
  window->close();
  Settle();

  // The response here and from the saved file against the alignment.
  const std::string live = WriteCsv("live.csv");
  const std::string saved = dir + "/wizard_vented_sc4.kav";
  ASSERT_TRUE(WriteProjectFile(saved, {design.get()}, ctx.prompter()));
  const std::string dumped = DumpCsv(saved, "dumped.csv");
  const char* xcheck = std::getenv("QUENOR_XCHECK_DIR");
  QProcess py;
  py.setProcessChannelMode(QProcess::MergedChannels);
  // The alignment the design was built to, from its own values: Q_L is the
  // box's Qb, h = Fb/fs, alpha = nVas/(V (1 + 0.2 fill)).
  const double alpha = unit.P(S::kVas).val / (v.V.val * (1 + 0.2 * v.fill.val));
  const QStringList args = {QString(xcheck ? xcheck : "tests/xcheck") + "/vented_alignment.py",
                            "--qts", QString::number(unit.P(S::kQts).val, 'g', 12),
                            "--ql", QString::number(v.Qb.val, 'g', 12),
                            "--h", QString::number(p.Fb.val / unit.P(S::kFs).val, 'g', 12),
                            "--alpha", QString::number(alpha, 'g', 12),
                            "--fs", QString::number(unit.P(S::kFs).val, 'g', 12),
                            "--f3", "33.40",
                            QString::fromStdString(live), QString::fromStdString(dumped)};
  py.start(QUENOR_PYTHON, args);
  ASSERT_TRUE(py.waitForFinished(120000));
  const std::string report = py.readAll().toStdString();
  std::printf("%s", report.c_str());
  EXPECT_EQ(py.exitCode(), 0) << report;
  EXPECT_NE(report.find("0 failed"), std::string::npos) << report;
}

}  // namespace

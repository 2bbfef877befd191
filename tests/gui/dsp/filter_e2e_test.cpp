// The filter wizards end to end, as a new user.
// - tests/data/dsp/wizard_demo.kav (generator -> TF "LP" and TF "HP", new
//   blocks -> summer -> 8 ohm, from `quenor_xcheck_dump wizard_demo_fixture`).
//   Each block's dialog opens by Edit, the wizard sets Linkwitz 4 at
//   2000 Hz, the design is saved, and quenor-simdump's curve of the saved
//   file is the allpass the two halves sum to.
// - tests/data/dsp/passive_e2e.kav (generator and 8 ohm load, from
//   `quenor_xcheck_dump passive_e2e_fixture`): a second-order low-pass
//   ladder goes in through the schematic's menu and the passive wizard; the
//   saved file's curve is the 5 kHz Butterworth.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>

#include "core/document/project_file.h"
#include "core/document/program_values.h"
#include "dsp/hplp_wizard.h"
#include "dsp/passive_hplp_wizard.h"
#include "gs_config_fixture.h"
#include "recording_schematic.h"
#include "shell/schematic/schematic_window.h"
#include "simdump.h"
#include "core/support/angles.h"

namespace {

// The dump's CSV rows of a saved file: f, ..., tfMag (5), tfPhase (6).
std::vector<std::vector<double>> DumpRows(const std::string& file) {
  SimDumpOptions options;
  std::ostringstream csv, err;
  EXPECT_TRUE(ParseSimDumpArgs({file, "--out", "-"}, options, err)) << err.str();
  RecordingContext dumpCtx;
  EXPECT_EQ(RunSimDump(options, dumpCtx, csv, err), kSimDumpOk) << err.str();
  EXPECT_TRUE(err.str().empty()) << err.str();
  std::istringstream rows(csv.str());
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row.rfind("f,zMag,zPhase,splMag,splPhase,tfMag,tfPhase", 0), 0u);
  std::vector<std::vector<double>> out;
  while (std::getline(rows, row) && !row.empty()) {
    std::vector<double> cells;
    std::istringstream cellStream(row);
    for (std::string cell; std::getline(cellStream, cell, ',');) cells.push_back(std::stod(cell));
    out.push_back(cells);
  }
  return out;
}

class gui_filter_e2e : public GsConfigFixture {};

TEST_F(gui_filter_e2e, WizardLinkwitzPairSumsToAnAllpass) {
  ProjectReadResult read = ReadProjectFile(TestDataPath("dsp/wizard_demo.kav"), ctx);
  ASSERT_TRUE(read.opened);
  ASSERT_EQ(read.designs.size(), 1u);
  design = std::move(read.designs[0]);
  std::vector<TGsComponent*> blocks;
  for (TComponentBase* c = design->components.head; c; c = c->next)
    if (c->typeId == CT_GS) blocks.push_back(static_cast<TGsComponent*>(c));
  ASSERT_EQ(blocks.size(), 2u);
  for (TGsComponent* b : blocks) {
    SCOPED_TRACE(b->nickName);
    const QPoint at = Inside(*b);
    ASSERT_TRUE(b->Edit(at.x(), at.y()));
    auto* d = qobject_cast<TGsConfig*>(ComponentUi().active());
    ASSERT_NE(d, nullptr);
    {
      // What the Wizard button opens (modal there).
      THpLpWizard wizard(d);
      const int linkwitz = wizard.alignment->findText("Linkwitz");
      wizard.alignment->setCurrentIndex(linkwitz);
      emit wizard.alignment->activated(linkwitz);
      wizard.order->setCurrentIndex(wizard.order->findText("4"));
      Type(wizard.fcEdit, "2000");
      wizard.applyBtn->click();
    }
    ComponentUi().closeActive();
    Settle();
    EXPECT_EQ(b->lpHp.data[0].N, 4);
  }
  const std::string file = MakeTestDir("gui_filter_e2e") + "/wizard_demo.kav";
  ASSERT_TRUE(WriteProjectFile(file, {design.get()}, ctx.prompter()));

  const double w = 2 * kPiExact * 2000;
  int count = 0;
  for (const std::vector<double>& cells : DumpRows(file)) {
    ASSERT_GE(cells.size(), 7u);
    const std::complex<double> s(0, 2 * kPiExact * cells[0]);
    const std::complex<double> allpass =
        (s * s - std::sqrt(2.0) * w * s + w * w) / (s * s + std::sqrt(2.0) * w * s + w * w);
    const double want = std::arg(allpass) * 180 / kPiExact;
    double diff = std::fmod(cells[6] - want + 540, 360) - 180;
    EXPECT_NEAR(cells[5], 0, 0.01) << cells[0];
    EXPECT_NEAR(diff, 0, 0.02) << cells[0] << " Hz: " << cells[6] << " vs " << want;
    ++count;
  }
  EXPECT_EQ(count, 1000);
}

// The main window's side of "Insert > Passive HP/LP filter": the wizard,
// modal, on the schematic; here its choices are made once it shows.
class WizardOpeningHost : public RecordingSchematicHost {
 public:
  void openPassiveWizard() override {
    calls.push_back("wizard");
    QTimer::singleShot(0, [this] {
      auto* wizard = qobject_cast<TPassiveHPLPWizard*>(QApplication::activeModalWidget());
      if (!wizard) {
        ADD_FAILURE() << "no passive wizard is showing";
        return;
      }
      wizardSeen = true;
      wizard->nLP->setCurrentIndex(wizard->nLP->findText("2"));
      wizard->createBtn->click();
    });
    if (window) window->OpenPassiveWizard();
  }
  TSchematic* window = nullptr;
  bool wizardSeen = false;
};

TEST_F(gui_filter_e2e, PassiveLowpassThroughTheMenuIsTheButterworth) {
  ProjectReadResult read = ReadProjectFile(TestDataPath("dsp/passive_e2e.kav"), ctx);
  ASSERT_TRUE(read.opened);
  ASSERT_EQ(read.designs.size(), 1u);
  design = std::move(read.designs[0]);
  TComponentBase* generator = design->components.head;
  ASSERT_NE(generator, nullptr);
  TComponentBase* load = generator->next;
  ASSERT_NE(load, nullptr);
  ASSERT_EQ(generator->typeId, CT_GENERATOR);
  ASSERT_EQ(load->typeId, CT_RESISTOR);

  WizardOpeningHost host;
  host.design = design.get();
  host.wizard = true;
  ScriptedMenuPresenter menus;
  SchematicEditorParts parts;
  parts.context = &ctx;
  parts.host = &host;
  parts.menus = &menus;
  std::unique_ptr<TSchematic> window = CreateSchematicEditor(parts);
  host.window = window.get();
  window->resize(1000, 700);
  window->show();
  design->editMode = true;
  window->UpdateEditMode();
  menus.answers.push_back(SchematicCommand::InsertPassive);
  QWidget* canvas = window->canvasWidget();
  QTest::mousePress(canvas, Qt::RightButton, {}, QPoint(300, 240));
  QTest::mouseRelease(canvas, Qt::RightButton, {}, QPoint(300, 240));
  ASSERT_EQ(menus.shown.size(), 1u);
  EXPECT_TRUE(menus.shown[0].state.insertPassive);
  EXPECT_TRUE(host.wizardSeen);

  // The ladder of the plan at grid (50, 40): L1 in series, C2 to ground.
  std::vector<TComponentBase*> added;
  for (TComponentBase* c = load->next; c; c = c->next)
    if (c->typeId != CT_GND || c->pt[0] == GridPoint{64, 58}) added.push_back(c);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0]->typeId, CT_INDUCTOR);
  EXPECT_EQ(added[0]->pt[0], (GridPoint{57, 40}));
  EXPECT_EQ(added[1]->typeId, CT_CAPACITOR);
  EXPECT_EQ(added[1]->pt[0], (GridPoint{64, 48}));
  EXPECT_EQ(added[2]->typeId, CT_GND);

  design->editMode = false;
  window->UpdateEditMode();
  const std::string file = MakeTestDir("gui_filter_e2e_passive") + "/passive_e2e.kav";
  ASSERT_TRUE(WriteProjectFile(file, {design.get()}, ctx.prompter()));
  window.reset();

  // The stored transfer function still names the resistor's top over the
  // generator's pin.
  ProjectReadResult saved = ReadProjectFile(file, ctx);
  ASSERT_EQ(saved.designs.size(), 1u);
  TGenFilter& again = *saved.designs[0];
  again.RebuildNetwork();
  TComponentBase* gen2 = again.components.head;
  TComponentBase* load2 = gen2->next;
  EXPECT_EQ(again.tfNum[1], load2->nodeOfPin[1]);
  EXPECT_EQ(again.tfDen[1], gen2->nodeOfPin[1]);
  EXPECT_NE(load2->nodeOfPin[1], gen2->nodeOfPin[1]);

  const std::vector<std::vector<double>> rows = DumpRows(file);
  ASSERT_EQ(rows.size(), 1000u);
  double worst = 0;
  for (const std::vector<double>& cells : rows) {
    ASSERT_GE(cells.size(), 7u);
    const double want = -10 * std::log10(1 + std::pow(cells[0] / 5000, 4));
    worst = std::max(worst, std::abs(cells[5] - want));
    EXPECT_NEAR(cells[5], want, 0.004) << cells[0] << " Hz";
  }
  std::printf("worst deviation from the Butterworth: %.4f dB\n", worst);
  EXPECT_NEAR(rows.back()[0], 20000, 1e-6);
  EXPECT_NEAR(rows.back()[5], -24.097, 0.001);
}

}  // namespace

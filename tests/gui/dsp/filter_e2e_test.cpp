// The LP/HP wizard end to end, as a new user: tests/data/dsp/wizard_demo.kav
// (generator -> TF "LP" and TF "HP", new blocks -> summer -> 8 ohm, from
// `quenor_xcheck_dump wizard_demo_fixture`). Each block's dialog opens by
// Edit, the wizard sets Linkwitz 4 at 2000 Hz, the design is saved, and
// quenor-simdump's curve of the saved file is the allpass the two halves
// sum to.
#include <QComboBox>
#include <QPushButton>
#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>

#include "core/document/project_file.h"
#include "core/document/program_values.h"
#include "dsp/hplp_wizard.h"
#include "gs_config_fixture.h"
#include "simdump.h"

namespace {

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

  SimDumpOptions options;
  std::ostringstream csv, err;
  ASSERT_TRUE(ParseSimDumpArgs({file, "--out", "-"}, options, err)) << err.str();
  RecordingContext dumpCtx;
  ASSERT_EQ(RunSimDump(options, dumpCtx, csv, err), kSimDumpOk) << err.str();
  EXPECT_TRUE(err.str().empty()) << err.str();
  std::istringstream rows(csv.str());
  std::string row;
  std::getline(rows, row);
  ASSERT_EQ(row.rfind("f,zMag,zPhase,splMag,splPhase,tfMag,tfPhase", 0), 0u);
  const double w = 2 * 3.14159265358979323846 * 2000;
  int count = 0;
  while (std::getline(rows, row) && !row.empty()) {
    std::vector<double> cells;
    std::istringstream cellStream(row);
    for (std::string cell; std::getline(cellStream, cell, ',');) cells.push_back(std::stod(cell));
    ASSERT_GE(cells.size(), 7u);
    const std::complex<double> s(0, 2 * 3.14159265358979323846 * cells[0]);
    const std::complex<double> allpass =
        (s * s - std::sqrt(2.0) * w * s + w * w) / (s * s + std::sqrt(2.0) * w * s + w * w);
    const double want = std::arg(allpass) * 180 / 3.14159265358979323846;
    double diff = std::fmod(cells[6] - want + 540, 360) - 180;
    EXPECT_NEAR(cells[5], 0, 0.01) << cells[0];
    EXPECT_NEAR(diff, 0, 0.02) << cells[0] << " Hz: " << cells[6] << " vs " << want;
    ++count;
  }
  EXPECT_EQ(count, 1000);
}

}  // namespace

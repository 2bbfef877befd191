// From a right click on a capacitor to the resimulated response: the
// dialog's edit reaches the model, the solve follows the new value, and the
// value survives a save and a reload.
#include <QTest>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/dialogs/passive_config.h"
#include "core/components/passive_component.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/document/text_format.h"
#include "dialog_fixture.h"
#include "simdump.h"
#include "core/support/angles.h"

namespace {

class gui_dlg_e2e : public DialogFixture {
 protected:
  // The fixture: generator 1 V on node 1; R 8 ohm from node 1 to node 2;
  // C 10 uF from node 2 to ground; transfer function V2/V1; simulate mode.
  void LoadRcLowPass() {
    ProjectReadResult read = ReadProjectFile(TestDataPath("rc_lowpass.kav"), ctx);
    ASSERT_TRUE(read.opened);
    ASSERT_EQ(read.designs.size(), 1u);
    design = std::move(read.designs[0]);
    ASSERT_FALSE(design->editMode);
    for (int i = 0; i < design->components.count(0); ++i) {
      auto* part = dynamic_cast<TPassiveComponent*>(design->components.at(0, i));
      if (part && part->typeId == CT_CAPACITOR) cap = part;
    }
    ASSERT_NE(cap, nullptr);
    ASSERT_EQ(cap->current().val, 10e-6);
    design->modified = false;
    ctx.posted.clear();
  }
  static void ExpectRcResponse(TGenFilter& d, double c, double magTol, double phaseTol) {
    const int n = GetFreqPointCount();
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
      const double wrc = 2 * kPiExact * d.Settings().f[i] * 8 * c;
      ASSERT_NEAR(d.tfMag[i], 20 * std::log10(1 / std::sqrt(1 + wrc * wrc)), magTol) << i;
      ASSERT_NEAR(d.tfPhase[i], -std::atan(wrc) * 180 / kPiExact, phaseTol) << i;
    }
  }
  TPassiveComponent* cap = nullptr;
};

TEST_F(gui_dlg_e2e, CapacitorEditResimulatesAndSurvivesSaveAndReload) {
  LoadRcLowPass();
  if (HasFatalFailure()) return;
  const QPoint at = Inside(*cap);
  ASSERT_TRUE(cap->Edit(at.x(), at.y()));
  auto* d = qobject_cast<TCapConfig*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->val->text(), "10.000");
  Type(d->val, "22");
  Enter(d->val);
  EXPECT_EQ(ctx.posted, std::vector<int>{27});
  EXPECT_NEAR(cap->current().val, 22e-6, 1e-18);

  ASSERT_TRUE(design->Simulate().Solved());
  ExpectRcResponse(*design, 22e-6, 1e-6, 1e-5);
  // The -3 dB point of 8 ohm and 22 uF.
  const double fc = 1 / (2 * kPiExact * 8 * 22e-6);
  EXPECT_NEAR(fc, 904.29, 0.01);

  CloseAll();
  std::ostringstream saved;
  WriteDesignBlock(saved, *design);
  EXPECT_NE(saved.str().find("   val=2.200000000e-05"), std::string::npos);

  // Reading a project rebuilds the network and simulates.
  DialogTestContext ctx2;
  std::istringstream in(saved.str());
  auto designs = ReadProjectStream(in, ctx2, MakeTestDir("gui_dlg_e2e") + "/");
  ASSERT_EQ(designs.size(), 1u);
  TGenFilter& reloaded = *designs[0];
  ASSERT_FALSE(reloaded.editMode);
  for (int i = 0; i < GetFreqPointCount(); ++i) {
    ASSERT_NEAR(reloaded.tfMag[i], design->tfMag[i], 1e-9) << i;
    ASSERT_NEAR(reloaded.tfPhase[i], design->tfPhase[i], 1e-9) << i;
  }

  // The saved file through the dump tool gives the same transfer curve.
  const std::string file = MakeTestDir("gui_dlg_e2e_dump") + "/rc_lowpass_22u.kav";
  std::ofstream(file) << saved.str();
  SimDumpOptions options;
  std::ostringstream csv, err;
  ASSERT_TRUE(ParseSimDumpArgs({file, "--out", "-"}, options, err)) << err.str();
  RecordingContext dumpCtx;
  ASSERT_EQ(RunSimDump(options, dumpCtx, csv, err), kSimDumpOk) << err.str();
  std::istringstream rows(csv.str());
  std::string row;
  std::getline(rows, row);
  ASSERT_EQ(row.rfind("f,zMag,zPhase,splMag,splPhase,tfMag,tfPhase", 0), 0u);
  int i = 0;
  while (std::getline(rows, row) && !row.empty()) {
    std::vector<std::string> cells;
    std::istringstream cellStream(row);
    for (std::string cell; std::getline(cellStream, cell, ',');) cells.push_back(cell);
    ASSERT_GE(cells.size(), 7u);
    ASSERT_LT(i, GetFreqPointCount());
    EXPECT_NEAR(ParseDouble(cells[5]), design->tfMag[i], 1e-9) << i;
    ++i;
  }
  EXPECT_EQ(i, GetFreqPointCount());
}

}  // namespace

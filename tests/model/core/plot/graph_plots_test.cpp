// The sixteen graph plots: their axes, and how a design's results and
// storage are handed to them.
#include <gtest/gtest.h>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/plot/graph_plots.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "recording_context.h"

namespace {

// Loads the demo project, simulates its first design and gives each test a fresh GraphPlots.
// `read` owns the design, so the raw `design` pointer holds only while `read` does; `plots` is
// declared last and so destroyed first, before the design its plots may still point into.
class graph_plots : public testing::Test {
 protected:
  void SetUp() override {
    read = ReadProjectFile(TestDataPath("render_demo.kav"), context);
    // front() needs a design to exist; a fatal failure here ends SetUp and skips the test body,
    // though TearDown still runs.
    ASSERT_FALSE(read.designs.empty());
    design = read.designs.front().get();
    SetFreqPointCount(design->Settings().activeRange->nPoint);
    SetFreqStep(1);
    design->RebuildNetwork();
    design->editMode = false;
    design->Simulate(true);
  }
  void TearDown() override { ResetGlobals(); }

  RecordingContext context;
  ProjectReadResult read;
  TGenFilter* design = nullptr;
  GraphPlots plots;
};

// No attach call comes before these checks, so the axes must come from the construction of
// GraphPlots alone.
TEST_F(graph_plots, PagesCarryTheirAxesBeforeAnyDesign) {
  struct Case {
    int page;
    const char* left;
    const char* right;  // nullptr: no right axis
  };
  for (const Case& c : {Case{GP_SPL, "dB", "deg"}, Case{GP_IMPEDANCE, "Ohm", "deg"},
                        Case{GP_VOLTAGE, "Veff", nullptr}, Case{GP_CONEEX, "mm p-p", nullptr},
                        Case{GP_PRESSURE, "dB Pa", nullptr}, Case{GP_THROAT_Z, "", nullptr}}) {
    const TPlotXYBase& plot = plots.plot(c.page);
    ASSERT_NE(plot.groups[0], nullptr) << c.page;
    EXPECT_EQ(plot.groups[0]->unit, c.left) << c.page;
    EXPECT_EQ(plot.groups[0]->layer, 2) << c.page;
    if (c.right) {
      ASSERT_NE(plot.groups[1], nullptr) << c.page;
      EXPECT_EQ(plot.groups[1]->unit, c.right);
      EXPECT_EQ(plot.groups[1]->layer, 1);
    } else {
      EXPECT_EQ(plot.groups[1], nullptr) << c.page;
    }
    EXPECT_EQ(plot.xUnit, "Hz");
  }
  EXPECT_EQ(plots.plot(GP_TIME).xUnit, "ms");
  EXPECT_FALSE(plots.plot(GP_TIME).logX);
  EXPECT_EQ(plots.plot(GP_TIME).groups[0], nullptr);  // the settings hand it over
}

TEST_F(graph_plots, AttachedPlotsPointIntoTheDesignAndDetachLetsGo) {
  design->Settings().showCallouts = false;
  plots.AttachSettings(*design);
  plots.AttachBoxes(*design);
  plots.Apply(*design, design->UpdateGraphs());
  EXPECT_EQ(plots.attached(), design);
  for (int p = 0; p < GP_COUNT; ++p) {
    // Addresses are compared, not contents: each page must hold a pointer to the design's own
    // entry at the same index, so a change the design makes there needs no new hand-over.
    EXPECT_EQ(plots.plot(p).legendBox, &design->legend[p]);
    EXPECT_EQ(plots.plot(p).textBox, &design->callout[p]);
    EXPECT_EQ(plots.plot(p).text, &design->callOutText[p]);
    EXPECT_FALSE(plots.plot(p).showText);
  }
  // x is the storage of the frequency vector itself, so anything that reallocates that vector
  // leaves the plot with a stale pointer until it is handed over again.
  EXPECT_EQ(plots.plot(GP_IMPEDANCE).x, design->Settings().f.data());
  EXPECT_TRUE(plots.HasCurve(GP_IMPEDANCE));
  EXPECT_TRUE(plots.HasCurve(GP_XFER));
  EXPECT_TRUE(plots.HasCurve(GP_TIME));
  EXPECT_FALSE(plots.HasCurve(GP_CONEEX));
  const double shownLow = plots.plot(GP_XFER).xMin;
  EXPECT_DOUBLE_EQ(shownLow, design->Settings().activeRange->fLow);

  plots.Detach();
  EXPECT_EQ(plots.attached(), nullptr);
  for (int p = 0; p < GP_COUNT; ++p) {
    EXPECT_NE(plots.plot(p).legendBox, &design->legend[p]);
    EXPECT_FALSE(plots.HasCurve(p)) << p;
  }
}

}  // namespace

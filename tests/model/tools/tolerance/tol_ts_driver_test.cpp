// The tolerance analysis of a T/S driver in a closed box: the driver's four
// toleranced values become items, and the corners of Re and Bl meet the
// figures of the box's ngspice twin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "core/support/random.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "recording_context.h"
#include "tools/tolerance/tol_analysis.h"

namespace {

class TolClosedBox : public testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("QUENOR_XCHECK_DIR");
    ASSERT_NE(dir, nullptr);
    ProjectReadResult read = ReadProjectFile(std::string(dir) + "/ts_closed_box.kav", ctx);
    ASSERT_EQ(read.designs.size(), 1u);
    design = std::move(read.designs[0]);
    for (TComponentBase* c = design->components.head; c; c = c->next)
      if (c->typeId == CT_TSDRIVER) driver = static_cast<TTSDriverComponent*>(c);
    ASSERT_NE(driver, nullptr);
  }
  TComp& Param(int k) { return driver->unit().P(k); }

  RecordingContext ctx;
  std::unique_ptr<TGenFilter> design;
  TTSDriverComponent* driver = nullptr;
};

TEST_F(TolClosedBox, BlAloneIsOneItem) {
  Param(TTSSpeaker::kBl).tol.enable = true;
  const auto items = CollectToleranceItems(*design, TolAnalysis::kMaxItems);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].tol, &Param(TTSSpeaker::kBl).tol);
  EXPECT_EQ(items[0].owner, driver);
}

TEST_F(TolClosedBox, FourValuesInTheirOrder) {
  for (int k : {TTSSpeaker::kBl, TTSSpeaker::kCms, TTSSpeaker::kMmd, TTSSpeaker::kRe})
    Param(k).tol.enable = true;
  const auto items = CollectToleranceItems(*design, TolAnalysis::kMaxItems);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].tol, &Param(TTSSpeaker::kRe).tol);
  EXPECT_EQ(items[1].tol, &Param(TTSSpeaker::kMmd).tol);
  EXPECT_EQ(items[2].tol, &Param(TTSSpeaker::kCms).tol);
  EXPECT_EQ(items[3].tol, &Param(TTSSpeaker::kBl).tol);
}

// Figures of the deck ts_closed_box.cir run at the four corners of Re and
// Bl (+-10 %); the grid steps 10 Hz from 10 Hz.
TEST_F(TolClosedBox, ReAndBlCornersMeetTheDeck) {
  Param(TTSSpeaker::kRe).tol.enable = true;
  Param(TTSSpeaker::kBl).tol.enable = true;
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(*design, random);
  EXPECT_EQ(tol.runCount, 4);
  while (!tol.Step()) {
  }
  tol.Stop();
  const struct { int i; double zMin, zMax, splMin, splMax; } rows[] = {
      {1, 5.69827, 7.09716, 60.855, 63.814},
      {4, 10.53560, 14.64066, 78.243, 79.358},
      {9, 7.70776, 10.43955, 83.255, 84.329},
      {99, 6.05944, 7.20161, 80.254, 83.497},
  };
  for (const auto& row : rows) {
    EXPECT_NEAR(tol.impedanceMin[row.i], row.zMin, 1e-5) << row.i;
    EXPECT_NEAR(tol.impedanceMax[row.i], row.zMax, 1e-5) << row.i;
    EXPECT_NEAR(tol.splMin[row.i], row.splMin, 1e-3) << row.i;
    EXPECT_NEAR(tol.splMax[row.i], row.splMax, 1e-3) << row.i;
    EXPECT_LE(tol.splMin[row.i], tol.splNominal[row.i]);
    EXPECT_GE(tol.splMax[row.i], tol.splNominal[row.i]);
  }
  // The nominal run again afterwards: the design's level is the nominal.
  EXPECT_NEAR(design->splMag[9], tol.splNominal[9], 1e-6);
}

}  // namespace

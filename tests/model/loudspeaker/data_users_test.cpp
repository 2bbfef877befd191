#include <gtest/gtest.h>

#include <cmath>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "data_test_support.h"

namespace {

// The design gives its settings measured reference and power curves that
// follow its own grid and project directory.
TEST(tdata_users, ReferenceCurveLoadsOntoTheDesignGrid) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  TGenSettings& s = design.Settings();
  ASSERT_TRUE(s.refSettings.data);
  ASSERT_TRUE(s.powerSettings.data);
  const std::string dir = MakeTestDir("tdata_users");
  WriteTextFile(dir + "/ref.frd", "10 80 0\r\n100000 80 0\r\n");
  design.projectDir = dir + "/";
  s.refSettings.fileName = "C:\\Meas\\ref.frd";  // found in the project directory
  s.refSettings.offset = 3;
  s.BuildFrequencyGrid();
  EXPECT_TRUE(s.refSettings.data->valid);
  for (int i = 0; i < GetFreqPointCount(); ++i) ASSERT_NEAR(s.refSettings.display[i], 83, 1e-9);

  ctx.missingFiles.clear();
  s.refSettings.fileName = "C:\\Meas\\gone.frd";
  s.refSettings.Refresh();
  EXPECT_FALSE(s.refSettings.data->valid);
  EXPECT_EQ(ctx.missingFiles, std::vector<std::string>{"C:\\Meas\\gone.frd"});
}

}  // namespace

// The network is linear: its impedances do not depend on the generator's
// level, and a level a file gives that cannot be used is named. A level of
// 1e200 V made every point singular (the bound of a sound solution was 1e20
// whatever the level), one of 1e-30 V showed the generator's load as open
// (its test for no current was 1e-32 A whatever the level).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/circuit/solver_access.h"
#include "core/components/active_generator.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "recording_context.h"

namespace {

struct Impedance {
  std::vector<double> mag, phase;
};

// The series RC design at the generator gain and input voltage given.
Impedance SolvedAt(double gain, double vIn, RecordingContext& ctx) {
  ProjectReadResult read = ReadProjectFile(TestDataPath("shell/series_rc.kav"), ctx);
  EXPECT_EQ(read.designs.size(), 1u);
  TGenFilter& d = *read.designs[0];
  for (TComponentBase* c : d.components.list(CL_GENERATORS)) static_cast<TGeneratorComponent*>(c)->val = gain;
  d.settings->activeRange->vIn = vIn;
  d.editMode = false;
  d.Simulate();
  EXPECT_FALSE(d.singular);
  Impedance z;
  for (int i = 0; i < GetFreqPointCount(); ++i) {
    z.mag.push_back(d.zMag[i]);
    z.phase.push_back(d.zPhase[i]);
  }
  return z;
}

TEST(SourceLevel, TheScaleIsOneAtTheUsualLevelsAndAPowerOfTwoBeyond) {
  EXPECT_EQ(SourceLevelScale(1), 1);
  EXPECT_EQ(SourceLevelScale(2.83), 1);
  EXPECT_EQ(SourceLevelScale(1000), 1);
  EXPECT_EQ(SourceLevelScale(0.001), 1);
  EXPECT_EQ(SourceLevelScale(0), 1);
  EXPECT_EQ(SourceLevelScale(1e200), std::ldexp(1.0, std::ilogb(1e200)));
  EXPECT_EQ(SourceLevelScale(1e-30), std::ldexp(1.0, std::ilogb(1e-30)));
  EXPECT_EQ(SourceLevelScale(3000), 2048);
}

TEST(SourceLevel, TheImpedanceIsTheSameAtEveryLevel) {
  RecordingContext ctx;
  const Impedance reference = SolvedAt(1, 1, ctx);
  for (double gain : {1e-30, TGeneratorComponent::kMinGain, 1e-3, 1.0, 1e3, TGeneratorComponent::kMaxGain, 1e200}) {
    for (double vIn : {0.01, 1.0, 1000.0}) {
      SCOPED_TRACE(FmtE(gain).str() + " x " + FmtE(vIn).str() + " V");
      const Impedance z = SolvedAt(gain, vIn, ctx);
      for (int i = 0; i < GetFreqPointCount(); ++i) {
        ASSERT_NEAR(z.mag[i] / reference.mag[i], 1.0, 1e-12) << i;
        ASSERT_NEAR(z.phase[i], reference.phase[i], 1e-9) << i;
      }
    }
  }
  EXPECT_TRUE(ctx.script().shown.empty()) << ctx.script().shown[0].text;
  // The textbook value at the grid's first point: R + 1/(jwC) beside 1e-9 S.
  EXPECT_GT(reference.mag[0], 1);
}

// Files as a user may hand them: the level is named with what is used, and
// the design solves as at the gain of 1.
TEST(SourceLevel, AFileLevelBeyondTheGainsIsNamed) {
  RecordingContext ctx;
  const Impedance reference = SolvedAt(1, 1, ctx);
  for (const char* gain : {"1e200", "1.7e308", "1e-30"}) {
    SCOPED_TRACE(gain);
    RecordingContext fileCtx;
    const std::string path = TestDataPath(std::string("shell/series_rc_generator_") + gain + ".kav");
    ProjectReadResult read = ReadProjectFile(path, fileCtx);
    ASSERT_EQ(read.designs.size(), 1u);
    ASSERT_EQ(fileCtx.script().shown.size(), 1u);
    EXPECT_EQ(fileCtx.script().shown[0].caption, "Load component");
    EXPECT_EQ(fileCtx.script().shown[0].text, "The component Generator 1 (line 31 of \"" + path +
                                                  "\") holds invalid values: val=" + gain + " (1.000000000e+00 is used).");
    TGenFilter& d = *read.designs[0];
    d.editMode = false;
    d.Simulate();
    EXPECT_FALSE(d.singular);
    for (int i = 0; i < GetFreqPointCount(); ++i) ASSERT_EQ(d.zMag[i], reference.mag[i]) << i;
  }
}

}  // namespace

// A project file whose transfer-function blocks hold values no dialog could
// have written, one design per value (tests/data/dsp/gs_hostile.kav): each
// reads with one warning and simulates to finite curves.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/active_component.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "recording_context.h"
#include "file_bytes.h"

namespace {

// The file's designs, each as the text of its own "GenFilter" section.
std::vector<std::string> DesignTexts(const std::string& path) {
  const std::string text = FileBytes(path);
  std::vector<std::string> designs;
  for (std::size_t at = text.find("GenFilter\n"); at != std::string::npos;) {
    const std::size_t next = text.find("\nGenFilter\n", at + 1);
    designs.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  return designs;
}

TEST(GsHostileFile, EveryValueReadsWithOneWarningAndSimulatesFinite) {
  const std::vector<std::string> designs = DesignTexts(TestDataPath("dsp/gs_hostile.kav"));
  ASSERT_EQ(designs.size(), 13u);
  for (std::size_t k = 0; k < designs.size(); ++k) {
    RecordingContext ctx;
    std::istringstream in(designs[k]);
    auto read = ReadProjectStream(in, ctx, TestDataPath("dsp/"));
    ASSERT_EQ(read.size(), 1u) << k;
    TGenFilter& d = *read[0];
    const bool zeroRate = d.nickName == "hostile _fs=0";
    EXPECT_EQ(ctx.script().shown.size(), 1u) << d.nickName;
    d.RebuildNetwork();
    d.editMode = false;
    d.Simulate(true);
    // A rate of 0, outside the field's range, keeps the default.
    if (zeroRate) {
      EXPECT_NE(ctx.script().shown[0].text.find("_fs=0 ("), std::string::npos) << d.nickName;
    }
    EXPECT_FALSE(d.singular) << d.nickName;
    for (int i = 0; i < GetFreqPointCount(); ++i) {
      ASSERT_TRUE(std::isfinite(d.tfMag[static_cast<std::size_t>(i)])) << d.nickName << " " << i;
      ASSERT_TRUE(std::isfinite(d.splMag[static_cast<std::size_t>(i)])) << d.nickName << " " << i;
    }
  }
}

// The eighth-order low-pass of the first design ends some 200 dB down at
// 20 kHz, its output open into a summer input's 1e-9 S tie: the block sees
// 1/(1e-9 S) at every point (the diagonal's jitter of 1e-31 S moves that
// by 1e-22), although its output current is 1e-9 of the others.
TEST(GsHostileFile, TheDeepLowPassOpenOutputShowsItsTieAtEveryPoint) {
  const std::vector<std::string> designs = DesignTexts(TestDataPath("dsp/gs_hostile.kav"));
  ASSERT_FALSE(designs.empty());
  RecordingContext ctx;
  std::istringstream in(designs[0]);
  auto read = ReadProjectStream(in, ctx, TestDataPath("dsp/"));
  ASSERT_EQ(read.size(), 1u);
  TGenFilter& d = *read[0];
  d.RebuildNetwork();
  d.editMode = false;
  d.Simulate(true);
  ASSERT_FALSE(d.singular);
  TActiveComponent* lowPass = nullptr;
  for (TComponentBase* c : d.components.list(CL_ALL)) {
    if (c->nickName == "LR4 LP") lowPass = dynamic_cast<TActiveComponent*>(c);
  }
  ASSERT_NE(lowPass, nullptr);
  for (int i = 0; i < GetFreqPointCount(); ++i) {
    ASSERT_NEAR(lowPass->zMag[i], 1e9, 1e-11 * 1e9) << i;
    ASSERT_NEAR(lowPass->zCurvePhase->Values()[i], 0.0, 1e-9) << i;
  }
}

}  // namespace

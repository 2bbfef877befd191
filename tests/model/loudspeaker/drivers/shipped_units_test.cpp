// The unit files the program ships and the valid ones of the tests read
// without a warning: a value saved at a parameter's limit, or the default
// that lies outside it (the template's Pmax, Xmax, hg and lvc of 1e-12:
// not given), is taken as written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "recording_context.h"

namespace {

using S = TTSSpeaker;

// A unit of a driver of a design, read from a file.
struct ReadUnit {
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TTSDriverComponent* driver = nullptr;
  std::unique_ptr<TTSSpeaker> unit;

  explicit ReadUnit(const std::string& file) {
    driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(driver);
    design.components.Rebuild();
    unit = std::make_unique<TTSSpeaker>(driver);
    unit->LoadFromFile(TestDataPath(file));
  }
};

TEST(ShippedUnits, ReadWithoutAWarning) {
  for (const char* file : {"../../resources/Quenor_templates_woofer.unt", "loudspeaker/woofer17.unt",
                           "loudspeaker/woofer17_cr.unt", "loudspeaker/w40.unt",
                           "loudspeaker/e2e_woofer_ideal.unt"}) {
    SCOPED_TRACE(file);
    ReadUnit read(file);
    EXPECT_TRUE(read.ctx.script().shown.empty()) << read.ctx.script().shown[0].text;
  }
}

TEST(ShippedUnits, TheTemplatesValuesNotGivenStayNotGiven) {
  ReadUnit read("../../resources/Quenor_templates_woofer.unt");
  for (const int k : {S::kPmax, S::kXmax, S::kHg, S::kLvc})
    EXPECT_EQ(read.unit->V(k), 1e-12) << read.unit->P(k).name;
}

}  // namespace

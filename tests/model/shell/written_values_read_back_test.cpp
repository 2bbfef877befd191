// What the program itself computes and writes into its files reads back
// without a warning and as it was written: each row brings a part or a
// preset into an extreme but legal state by the program's own steps (the
// optimizer's level fit, the frequency fields' order rule, the T/S
// parameters' derivation), writes the file, reads it and writes it again.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "recording_context.h"
#include "tools/optimizer/net_opt_objective.h"
#include "tools/optimizer/net_opt_presets_file.h"
#include "tools/optimizer/net_opt_settings.h"
#include "tools/optimizer/net_opt_source.h"

namespace {

using S = TTSSpeaker;

std::string Saved(NetOptSettings s) {
  std::ostringstream out;
  s.Save(out);
  return out.str();
}

// The optimizer's error pass over a design, as the window runs it after a
// target edit; it fits level_ unless the level is locked.
void FitLevel(TGenFilter& design, NetOptSettings& s) {
  DesignResponseSource source(design);
  NetOptObjective objective(source);
  objective.ComputeTarget(s);
  objective.ComputeResponse(s, 0);
  objective.ComputeError(s);
}

struct PresetCase {
  const char* what;
  std::function<void(TGenFilter&, NetOptSettings&)> bring;
};

TEST(WrittenValuesReadBack, OptimizerPresets) {
  const PresetCase cases[] = {
      {"level fitted on a new design, high pass of order 3",
       [](TGenFilter& d, NetOptSettings& s) {
         s.hp.order = 2;
         FitLevel(d, s);
         s.hp.order = 3;
         FitLevel(d, s);
       }},
      {"level fitted on a new design, steepest high pass at the top of the fields",
       [](TGenFilter& d, NetOptSettings& s) {
         s.hp = {.fc = kNetOptHighestFrequency, .order = 8, .enable = true, .align = kAlignButterworth};
         FitLevel(d, s);
       }},
      {"include range: the lower edited above an upper at the fields' bottom",
       [](TGenFilter&, NetOptSettings& s) {
         s.incl = {kNetOptLowestFrequency, kNetOptLowestFrequency};
         s.incl.fl = 400;
         KeepFrequencyOrder(s.incl.fl, s.incl.fu, true);
       }},
      {"exclude range: the lower edited to the upper at the fields' bottom",
       [](TGenFilter&, NetOptSettings& s) {
         s.excl = {kNetOptLowestFrequency, kNetOptLowestFrequency};
         KeepFrequencyOrder(s.excl.fl, s.excl.fu, true);
       }},
      {"Zmin range: the upper edited below a lower at the fields' top",
       [](TGenFilter&, NetOptSettings& s) {
         s.zMin.fl = kNetOptHighestFrequency;
         s.zMin.fu = 300;
         KeepFrequencyOrder(s.zMin.fl, s.zMin.fu, false);
       }},
      {"phase range: both at the top, the upper edited",
       [](TGenFilter&, NetOptSettings& s) {
         s.phase.fl = s.phase.fu = kNetOptHighestFrequency;
         KeepFrequencyOrder(s.phase.fl, s.phase.fu, false);
       }},
  };
  const std::string dir = MakeTestDir("written_presets");
  for (const PresetCase& c : cases) {
    RecordingContext ctx;
    TGenFilter design(ctx, false);
    NetOptPresetList list;
    c.bring(design, list.current());
    const std::string written = Saved(list.current());
    ASSERT_TRUE(SaveNetOptPresets(dir + "/p.kav", list, ctx.script())) << c.what;
    NetOptPresetList read;
    LoadNetOptPresets(dir + "/p.kav", read, ctx.script());
    EXPECT_TRUE(ctx.script().shown.empty()) << c.what << ": " << ctx.script().shown[0].text;
    EXPECT_EQ(Saved(read.current()), written) << c.what;
  }
}

// A new design makes no sound: its summed response is the silence floor of
// 2e-32 Pa (-634 dB), and the fitted level follows it, far below what the
// level field offers. It is still a number the presets file takes.
TEST(WrittenValuesReadBack, LevelFittedOnASilentDesignIsTheFloorsDistanceToTheTarget) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  NetOptSettings s;
  s.hp.order = 3;
  FitLevel(design, s);
  EXPECT_LT(s.level_, -600);
  EXPECT_GT(s.level_, -700);
}

struct UnitCase {
  const char* what;
  std::vector<std::pair<int, double>> edits;  // typed in order, each derives the others
};

TEST(WrittenValuesReadBack, DriverUnits) {
  const UnitCase cases[] = {
      {"largest cone, stiffest suspension last", {{S::kSd, 10}, {S::kCms, 1}}},
      {"smallest cone, largest Vas", {{S::kSd, 1e-6}, {S::kVas, 100}}},
      {"heaviest moving mass on the highest resonance", {{S::kMms, 10}, {S::kFs, 100000}}},
      {"lightest mass, lowest Qes", {{S::kMms, 1e-5}, {S::kQes, 0.01}}},
      {"lowest Qts under the highest Qes", {{S::kQes, 100}, {S::kQts, 0.01}}},
      {"lowest Re, strongest motor", {{S::kRe, 0.01}, {S::kBl, 1000}}},
  };
  const std::string dir = MakeTestDir("written_units");
  for (const UnitCase& c : cases) {
    RecordingContext ctx;
    TGenFilter design(ctx, false);
    auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(driver);
    design.components.Rebuild();
    TTSSpeaker& unit = driver->unit();
    for (const auto& [index, value] : c.edits) {
      unit.P(index).val = value;
      unit.UpdateDependentParameters(index);
    }
    std::string pending;
    while (TakePendingMessage(pending)) {
    }
    std::ostringstream written;
    unit.WriteText(written);
    ASSERT_TRUE(unit.SaveToFile(dir + "/u.unt")) << c.what;
    TTSSpeaker read(driver);
    EXPECT_TRUE(read.LoadFromFile(dir + "/u.unt").unitRead) << c.what;
    EXPECT_TRUE(ctx.script().shown.empty()) << c.what << ": " << ctx.script().shown[0].text;
    std::ostringstream again;
    read.WriteText(again);
    EXPECT_EQ(again.str(), written.str()) << c.what;
  }
}

}  // namespace

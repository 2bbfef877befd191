// time_view_fixtures <xcheck dir>: the two low-passes the time-domain
// page's cross-check (test_time_view.py) holds against their analytic
// responses, with the flat data files of their driver beside them. A
// generator drives the filter; a measured-data unit with flat 8 ohm and
// flat 90 dB files is its load and the only thing that radiates, so the
// total pressure is the filter's voltage response times a constant.
//   time_rc:  R 10 ohm in series, C 33 uF across the unit (first order,
//             tau = (10 || 8) C); the step response, N_ 1024 at 48 kHz;
//             grid 10 Hz - 20 kHz, so the bins above it hold the last value.
//   time_rlc: L 0.9 mH in series, C 7 uF across the unit (second order,
//             Q = 8 sqrt(C/L), about 0.7, near 2 kHz); the impulse
//             response, N_ 2048 at 44.1 kHz; grid 1 Hz - 30 kHz.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/components/passive_component.h"
#include "core/settings/gen_settings.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "loudspeaker/drivers/driver_component.h"

namespace {

namespace fs = std::filesystem;

struct TimeViewCase {
  const char* name;
  FixtureGrid grid;
  int seriesType;  // CT_RESISTOR or CT_INDUCTOR, from net 1 to net 2
  double seriesValue;
  double shuntFarad;  // across the unit on net 2
  std::uint8_t viewType;  // 0 impulse, 1 step
  int samples;
  int rate;
};

int MakeTimeViewFixtures(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "time_view_fixtures <xcheck dir>")) return 2;
  const fs::path dir = fs::absolute(args[0]);
  const fs::path spl = dir / "time_view_spl.txt";
  const fs::path z = dir / "time_view_z.zma";
  if (!WriteText(spl, "1 90 0\n60000 90 0\n") || !WriteText(z, "1 8 0\n60000 8 0\n")) {
    std::cerr << "cannot write the data files in " << dir.string() << '\n';
    return 1;
  }
  const TimeViewCase cases[] = {
      {"time_rc", {10, 20000, 1000, true}, CT_RESISTOR, 10, 33e-6, 1, 1024, 48000},
      {"time_rlc", {1, 30000, 800, true}, CT_INDUCTOR, 0.9e-3, 7e-6, 0, 2048, 44100},
  };
  FixtureSession session;
  for (const TimeViewCase& c : cases) {
    auto design = NewFixtureDesign(session.context, c.name, c.grid, 2.83);
    design->projectDir = dir.string() + "/";
    auto& view = design->Settings().timedomainSettings;
    view.type = c.viewType;
    view.N_ = c.samples;
    view.ND = std::min(c.samples, 1024);
    view.fs = c.rate;
    FixtureDrawing drawing(*design);
    drawing.Wired(CT_GENERATOR, {1});
    drawing.Wired<TPassiveComponent>(c.seriesType, {1, 2})->current().val = c.seriesValue;
    drawing.Wired<TPassiveComponent>(CT_CAPACITOR, {2, 0})->current().val = c.shuntFarad;
    auto* unit = drawing.Wired<TDriverComponent>(CT_DRIVER, {2, 0});
    unit->current().SetNickName("Unit");
    unit->UpdateCurveNames();
    unit->current().units[0]->splData->LoadFromFile(spl.string());
    unit->current().units[0]->impData->LoadFromFile(z.string());
    drawing.draw.Finish();
    if (!WriteFixture((dir / (std::string(c.name) + ".kav")).string(), {design.get()},
                      session.context))
      return 1;
  }
  return 0;
}

const DumpRegistration kRegistration("time_view_fixtures", MakeTimeViewFixtures);

}  // namespace

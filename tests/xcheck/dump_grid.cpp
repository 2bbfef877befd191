#include <charconv>
#include <iostream>
#include <memory>
#include <string_view>

#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "core/settings/gen_settings.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "shell/settings_actions.h"

namespace {

// Shortest text that reads back as the same double, so that the script can
// compare to the last bit.
std::string_view Exact(double v, char (&buf)[32]) {
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

// grid <points> <log|lin>: the frequency grid of new settings over the
// default working range with that many points and that spacing.
int DumpGrid(const std::vector<std::string>& args) {
  if (args.size() != 2 || (args[1] != "log" && args[1] != "lin")) return 2;
  auto settings = std::make_unique<TGenSettings>();
  settings->activeRange->nPoint = ParseInt(args[0]);
  settings->activeRange->logFScale = args[1] == "log";
  settings->BuildFrequencyGrid();
  char buf[32];
  std::cout << "index,f\n";
  for (int i = 0; i < settings->activeRange->nPoint; ++i) {
    std::cout << FmtInt(i) << ',' << Exact(settings->f[static_cast<std::size_t>(i)], buf) << '\n';
  }
  return 0;
}

const DumpRegistration registration("grid", DumpGrid);

// settings_grid <points> <fLowW> <fHighW> <log|lin>: a new design's grid
// after the settings dialog's own steps: the points chosen, the working
// limits entered one after the other (control codes 12 and 13, which keep
// them 100 Hz apart), the spacing box (code 12).
int DumpSettingsGrid(const std::vector<std::string>& args) {
  if (args.size() != 4 || (args[3] != "log" && args[3] != "lin")) return 2;
  FixtureSession session;
  TGenFilter design(session.context, false);
  TGenSettings& s = *design.settings;
  s.activeRange->nPoint = ParseInt(args[0]);
  s.BuildFrequencyGrid();
  s.activeRange->fLowW = ParseDouble(args[1]);
  ApplySettingsCode(design, kChangeWorkingLow);
  s.activeRange->fHighW = ParseDouble(args[2]);
  ApplySettingsCode(design, kChangeWorkingHigh);
  if (s.activeRange->logFScale != (args[3] == "log")) {
    s.activeRange->logFScale = args[3] == "log";
    ApplySettingsCode(design, kChangeWorkingLow);
  }
  char buf[32];
  std::cout << "index,f\n";
  for (int i = 0; i < s.activeRange->nPoint; ++i)
    std::cout << FmtInt(i) << ',' << Exact(s.f[static_cast<std::size_t>(i)], buf) << '\n';
  return 0;
}

const DumpRegistration settingsRegistration("settings_grid", DumpSettingsGrid);

}  // namespace

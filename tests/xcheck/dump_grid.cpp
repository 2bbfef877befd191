#include <charconv>
#include <iostream>
#include <memory>
#include <string_view>

#include "core/settings/gen_settings.h"
#include "core/document/text_format.h"
#include "dump_registry.h"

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

}  // namespace

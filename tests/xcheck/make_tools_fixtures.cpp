// tools_fixtures <xcheck dir>: the designs of the tolerance analysis'
// checks, written as project files next to the other cross-check fixtures.
// Run once when a circuit changes; the files are committed.
//
//   tol_rr: gen -> R1 8 ohm -> R2 8 ohm -> ground, both +-10 %; log grid
//           20..20000 Hz, 1000 points.
//   tol_rc: gen -> R1 10 ohm -> C1 10 uF -> ground, both +-10 %; linear grid
//           20..20000 Hz in 20 Hz steps.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/components/passive_component.h"
#include "dump_registry.h"
#include "fixture_builder.h"

namespace {

TPassiveComponent* Toleranced(FixtureDrawing& d, int type, double value, int a, int b) {
  auto* part = d.Wired<TPassiveComponent>(type, {a, b});
  part->current().val = value;
  part->current().tol.enable = true;
  return part;
}

int MakeToolsFixtures(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: quenor_xcheck_dump tools_fixtures <xcheck dir>\n";
    return 2;
  }
  FixtureSession session;
  const std::filesystem::path dir(args[0]);
  const bool ok =
      DrawFixture(session.context, dir, "tol_rr", {20, 20000, 1000, true}, 1,
                  [](FixtureDrawing& d) {
                    d.Wired(CT_GENERATOR, {1});
                    Toleranced(d, CT_RESISTOR, 8, 1, 2);
                    Toleranced(d, CT_RESISTOR, 8, 2, 0);
                    return true;
                  }) &&
      DrawFixture(session.context, dir, "tol_rc", {20, 20000, 1000, false}, 1,
                  [](FixtureDrawing& d) {
                    d.Wired(CT_GENERATOR, {1});
                    Toleranced(d, CT_RESISTOR, 10, 1, 2);
                    Toleranced(d, CT_CAPACITOR, 10e-6, 2, 0);
                    return true;
                  });
  return ok ? 0 : 1;
}

const DumpRegistration kRegistration("tools_fixtures", MakeToolsFixtures);

}  // namespace

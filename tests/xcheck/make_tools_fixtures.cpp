// tools_fixtures <xcheck dir>: the designs of the optimizer's and the
// tolerance analysis' checks, written as project files next to the other
// cross-check fixtures, and the optimizer presets they run with
// (opt_presets.kav). Run once when a circuit changes; the files are
// committed.
//
//   opt_rc:   gen -> R1 8 ohm -> out; C1 1 uF out-ground (C1 marked);
//   opt_lc:   gen -> L1 1.1704 mH (ri 0) -> out; C1 4.9236 uF and R1 8 ohm
//             out-ground (L1 and C1 marked);
//   opt_lc_b: the same with L1 0.6302 mH and C1 9.1438 uF.
//   All on a log grid 20..20000 Hz, 1000 points, tfNum = (0, out) and
//   tfDen = (0, generator node). Presets: "rc1" and "lc2", transfer
//   function fitted to a Butterworth low-pass at 2000 Hz of order 1 and 2.
//
//   tol_rr: gen -> R1 8 ohm -> R2 8 ohm -> ground, both +-10 %; log grid
//           20..20000 Hz, 1000 points.
//   tol_rc: gen -> R1 10 ohm -> C1 10 uF -> ground, both +-10 %; linear grid
//           20..20000 Hz in 20 Hz steps.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <fstream>
#include <functional>

#include "core/components/component_array.h"
#include "core/components/passive_component.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "tools/optimizer/net_opt_settings.h"

namespace {

TPassiveComponent* Toleranced(FixtureDrawing& d, int type, double value, int a, int b) {
  auto* part = d.Wired<TPassiveComponent>(type, {a, b});
  part->current().val = value;
  part->current().tol.enable = true;
  return part;
}

TPassiveComponent* Marked(FixtureDrawing& d, int type, double value, int a, int b) {
  auto* part = d.Wired<TPassiveComponent>(type, {a, b});
  part->current().val = value;
  part->optM = true;
  return part;
}

int NodeOfNet(TGenFilter& design, int net) {
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (c->typeId == CT_CONNECTOR && c->num == net) return c->nodeOfPin[1];
  return 0;
}

// A design whose generator sits on net 1 and whose output is net 2.
bool DrawOptimizerFixture(AppContext& context, const std::filesystem::path& dir,
                          const std::string& name, const std::function<void(FixtureDrawing&)>& draw) {
  auto design = NewFixtureDesign(context, name, {20, 20000, 1000, true}, 1);
  FixtureDrawing drawing(*design);
  drawing.Wired(CT_GENERATOR, {1});
  draw(drawing);
  drawing.draw.Finish();
  design->tfNum = {0, NodeOfNet(*design, 2)};
  design->tfDen = {0, NodeOfNet(*design, 1)};
  return WriteFixture((dir / (name + ".kav")).string(), {design.get()}, context);
}

void LcDesign(FixtureDrawing& d, double l, double c) {
  Marked(d, CT_INDUCTOR, l, 1, 2)->current().ri = 0;
  Marked(d, CT_CAPACITOR, c, 2, 0);
  d.Wired<TPassiveComponent>(CT_RESISTOR, {2, 0})->current().val = 8;
}

bool WritePresets(const std::filesystem::path& dir) {
  NetOptPresetList list;
  for (int order : {1, 2}) {
    NetOptSettings& s = order == 1 ? list.current() : list.append(std::make_unique<NetOptSettings>());
    s.nickName = order == 1 ? "rc1" : "lc2";
    s.netOptTo = NetOptTarget::TransferFunction;
    s.lp.align = kAlignButterworth;
    s.lp.order = order;
    s.lp.fc = 2000;
  }
  const std::filesystem::path path = dir / "opt_presets.kav";
  std::ofstream out(path, std::ios::binary);
  list.Write(out);
  if (!out.flush()) return false;
  std::cout << path.string() << '\n';
  return true;
}

int MakeToolsFixtures(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "tools_fixtures <xcheck dir>")) return 2;
  FixtureSession session;
  const std::filesystem::path dir(args[0]);
  const bool ok =
      DrawOptimizerFixture(session.context, dir, "opt_rc",
                           [](FixtureDrawing& d) {
                             d.Wired<TPassiveComponent>(CT_RESISTOR, {1, 2})->current().val = 8;
                             Marked(d, CT_CAPACITOR, 1e-6, 2, 0);
                           }) &&
      DrawOptimizerFixture(session.context, dir, "opt_lc",
                           [](FixtureDrawing& d) { LcDesign(d, 1.1704e-3, 4.9236e-6); }) &&
      DrawOptimizerFixture(session.context, dir, "opt_lc_b",
                           [](FixtureDrawing& d) { LcDesign(d, 0.6302e-3, 9.1438e-6); }) &&
      WritePresets(dir) &&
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

// ts_network_fixtures <xcheck dir>: draws the closed-box designs of the T/S
// driver's ngspice and closed-form cross-checks and writes them, with the
// driver files their units live in, as project files. Run once when a
// design changes; the ngspice decks (<name>.cir) are written by hand from
// the parts' equations and must be changed with them.
//
// The unit: Re 6, Le 0.5 mH, Bl 7, Mmd 20 g, Rms 1.5, Cms 1 mm/N, Sd 200
// cm², Reb = Leb = Ke = 0. Generator val 1 on net 1 at vIn 2.83 V; only the
// driver counts in the total impedance.
// - ts_*: the coil(s) on (1, ground); the front radiation element on pin 4
//   (pin 3 grounded); pin 5 through the box load (B_ 0.8) into the box
//   (20 l, Qb = Ql = 100), pin 6 grounded. Linear grid 10..1000 Hz, 100
//   points.
// - closed_box: the same network with the front radiation element on pin 3
//   (pin 4 grounded); log grid 20..20000 Hz, 1000 points.
// - closed_box_ideal: closed_box with Le 0 (indSim 0), Rms 1, no box load
//   and Qb = Ql = 1000; log grid 10..20000 Hz, 1000 points.
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "../support/schematic_builder.h"
#include "core/active_generator.h"
#include "core/app_paths.h"
#include "core/gen_filter.h"
#include "core/gen_settings.h"
#include "core/headless_context.h"
#include "core/project_file.h"
#include "dump_registry.h"
#include "loudspeaker/box_component.h"
#include "loudspeaker/radiation_component.h"
#include "loudspeaker/ts_driver_component.h"

namespace {

namespace fs = std::filesystem;
using S = TTSSpeaker;

struct Grid {
  double f0, f1;
  int points;
  bool log;
};

// The unit as the file stores it; the derived values follow the unit's own
// relations, so that the file reads as a consistent data sheet.
struct UnitSpec {
  const char* file;
  double le, rms;
  bool dualVc;
};

bool WriteUnit(TTSSpeaker& u, const UnitSpec& spec, const std::string& path) {
  const double re = 6, bl = 7, mmd = 0.020, cms = 0.001, sd = 0.02;
  const std::pair<int, double> values[] = {{S::kRe, re},   {S::kLe, spec.le}, {S::kReb, 0},
                                           {S::kLeb, 0},   {S::kKe, 0},       {S::kBl, bl},
                                           {S::kMmd, mmd}, {S::kRms, spec.rms}, {S::kCms, cms},
                                           {S::kSd, sd}};
  for (auto [k, v] : values) u.P(k).val = v;
  // Mms, fs, the Q values and Vas from the network values.
  const double a = std::sqrt(sd / 3.14159265359);
  const double mms = mmd + 3.15 * a * a * a;
  const double w = 1 / std::sqrt(mms * cms);
  const double qes = w * mms * re / (bl * bl), qms = w * mms / spec.rms;
  const std::pair<int, double> derived[] = {{S::kMms, mms},  {S::kFs, w / 6.28318530718},
                                            {S::kQes, qes},  {S::kQms, qms},
                                            {S::kQts, qes * qms / (qes + qms)},
                                            {S::kVas, 140000 * sd * sd * cms}};
  for (auto [k, v] : derived) u.P(k).val = v;
  u.dualVc = spec.dualVc;
  u.manufacturer = "Reference";
  u.model = spec.dualVc ? "Cross-check woofer, dual coil" : "Cross-check woofer";
  return u.SaveToFile(path);
}

struct Network {
  UnitSpec unit;
  int nUnits = 1;
  int config = 0;
  bool frontOnPin3 = false;  // else on pin 4
  bool boxLoad = true;
  double q = 100;
  std::uint8_t indSim = 2;
};

bool Draw(TGenFilter& design, const Network& n, const std::string& unitPath) {
  SchematicBuilder draw(design);
  auto file = [&](TComponentBase* c) {
    design.components.Rebuild();  // acoustic kinds number themselves after the filed ones
    return c;
  };
  auto* gen = draw.Add<TGeneratorComponent>(CT_GENERATOR);
  gen->combineZ = false;
  gen->SetNickName("Gen 1");
  gen->UpdateCurveNames();
  draw.Join(gen, {1});

  auto* driver = draw.Add<TTSDriverComponent>(CT_TSDRIVER);
  if (!WriteUnit(driver->unit(), n.unit, unitPath)) return false;
  driver->SelectUnit();  // a dual-coil unit has eight pins
  driver->SetNickName("Woofer");
  driver->UpdateCurveNames();
  driver->nUnits = n.nUnits;
  driver->config = static_cast<std::uint8_t>(n.config);
  driver->indSim = n.indSim;
  driver->airLoadFactor = 0.8;
  const int front = n.frontOnPin3 ? 2 : 0, frontBack = n.frontOnPin3 ? 0 : 2;
  if (n.unit.dualVc) {
    draw.Join(driver, {1, 0, front, frontBack, 3, 0, 1, 0});
  } else {
    draw.Join(driver, {1, 0, front, frontBack, 3, 0});
  }
  file(driver);

  auto* rad = draw.Add<TRadiationComponent>(CT_RADIATION);
  rad->combineZ = false;
  draw.Join(rad, {2, 0});
  file(rad)->refNum = driver->num;

  int boxNet = 3;
  if (n.boxLoad) {
    auto* load = draw.Add<TBoxLoadComponent>(CT_BOXLOAD);
    load->combineZ = false;
    draw.Join(load, {3, 4});
    file(load)->refNum = driver->num;
    boxNet = 4;
  }
  auto* box = draw.Add<TBoxComponent>(CT_BOX);
  box->combineZ = false;
  box->SetNickName("Box");
  box->UpdateCurveNames();
  box->current().V.val = 0.020;
  box->current().fill.val = 0;
  box->current().Qb.val = n.q;
  box->current().Ql.val = n.q;
  draw.Join(box, {boxNet, 0});
  file(box);
  draw.Finish();
  return true;
}

struct Fixture {
  const char* name;
  Grid grid;
  Network network;
};

int MakeTsNetworkFixtures(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: quenor_xcheck_dump ts_network_fixtures <xcheck dir>\n";
    return 2;
  }
  const UnitSpec woofer{"xcheck_woofer.unt", 0.5e-3, 1.5, false};
  const UnitSpec dual{"xcheck_woofer_dualvc.unt", 0.5e-3, 1.5, true};
  const UnitSpec ideal{"xcheck_woofer_ideal.unt", 0, 1, false};
  const Grid lin{10, 1000, 100, false};
  const Fixture fixtures[] = {
      {"ts_closed_box", lin, {woofer}},
      {"ts_series2", lin, {woofer, 2, 0}},
      {"ts_parallel2", lin, {woofer, 2, 1}},
      {"ts_22_4", lin, {woofer, 4, 2}},
      {"ts_dualvc", lin, {dual}},
      {"closed_box", {20, 20000, 1000, true}, {woofer, 1, 0, true}},
      {"closed_box_ideal", {10, 20000, 1000, true}, {ideal, 1, 0, true, false, 1000, 0}},
  };
  StreamPrompter prompter;
  HeadlessContext context(AppPaths::FromEnvironment("."), prompter);
  const fs::path dir = fs::absolute(args[0]);
  for (const Fixture& fixture : fixtures) {
    const std::string path = (dir / (std::string(fixture.name) + ".kav")).string();
    auto design = std::make_unique<TGenFilter>(context, false);
    design->nickName = fixture.name;
    design->editMode = false;
    auto& range = *design->Settings().activeRange;
    range.fLowW = range.fLow = fixture.grid.f0;
    range.fHighW = range.fHigh = fixture.grid.f1;
    range.nPoint = fixture.grid.points;
    range.logFScale = fixture.grid.log;
    range.vIn = 2.83;
    design->Settings().BuildFrequencyGrid();
    if (!Draw(*design, fixture.network, (dir / fixture.network.unit.file).string()) ||
        !WriteProjectFile(path, {design.get()}, context.prompter())) {
      std::cerr << "cannot write " << path << '\n';
      return 1;
    }
    std::cout << path << '\n';
  }
  context.paths().releaseTemp();
  return 0;
}

const DumpRegistration kRegistration("ts_network_fixtures", MakeTsNetworkFixtures);

}  // namespace

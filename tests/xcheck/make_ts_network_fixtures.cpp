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
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/components/active_generator.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"

namespace {

namespace fs = std::filesystem;
using S = TTSSpeaker;

// The unit as the file stores it.
struct UnitFile {
  const char* file;
  double le, rms;
  bool dualVc;
};

bool WriteUnit(TTSSpeaker& u, const UnitFile& unit, const std::string& path) {
  SetUnitValues(u, {6, unit.le, 7, 0.020, unit.rms, 0.001, 0.02});
  for (int k : {S::kReb, S::kLeb, S::kKe}) u.P(k).val = 0;
  u.dualVc = unit.dualVc;
  u.manufacturer = "Reference";
  u.model = unit.dualVc ? "Cross-check woofer, dual coil" : "Cross-check woofer";
  return u.SaveToFile(path);
}

struct Network {
  UnitFile unit;
  int nUnits = 1;
  int config = 0;
  bool frontOnPin3 = false;  // else on pin 4
  bool boxLoad = true;
  double q = 100;
  std::uint8_t indSim = 2;
};

bool Draw(FixtureDrawing& d, const Network& n, const std::string& unitPath) {
  auto* gen = d.Part<TGeneratorComponent>(CT_GENERATOR, {1});
  gen->SetNickName("Gen 1");
  gen->UpdateCurveNames();

  auto* driver = d.draw.Add<TTSDriverComponent>(CT_TSDRIVER);
  if (!WriteUnit(driver->unit(), n.unit, unitPath)) return false;
  driver->SelectUnit();  // a dual-coil unit has eight pins
  driver->SetNickName("Woofer");
  driver->combineZ = true;  // a new driver leaves it to the generator
  driver->UpdateCurveNames();
  driver->nUnits = n.nUnits;
  driver->config = static_cast<std::uint8_t>(n.config);
  driver->indSim = n.indSim;
  driver->airLoadFactor = 0.8;
  const int front = n.frontOnPin3 ? 2 : 0, frontBack = n.frontOnPin3 ? 0 : 2;
  if (n.unit.dualVc) {
    d.draw.Join(driver, {1, 0, front, frontBack, 3, 0, 1, 0});
  } else {
    d.draw.Join(driver, {1, 0, front, frontBack, 3, 0});
  }
  d.Filed(driver);

  d.Radiation(2, driver);
  int boxNet = 3;
  if (n.boxLoad) {
    d.Acoustic<TBoxLoadComponent>(CT_BOXLOAD, {3, 4})->refNum = driver->num;
    boxNet = 4;
  }
  TBoxComponent* box = d.Box(boxNet, 20, n.q);
  box->SetNickName("Box");
  box->UpdateCurveNames();
  return true;
}

struct Fixture {
  const char* name;
  FixtureGrid grid;
  Network network;
};

int MakeTsNetworkFixtures(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "ts_network_fixtures <xcheck dir>")) return 2;
  const UnitFile woofer{"xcheck_woofer.unt", 0.5e-3, 1.5, false};
  const UnitFile dual{"xcheck_woofer_dualvc.unt", 0.5e-3, 1.5, true};
  const UnitFile ideal{"xcheck_woofer_ideal.unt", 0, 1, false};
  const FixtureGrid lin{10, 1000, 100, false};
  const Fixture fixtures[] = {
      {"ts_closed_box", lin, {woofer}},
      {"ts_series2", lin, {woofer, 2, 0}},
      {"ts_parallel2", lin, {woofer, 2, 1}},
      {"ts_22_4", lin, {woofer, 4, 2}},
      {"ts_dualvc", lin, {dual}},
      {"closed_box", {20, 20000, 1000, true}, {woofer, 1, 0, true}},
      {"closed_box_ideal", {10, 20000, 1000, true}, {ideal, 1, 0, true, false, 1000, 0}},
  };
  FixtureSession session;
  const fs::path dir = fs::absolute(args[0]);
  for (const Fixture& fixture : fixtures) {
    const std::string unitPath = (dir / fixture.network.unit.file).string();
    auto draw = [&](FixtureDrawing& d) { return Draw(d, fixture.network, unitPath); };
    if (!DrawFixture(session.context, dir, fixture.name, fixture.grid, 2.83, draw)) return 1;
  }
  return 0;
}

const DumpRegistration kRegistration("ts_network_fixtures", MakeTsNetworkFixtures);

}  // namespace

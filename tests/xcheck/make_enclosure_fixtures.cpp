// enclosure_fixtures <xcheck dir> <loudspeaker data dir>: draws the vented
// and passive-radiator enclosures of the ngspice cross-checks (with the
// driver file their unit lives in), the sealed 17 cm woofer of the
// closed-form reference and the bass-reflex card the wizard's end-to-end
// test starts from, and writes them as project files. Run once when a
// design changes; the ngspice decks (<name>.cir) are written by hand from
// the parts' equations and must be changed with them.
//
// Wiring: generator val 1 on net 1 at vIn 2.83 V, coil on (1, ground); the
// front radiation element on pin 4 (pin 3 grounded); the box on pin 6 (pin
// 5 grounded) of the vented and radiator designs, on pin 5 (pin 6
// grounded) of the sealed one; the card's box load between pin 6 (net 5)
// and its box on net 3. Only the driver counts in the total impedance.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "dump_registry.h"
#include "fixture_builder.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "core/components/component_group.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"

namespace {

namespace fs = std::filesystem;
using S = TTSSpeaker;

// The woofer; it counts in the total impedance.
TTSDriverComponent* Driver(FixtureDrawing& d, std::initializer_list<int> nets) {
  auto* driver = d.Filed(d.Wired<TTSDriverComponent>(CT_TSDRIVER, nets));
  driver->nickName = "Woofer";
  driver->combineZ = true;  // a new driver leaves it to the generator
  return driver;
}

// "Box 1": the cross-checks name its curve columns so ("Box 1:pressure").
TBoxComponent* Box1(FixtureDrawing& d, int net, double litres) {
  TBoxComponent* box = d.Box(net, litres, 1000);
  box->nickName = "Box 1";
  return box;
}

// The B4 driver: fs' 40 Hz, Qts' 0.383, Qms' 50 at Mms' 30 g with the front
// air mass; Le plays no part (indSim 0). Its unit is saved to unitPath.
TTSDriverComponent* B4Driver(FixtureDrawing& d, const std::string& unitPath) {
  TTSDriverComponent* driver = Driver(d, {1, 0, 0, 2, 0, 3});
  TTSSpeaker& u = driver->unit();
  for (auto [k, v] : {std::pair{S::kRe, 6.0}, {S::kBl, 10.82647}, {S::kMmd, 0.0288431},
                      {S::kCms, 0.000527714}, {S::kRms, 0.150796}, {S::kSd, 0.02}}) {
    u.P(k).val = v;
  }
  // The derived values (Mms, fs, the Q values, Vas) follow by the unit's own
  // rules; the values set above come back unchanged to their last bits.
  u.UpdateDependentParameters(S::kMmd);
  u.UpdateDependentParameters(S::kCms);
  u.manufacturer = "Reference";
  u.model = "B4 woofer";
  driver->indSim = 0;
  if (!u.SaveToFile(unitPath)) return nullptr;
  return driver;
}

// The B4 driver radiating on net 2 into its box of 21.198 l on net 3 (Qb =
// Ql = 1000); null when the unit cannot be saved.
TBoxComponent* B4Box(FixtureDrawing& d, const std::string& unitPath) {
  TTSDriverComponent* driver = B4Driver(d, unitPath);
  if (!driver) return nullptr;
  d.Radiation(2, driver);
  return Box1(d, 3, 21.198);
}

// ts_vented_b4: the B4 box with a 35 mm port tuned by its length to 40 Hz
// at the ports' 140000 (39.7173 Hz shown).
bool VentedB4(FixtureDrawing& d, const std::string& unitPath) {
  TBoxComponent* box = B4Box(d, unitPath);
  if (!box) return false;
  auto* port = d.Acoustic<TPortComponent>(CT_PORT, {3, 4});
  port->nickName = "Port 1";
  port->current().radius.val = 0.035;
  port->lastEdited = 1;
  port->refNum = box->num;
  port->current().Fb.val = 40 * std::sqrt(140000.0 / 142000.0);
  if (!port->TuneLength()) return false;
  d.Radiation(4, port);
  return true;
}

// ts_passive_radiator: the B4 driver and box with one radiator of 314 cm²,
// 100 g, 1 mm/N and 1 Ns/m.
bool PassiveRadiator(FixtureDrawing& d, const std::string& unitPath) {
  TBoxComponent* box = B4Box(d, unitPath);
  if (!box) return false;
  auto* abr = d.Acoustic<TABRComponent>(CT_ABR, {3, 4});
  abr->nickName = "ABR 1";
  auto& v = abr->current();
  v.Sd.val = 0.0314;
  v.Mmp.val = 0.1;
  v.Cmp.val = 0.001;
  v.Rmp.val = 1;
  v.nUnits = 1;
  abr->refNum = box->num;
  abr->UpdateDependentParameters(-1);
  d.Radiation(4, abr);
  return true;
}

// sealed_woofer17: the data-sheet woofer ("Woofer", its committed unit
// file) in 20 l with Qb = Ql = 1000, no box load.
bool SealedWoofer17(FixtureDrawing& d, const std::string& unitPath) {
  TTSDriverComponent* driver = Driver(d, {1, 0, 0, 2, 3, 0});
  if (!driver->unit().LoadFromFile(unitPath).unitRead) return false;
  driver->indSim = 0;
  d.Radiation(2, driver);
  Box1(d, 3, 20);
  return true;
}

// wizard_vented: a bass-reflex card as a new user draws it before running
// its wizard: a 40 Hz driver of Qts 0.45 (Qms 5, Mms 30 g, Sd 200 cm²,
// Vas 29.552 l; its own unit file) with the default box load (B 0.8)
// between its rear and a 20 l box, a port of 50 mm radius tuned by the
// box, and the radiation elements of the driver and the port.
bool WizardVented(FixtureDrawing& d, const std::string& unitPath) {
  TTSDriverComponent* driver = Driver(d, {1, 0, 0, 2, 0, 5});
  TTSSpeaker& u = driver->unit();
  SetUnitValues(u, {.re = 6, .le = 0, .bl = 9.56468, .mmd = 0.0284, .rms = 1.50796, .cms = 0.0005277145,
                    .sd = 0.02});
  u.manufacturer = "Reference";
  u.model = "W40 woofer";
  driver->indSim = 0;
  if (!u.SaveToFile(unitPath)) return false;
  TRadiationComponent* driverRadiation = d.Radiation(2, driver);
  auto* load = d.Acoustic<TBoxLoadComponent>(CT_BOXLOAD, {5, 3});
  load->refNum = driver->num;
  auto* box = d.Acoustic<TBoxComponent>(CT_BOX, {3, 0});
  box->current().V.val = 0.02;
  auto* port = d.Acoustic<TPortComponent>(CT_PORT, {3, 4});
  port->current().radius.val = 0.05;
  port->lastEdited = 1;
  port->refNum = box->num;
  port->ApplyLastEdited();
  TRadiationComponent* portRadiation = d.Radiation(4, port);
  TComponentGroup* card =
      d.Card(TComponentGroup::WT_BASS_REFLEX, {driverRadiation, load, box, port, portRadiation});
  if (!card) return false;
  card->CurrentList()->nickName = "First";
  // The group names and links its members once the network is built.
  d.design().RebuildNetwork();
  port->UpdateTuning();
  return true;
}

struct Fixture {
  const char* name;
  const char* unit;  // the driver file, in the same directory
  bool inData;       // in the loudspeaker data dir, else the xcheck dir
  FixtureGrid grid;
  bool (*draw)(FixtureDrawing&, const std::string&);
};

int MakeEnclosureFixtures(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 2, "enclosure_fixtures <xcheck dir> <loudspeaker data dir>")) return 2;
  const FixtureGrid logB4{10, 1000, 201, true};
  const Fixture fixtures[] = {
      {"ts_vented_b4", "ts_b4.unt", false, logB4, VentedB4},
      {"ts_passive_radiator", "ts_b4.unt", false, logB4, PassiveRadiator},
      {"sealed_woofer17", "woofer17.unt", true, {10, 1000, 400, true}, SealedWoofer17},
      {"wizard_vented", "w40.unt", true, {10, 1000, 400, true}, WizardVented},
  };
  FixtureSession session;
  for (const Fixture& fixture : fixtures) {
    // Absolute, so that the driver file is named relative to the project.
    const fs::path dir = fs::absolute(fixture.inData ? args[1] : args[0]);
    const std::string unitPath = (dir / fixture.unit).string();
    auto draw = [&](FixtureDrawing& d) {
      d.Part(CT_GENERATOR, {1});  // out of the total impedance
      return fixture.draw(d, unitPath);
    };
    if (!DrawFixture(session.context, dir, fixture.name, fixture.grid, 2.83, draw)) return 1;
  }
  return 0;
}

const DumpRegistration kRegistration("enclosure_fixtures", MakeEnclosureFixtures);

}  // namespace

// enclosure_fixtures <xcheck dir> <loudspeaker data dir>: draws the vented
// and passive-radiator enclosures of the ngspice cross-checks (with the
// driver file their unit lives in) and the sealed 17 cm woofer of the
// closed-form reference, and writes them as project files. Run once when a
// design changes; the ngspice decks (<name>.cir) are written by hand from
// the parts' equations and must be changed with them.
//
// Wiring: generator val 1 on net 1 at vIn 2.83 V, coil on (1, ground); the
// front radiation element on pin 4 (pin 3 grounded); the box on pin 6 (pin
// 5 grounded) of the vented and radiator designs, on pin 5 (pin 6
// grounded) of the sealed one. Only the driver counts in the total
// impedance.
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "../support/schematic_builder.h"
#include "core/app_paths.h"
#include "core/gen_filter.h"
#include "core/gen_settings.h"
#include "core/headless_context.h"
#include "core/project_file.h"
#include "dump_registry.h"
#include "loudspeaker/abr_component.h"
#include "loudspeaker/box_component.h"
#include "loudspeaker/port_component.h"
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

class EnclosureDrawing {
 public:
  EnclosureDrawing(TGenFilter& design, const Grid& grid) : design_(design), draw_(design) {
    auto& range = *design.Settings().activeRange;
    range.fLowW = range.fLow = grid.f0;
    range.fHighW = range.fHigh = grid.f1;
    range.nPoint = grid.points;
    range.logFScale = grid.log;
    range.vIn = 2.83;
    design.Settings().BuildFrequencyGrid();
    TComponentBase* gen = draw_.Add(CT_GENERATOR);
    gen->combineZ = false;
    draw_.Join(gen, {1});
  }

  TTSDriverComponent* Driver(std::initializer_list<int> nets) {
    auto* d = draw_.Add<TTSDriverComponent>(CT_TSDRIVER);
    draw_.Join(d, nets);
    design_.components.Rebuild();
    return d;
  }
  // nick names the curve columns of the cross-checks ("Box 1:pressure").
  template <class T>
  T* Element(int type, std::initializer_list<int> nets, const char* nick = nullptr) {
    auto* c = draw_.Add<T>(type);
    if (nick) c->nickName = nick;
    c->combineZ = false;
    draw_.Join(c, nets);
    design_.components.Rebuild();
    return c;
  }
  void Radiation(int net, const TComponentBase* source) {
    Element<TRadiationComponent>(CT_RADIATION, {net, 0})->refNum = source->num;
  }
  TBoxComponent* Box(int net, double litres, double q) {
    auto* box = Element<TBoxComponent>(CT_BOX, {net, 0}, "Box 1");
    box->current().V.val = litres / 1000;
    box->current().Qb.val = q;
    box->current().Ql.val = q;
    return box;
  }
  void Finish() { draw_.Finish(); }

 private:
  TGenFilter& design_;
  SchematicBuilder draw_;
};

// The B4 driver: fs' 40 Hz, Qts' 0.383, Qms' 50 at Mms' 30 g with the front
// air mass; Le plays no part (indSim 0). Its unit is saved to unitPath.
TTSDriverComponent* B4Driver(EnclosureDrawing& d, const std::string& unitPath) {
  TTSDriverComponent* driver = d.Driver({1, 0, 0, 2, 0, 3});
  driver->nickName = "Woofer";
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

constexpr double kB4Litres = 21.198;

// ts_vented_b4: the B4 box (Qb = Ql = 1000) with a 35 mm port tuned by its
// length to 40 Hz at the ports' 140000 (39.7173 Hz shown).
bool VentedB4(EnclosureDrawing& d, const std::string& unitPath) {
  TTSDriverComponent* driver = B4Driver(d, unitPath);
  if (!driver) return false;
  d.Radiation(2, driver);
  TBoxComponent* box = d.Box(3, kB4Litres, 1000);
  auto* port = d.Element<TPortComponent>(CT_PORT, {3, 4}, "Port 1");
  port->current().radius.val = 0.035;
  port->lastEdited = 1;
  port->refNum = box->num;
  port->current().Fb.val = 40 * std::sqrt(140000.0 / 142000.0);
  if (!port->TuneLength()) return false;
  d.Radiation(4, port);
  d.Finish();
  return true;
}

// ts_passive_radiator: the B4 driver and box with one radiator of 314 cm²,
// 100 g, 1 mm/N and 1 Ns/m.
bool PassiveRadiator(EnclosureDrawing& d, const std::string& unitPath) {
  TTSDriverComponent* driver = B4Driver(d, unitPath);
  if (!driver) return false;
  d.Radiation(2, driver);
  TBoxComponent* box = d.Box(3, kB4Litres, 1000);
  auto* abr = d.Element<TABRComponent>(CT_ABR, {3, 4}, "ABR 1");
  auto& v = abr->current();
  v.Sd.val = 0.0314;
  v.Mmp.val = 0.1;
  v.Cmp.val = 0.001;
  v.Rmp.val = 1;
  v.nUnits = 1;
  abr->refNum = box->num;
  abr->UpdateDependentParameters(-1);
  d.Radiation(4, abr);
  d.Finish();
  return true;
}

// sealed_woofer17: the data-sheet woofer ("Woofer", its committed unit
// file) in 20 l with Qb = Ql = 1000, no box load.
bool SealedWoofer17(EnclosureDrawing& d, const std::string& unitPath) {
  TTSDriverComponent* driver = d.Driver({1, 0, 0, 2, 3, 0});
  driver->nickName = "Woofer";
  if (!driver->unit().LoadFromFile(unitPath).unitRead) return false;
  driver->indSim = 0;
  d.Radiation(2, driver);
  d.Box(3, 20, 1000);
  d.Finish();
  return true;
}

struct Fixture {
  const char* name;
  const char* unit;  // the driver file, in the same directory
  bool inData;       // in the loudspeaker data dir, else the xcheck dir
  Grid grid;
  std::function<bool(EnclosureDrawing&, const std::string&)> draw;
};

int MakeEnclosureFixtures(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "usage: quenor_xcheck_dump enclosure_fixtures <xcheck dir> <loudspeaker data dir>\n";
    return 2;
  }
  const Grid logB4{10, 1000, 201, true};
  const Fixture fixtures[] = {
      {"ts_vented_b4", "ts_b4.unt", false, logB4, VentedB4},
      {"ts_passive_radiator", "ts_b4.unt", false, logB4, PassiveRadiator},
      {"sealed_woofer17", "woofer17.unt", true, {10, 1000, 400, true}, SealedWoofer17},
  };
  StreamPrompter prompter;
  HeadlessContext context(AppPaths::FromEnvironment("."), prompter);
  for (const Fixture& fixture : fixtures) {
    // Absolute, so that the driver file is named relative to the project.
    const fs::path dir = fs::absolute(fixture.inData ? args[1] : args[0]);
    const std::string path = (dir / (std::string(fixture.name) + ".kav")).string();
    auto design = std::make_unique<TGenFilter>(context, false);
    design->nickName = fixture.name;
    design->editMode = false;
    EnclosureDrawing drawing(*design, fixture.grid);
    if (!fixture.draw(drawing, (dir / fixture.unit).string()) ||
        !WriteProjectFile(path, {design.get()}, context.prompter())) {
      std::cerr << "cannot write " << path << '\n';
      return 1;
    }
    std::cout << path << '\n';
  }
  context.paths().releaseTemp();
  return 0;
}

const DumpRegistration kRegistration("enclosure_fixtures", MakeEnclosureFixtures);

}  // namespace

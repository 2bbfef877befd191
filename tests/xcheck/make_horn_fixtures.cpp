// horn_fixtures <xcheck dir>: the horn's network cross-checks, each on a
// log grid 20..20000 Hz of 1000 points, generator val 1 and vIn 1, lossless
// horns with Co 340 m/s:
//   horn_tube:    a conical tube (S 0.01 m^2, 1 m) driven at its throat, its
//                 mouth loaded by a radiation element (ngspice twin horn_tube.cir);
//   horn_exp:     an exponential horn (S_T 5 cm^2, flare 2/m, 1.5 m) the same way;
//   horn_reverse: two designs, an expanding horn (S_T 10 cm^2, flare 2/m, 1 m)
//                 driven at its mouth with 0.5 rho c/S_T at its throat, and its
//                 narrowing twin driven at its throat with the same resistor
//                 at its mouth.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/components/passive_component.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "loudspeaker/enclosures/horn_component.h"

namespace {

namespace fs = std::filesystem;

constexpr FixtureGrid kGrid{20, 20000, 1000, true};

struct HornValues {
  double throat, mouth, flare, length;
  bool conical;
};

THornComponent* Horn(FixtureDrawing& d, const HornValues& v, std::initializer_list<int> nets) {
  auto* h = d.Acoustic<THornComponent>(CT_HORN, nets);
  auto& c = h->current();
  c.throatArea.val = v.throat;
  c.mouthArea.val = v.mouth;
  c.flare.val = v.flare;
  c.length.val = v.length;
  c.loss.val = 0;
  c.co.val = 340;
  c.isConical = v.conical;
  h->UpdateDependentParameters(-1);  // the flags only: the values fit already
  return h;
}

// The generator drives net 1; its load is the total impedance.
void Generator(FixtureDrawing& d) { d.Wired(CT_GENERATOR, {1}); }

bool RadiatingHorn(FixtureDrawing& d, const HornValues& v) {
  Generator(d);
  THornComponent* h = Horn(d, v, {1, 0, 2, 0});
  d.Radiation(2, h)->combineZ = false;
  return true;
}

// A resistor of r acoustic ohms from net to ground.
void Load(FixtureDrawing& d, double r, int net) {
  auto* part = d.Part<TPassiveComponent>(CT_RESISTOR, {net, 0});
  part->current().val = r;
}

int MakeHornFixtures(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "horn_fixtures <xcheck dir>")) return 2;
  const fs::path dir = fs::absolute(args[0]);
  FixtureSession session;
  const HornValues tube{0.01, 0.01, 0, 1.0, true};
  const HornValues exp{5e-4, 5e-4 * std::exp(6.0), 2, 1.5, false};
  bool ok = DrawFixture(session.context, dir, "horn_tube", kGrid, 1,
                        [&](FixtureDrawing& d) { return RadiatingHorn(d, tube); }) &&
            DrawFixture(session.context, dir, "horn_exp", kGrid, 1,
                        [&](FixtureDrawing& d) { return RadiatingHorn(d, exp); });
  // The pair: the same horn seen from either end.
  const double small = 1e-3, big = 1e-3 * std::exp(4.0);
  const double r = 0.5 * 1.18 * 340 / small;
  std::vector<std::unique_ptr<TGenFilter>> designs;
  for (const char* nick : {"expanding", "narrowing"}) {
    designs.push_back(NewFixtureDesign(session.context, nick, kGrid, 1));
    FixtureDrawing d(*designs.back());
    Generator(d);
    if (std::string(nick) == "expanding") {
      Horn(d, {small, big, 2, 1.0, false}, {2, 0, 1, 0});
    } else {
      Horn(d, {big, small, -2, 1.0, false}, {1, 0, 2, 0});
    }
    Load(d, r, 2);
    d.draw.Finish();
  }
  std::vector<TGenFilter*> raw;
  for (auto& d : designs) raw.push_back(d.get());
  ok = WriteFixture((dir / "horn_reverse.kav").string(), raw, session.context) && ok;
  return ok ? 0 : 1;
}

const DumpRegistration kRegistration("horn_fixtures", MakeHornFixtures);

}  // namespace

// measured_polar_fixture <xcheck dir>: measured_polar.kav with its data
// files (measured_polar_*.txt/.zma/.pxd) for the measured-data driver's
// polar cross-check. Three designs on a 500-point log grid 20..20000 Hz,
// far field, a generator of 2.83 V on one unit with flat 90 dB/V and 8 ohm
// files, polar slot 0 at 1000 Hz in the horizontal plane:
//   imported: off-axis text levels at 500 and 2000 Hz;
//   piston:   the piston model, radius 0.1 m, no phase lag;
//   praxis:   the 500 Hz horizontal levels as a Praxis polar file.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/settings/gen_settings.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "loudspeaker/drivers/driver_component.h"

namespace {

namespace fs = std::filesystem;

// Levels per angle 0, 30, 60, 90 as a Praxis file of one frequency.
std::string PraxisText() {
  std::string s = "Praxis polar data\nxcheck\nmeasured_polar\n1 frequencies\n";
  s += "****Measured Data****\nfrequency magnitude\n1000 1\n3\n";
  for (int k = 0; k < 32; ++k) s += "-\n";
  s += "4\n-\n-\n-\n0\n30\n60\n90\n";
  for (double db : {0.0, -3.0, -9.0, -20.0}) s += std::to_string(std::pow(10.0, db / 20)) + "\n";
  return s;
}

int MakeMeasuredPolarFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "measured_polar_fixture <xcheck dir>")) return 2;
  const fs::path dir = fs::absolute(args[0]);
  const bool written =
      WriteText(dir / "measured_polar_spl.txt", "10 90 0\n30000 90 0\n") &&
      WriteText(dir / "measured_polar_z.zma", "10 8 0\n30000 8 0\n") &&
      WriteText(dir / "measured_polar_offaxis.txt",
                "F: 500\nH: 30:-3 60:-9 90:-20\nV: 30:-1 60:-4 90:-10\n"
                "F: 2000\nH: 30:-6 60:-12 90:-24\nV: 30:-2 60:-8 90:-20\n") &&
      WriteText(dir / "measured_polar_offaxis.pxd", PraxisText());
  if (!written) {
    std::cerr << "cannot write the data files in " << dir.string() << '\n';
    return 1;
  }
  FixtureSession session;
  std::vector<std::unique_ptr<TGenFilter>> designs;
  for (const char* nick : {"imported", "piston", "praxis"}) {
    designs.push_back(NewFixtureDesign(session.context, nick, {20, 20000, 500, true}, 2.83));
    TGenFilter& design = *designs.back();
    design.projectDir = dir.string() + "/";
    design.Settings().infDist = true;
    FixtureDrawing drawing(design);
    drawing.Wired(CT_GENERATOR, {1});
    auto* driver = drawing.Wired<TDriverComponent>(CT_DRIVER, {1, 0});
    TSpeaker& u = *driver->current().units[0];
    u.splData->LoadFromFile((dir / "measured_polar_spl.txt").string());
    u.impData->LoadFromFile((dir / "measured_polar_z.zma").string());
    const std::string kind = nick;
    if (kind == "piston") {
      u.radius = 0.1;
      u.enPhaseLag = false;
    } else {
      u.offAxisModel = kind == "imported" ? kImportedText : kImportedPraxis;
      u.offAxis.fName = (dir / (kind == "imported" ? "measured_polar_offaxis.txt"
                                                   : "measured_polar_offaxis.pxd")).string();
    }
    drawing.draw.Finish();
    auto& polar = design.Settings().polarSettings;
    polar.enableF.fill(false);
    polar.enableF[0] = true;
    polar.freq[0] = 1000;
    polar.direction = 1;
  }
  std::vector<TGenFilter*> raw;
  for (auto& d : designs) raw.push_back(d.get());
  return WriteFixture((dir / "measured_polar.kav").string(), raw, session.context) ? 0 : 1;
}

const DumpRegistration kRegistration("measured_polar_fixture", MakeMeasuredPolarFixture);

}  // namespace

// emu_twoway_fixture <test data dir>: the two-way design the emulator's end
// to end check plays (tests/xcheck/emu_twoway.py), written as
// <test data dir>/emu_twoway.kav with its flat data files beside it. A
// generator drives an ideal LR2 crossover at 2 kHz: woofer L 1.2732 mH in
// series and C 4.974 uF across it, tweeter C 4.974 uF in series and
// L 1.2732 mH across it. Both drivers are measured-data units with flat
// 8 ohm and flat 90 dB files; each has an FIR filter of 8192 taps, the
// woofer's left signal on logical output 1, the tweeter's on 2. Grid
// 1 Hz - 50 kHz, 1000 log points.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/components/passive_component.h"
#include "core/support/dpozefilt.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "loudspeaker/drivers/driver_component.h"

namespace {

namespace fs = std::filesystem;

int MakeEmuTwowayFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "emu_twoway_fixture <test data dir>")) return 2;
  const fs::path dir = fs::absolute(args[0]);
  const fs::path spl = dir / "emu_twoway_spl.txt";
  const fs::path z = dir / "emu_twoway_z.zma";
  if (!WriteText(spl, "1 90 0\n60000 90 0\n") || !WriteText(z, "1 8 0\n60000 8 0\n")) {
    std::cerr << "cannot write the data files in " << dir.string() << '\n';
    return 1;
  }
  FixtureSession session;
  auto design = NewFixtureDesign(session.context, "Two-way", {1, 50000, 1000, true}, 2.83);
  design->projectDir = dir.string() + "/";
  FixtureDrawing drawing(*design);
  auto passive = [&drawing](int type, double value, int a, int b) {
    drawing.Wired<TPassiveComponent>(type, {a, b})->current().val = value;
  };
  auto driver = [&](const char* name, int net, int map) {
    auto* d = drawing.Wired<TDriverComponent>(CT_DRIVER, {net, 0});
    d->current().SetNickName(name);
    d->UpdateCurveNames();
    TSpeaker& u = *d->current().units[0];
    u.splData->LoadFromFile(spl.string());
    u.impData->LoadFromFile(z.string());
    TDPoZeFilt& f = *d->dFilt;
    f.filterType = 1;
    f.N_CIRC = 8192;
    f.mapL = map;
    f.mapR = 0;
  };
  drawing.Wired(CT_GENERATOR, {1});
  passive(CT_INDUCTOR, 1.2732e-3, 1, 2);
  passive(CT_CAPACITOR, 4.974e-6, 2, 0);
  driver("Woofer", 2, 1);
  passive(CT_CAPACITOR, 4.974e-6, 1, 3);
  passive(CT_INDUCTOR, 1.2732e-3, 3, 0);
  driver("Tweeter", 3, 2);
  drawing.draw.Finish();
  return WriteFixture((dir / "emu_twoway.kav").string(), {design.get()}, session.context) ? 0 : 1;
}

const DumpRegistration kRegistration("emu_twoway_fixture", MakeEmuTwowayFixture);

}  // namespace

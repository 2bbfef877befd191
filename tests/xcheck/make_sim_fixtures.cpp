// sim_fixtures <xcheck dir> <bench data dir>: draws the circuits of the
// ngspice cross-checks and of the simulation benchmark and writes them as
// project files. Run once when a circuit changes; the files are committed
// next to their hand-written ngspice decks (<name>.cir), which must be
// changed with them.
//
// Every fixture: the generator is the only part whose impedance counts
// (combineZ), tfNum = (0, output) and tfDen = (0, generator node), and its
// probes are listed in the order the deck writes them.
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/settings/gen_settings.h"
#include "core/components/passive_component.h"
#include "core/document/project_paths.h"
#include "core/components/trafo.h"
#include "dsp/gs_block.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "core/support/angles.h"

namespace {

// Circuits part by part as the decks list them; the generator keeps its
// impedance in the total.
class CircuitDrawing : public FixtureDrawing {
 public:
  using FixtureDrawing::FixtureDrawing;

  TComponentBase* Generator(int net) { return Wired(CT_GENERATOR, {net}); }
  TPassiveComponent* R(double ohm, int a, int b) { return Passive(CT_RESISTOR, ohm, a, b); }
  TPassiveComponent* L(double henry, double ri, int a, int b) {
    TPassiveComponent* l = Passive(CT_INDUCTOR, henry, a, b);
    l->current().ri = ri;
    return l;
  }
  TPassiveComponent* C(double farad, double esr, double loss, int a, int b) {
    TPassiveComponent* c = Passive(CT_CAPACITOR, farad, a, b);
    c->current().esr = esr;
    c->current().loss = loss;
    return c;
  }
  // Builds the network and sets the transfer function V(out)/V(in) and the
  // probes (single nodes, in deck order), all given as nets.
  void Finish(int inNet, int outNet, std::vector<int> probeNets) {
    draw.Finish();
    design_.tfNum = {0, NodeOfNet(outNet)};
    design_.tfDen = {0, NodeOfNet(inNet)};
    auto& probes = design_.Settings().voltageSettings;
    for (std::size_t k = 0; k < probeNets.size() && k < probes.size(); ++k) {
      probes[k].n1 = NodeOfNet(probeNets[k]);
      probes[k].n2 = 0;
      probes[k].show = true;
      probes[k].UpdateLabel();
    }
  }

 private:
  TPassiveComponent* Passive(int type, double value, int a, int b) {
    auto* part = Wired<TPassiveComponent>(type, {a, b});
    part->current().val = value;
    return part;
  }
  // The node the netlist gave a net: the node of a connector numbered so.
  int NodeOfNet(int net) const {
    for (TComponentBase* c : design_.components.list(CL_ALL)) {
      if (c->typeId == CT_CONNECTOR && c->num == net) return c->nodeOfPin[1];
    }
    return 0;
  }
};

// lc_butterworth: gen -> L 1.8006 mH (ri 0) -> out; C 14.067 uF and 8 ohm
// from out to ground. Linear grid.
void LcButterworth(CircuitDrawing& d) {
  d.Generator(1);
  d.L(1.8006e-3, 0, 1, 2);
  d.C(14.067e-6, 0, 0, 2, 0);
  d.R(8, 2, 0);
  d.Finish(1, 2, {2});
}

// lr2_twoway: woofer L 1.2732 mH (ri 0.35) in series, C 4.974 uF (esr 0.05,
// loss 1) and 8 ohm to ground; tweeter C 4.974 uF (esr 0.1, loss 0.5) in
// series, L 1.2732 mH (ri 0.2) and 8 ohm to ground.
void Lr2TwoWay(CircuitDrawing& d) {
  d.Generator(1);
  d.L(1.2732e-3, 0.35, 1, 2);
  d.C(4.974e-6, 0.05, 1, 2, 0);
  d.R(8, 2, 0);
  d.C(4.974e-6, 0.1, 0.5, 1, 3);
  d.L(1.2732e-3, 0.2, 3, 0);
  d.R(8, 3, 0);
  d.Finish(1, 3, {2, 3});
}

// trafo2: gen -> 1 ohm -> primary (pin 2 grounded); 1:2, secondary pin 4
// grounded, into 8 ohm parallel 10 uF.
void Trafo2(CircuitDrawing& d) {
  d.Generator(1);
  d.R(1, 1, 2);
  auto* t = d.Part<TTrafoComponent>(CT_TRAFO, {2, 0, 3, 0});
  t->values[0].N1 = 1;
  t->values[0].N2 = 2;
  d.R(8, 3, 0);
  d.C(10e-6, 0, 0, 3, 0);
  d.Finish(1, 3, {2, 3});
}

// trafo3: gen on the primary; N = 1 : 2 : 0.5; 8 ohm on 3-4, 4 ohm on 5-6
// (or 5-6 open).
void Trafo3(CircuitDrawing& d, bool loaded56) {
  d.Generator(1);
  auto* t = d.Part<TTrafo3Component>(CT_TRAFO3, {1, 0, 3, 0, 4, 0});
  t->values[0].N1 = 1;
  t->values[0].N2 = 2;
  t->values[0].N3 = 0.5;
  d.R(8, 3, 0);
  if (loaded56) d.R(4, 4, 0);
  d.Finish(1, 3, {3, 4});
}

// opamp_inverting: 1 kohm in; 10 kohm parallel 1.59155 nF feedback from
// the output to pin 2; pin 1 to ground through 1 kohm; 8 ohm load.
void OpAmpInverting(CircuitDrawing& d) {
  d.Generator(1);
  d.R(1e3, 1, 2);
  d.R(10e3, 2, 3);
  d.C(1.59155e-9, 0, 0, 2, 3);
  d.Part(CT_OPAMP, {4, 2, 3});
  d.R(1e3, 4, 0);
  d.R(8, 3, 0);
  // Pin 2 is held at exactly 0 V here: no probe on it.
  d.Finish(1, 3, {3});
}

// sallen_key: gen -> R1 10 kohm -> a -> R2 10 kohm -> pin 1; C1 22 nF from
// a to the output; C2 11 nF from pin 1 to ground; pins 2 and 3 joined (a
// follower); 8 ohm load.
void SallenKey(CircuitDrawing& d) {
  d.Generator(1);
  d.R(10e3, 1, 2);
  d.R(10e3, 2, 3);
  d.C(22e-9, 0, 0, 2, 4);
  d.C(11e-9, 0, 0, 3, 0);
  d.Part(CT_OPAMP, {3, 4, 4});
  d.R(8, 4, 0);
  d.Finish(1, 4, {2, 3});
}

// gain_block: gen -> 1 kohm -> a (159.155 nF to ground) -> gain Re 2 -> 8 ohm.
void GainBlock(CircuitDrawing& d) {
  d.Generator(1);
  d.R(1e3, 1, 2);
  d.C(159.155e-9, 0, 0, 2, 0);
  auto* g = d.Part<TGainComponent>(CT_GAIN, {2, 3});
  g->values[0].re.val = 2;
  g->values[0].im.val = 0;
  d.R(8, 3, 0);
  d.Finish(1, 3, {2});
}

// gs_lp2_rc: gen -> transfer-function block (LP, N 2, fc 1 kHz, Q 0.707,
// gain 2) -> tfo -> 1 kohm -> out (159.155 nF to ground).
void GsLp2Rc(CircuitDrawing& d) {
  d.Generator(1);
  auto* tf = d.Part<TGsComponent>(CT_GS, {1, 2});
  tf->data[0].gsType = 0;
  tf->data[0].gain.val = 2;
  tf->SelectKind();
  tf->lpHp.data[0].N = 2;
  tf->lpHp.data[0].fc[0].val = 1000;
  tf->lpHp.data[0].q[0].val = 0.707;
  d.R(1e3, 2, 3);
  d.C(159.155e-9, 0, 0, 3, 0);
  d.Finish(1, 3, {2});
}

// summer: inputs gen and b (gen -> 1 kohm -> b, 159.155 nF to ground);
// output into 8 ohm.
void Summer(CircuitDrawing& d) {
  d.Generator(1);
  d.R(1e3, 1, 2);
  d.C(159.155e-9, 0, 0, 2, 0);
  d.Part(CT_SUM2, {3, 1, 2});
  d.R(8, 3, 0);
  d.Finish(1, 3, {2});
}

// delay_1ms: gen -> delay 1 ms -> 8 ohm.
void Delay1ms(CircuitDrawing& d) {
  d.Generator(1);
  auto* delay = d.Part<TDelayComponent>(CT_DELAY, {1, 2});
  delay->values[0].delay = 1e-3;
  delay->values[0].fs = 1e3;
  delay->values[0].useGlobalFs = false;
  d.R(8, 2, 0);
  d.Finish(1, 2, {2});
}

// The three-way crossover of passive40 and vented_twoway, drawn section by
// section in the order of the decks. The woofer's filter (baffle-step
// shelf, second-order low-pass, Zobel, notch) ends on net 3.
void WooferFilter(CircuitDrawing& d) {
  d.R(10, 1, 20);
  d.L(3e-3, 0.5, 1, 20);
  d.L(2.2e-3, 0.3, 20, 2);
  d.C(33e-6, 0.05, 0.5, 2, 0);
  d.L(1.0e-3, 0.2, 2, 3);
  d.C(15e-6, 0.05, 0, 3, 0);
  d.R(6.8, 3, 4);
  d.C(12e-6, 0, 0, 4, 0);
  d.R(2.2, 3, 19);
  d.L(2e-3, 0.4, 19, 21);
  d.C(68e-6, 0.1, 0, 21, 0);
}

// Midrange: band-pass, L-pad, notch, Zobel and the driver as 5.6 ohm and
// 0.3 mH.
void Midrange(CircuitDrawing& d) {
  d.C(22e-6, 0.08, 0.3, 1, 6);
  d.L(1.5e-3, 0.25, 6, 0);
  d.C(10e-6, 0, 0, 6, 7);
  d.L(0.33e-3, 0.1, 7, 8);
  d.C(4.7e-6, 0, 0, 8, 0);
  d.R(3.3, 8, 9);
  d.R(10, 9, 0);
  d.R(4.7, 9, 10);
  d.L(0.5e-3, 0.05, 10, 11);
  d.C(22e-6, 0, 0, 11, 0);
  d.R(6.8, 9, 22);
  d.C(8e-6, 0.02, 0, 22, 0);
  d.R(5.6, 9, 12);
  d.L(0.3e-3, 0, 12, 0);
}

// The tweeter's filter (third-order high-pass with a parallel notch in
// series, L-pad, Zobel) ends on net 15.
void TweeterFilter(CircuitDrawing& d) {
  d.C(6.8e-6, 0.1, 0.5, 1, 13);
  d.L(0.47e-3, 0.15, 13, 0);
  d.C(8.2e-6, 0.1, 0.2, 13, 14);
  d.L(0.1e-3, 0.05, 14, 23);
  d.C(47e-6, 0, 0, 14, 23);
  d.R(5, 14, 23);
  d.L(0.22e-3, 0.1, 23, 0);
  d.R(2.2, 23, 15);
  d.R(8.2, 15, 0);
  d.R(8, 15, 16);
  d.C(3.3e-6, 0, 0, 16, 0);
}

// passive40: a three-way passive crossover of 40 parts, the woofer as 6.2
// ohm and 0.8 mH, the tweeter as 5.8 ohm and 0.05 mH. The deck
// passive40.cir lists the same parts in the same order.
void Passive40(CircuitDrawing& d) {
  d.Generator(1);
  WooferFilter(d);
  d.R(6.2, 3, 5);
  d.L(0.8e-3, 0, 5, 0);
  Midrange(d);
  TweeterFilter(d);
  d.R(5.8, 15, 17);
  d.L(0.05e-3, 0, 17, 0);
  d.Finish(1, 15, {3, 9, 15});
}

// passive_plain: a three-way passive crossover of 48 single elements, each
// exactly one resistor, coil or capacitor, so that the deck
// passive_plain.cir lists the same parts on the same 30 nodes with constant
// values. Every coil's winding resistance is a resistor of its own in
// series with it; the coil's ri stays 0 (the program's 1e-6 ohm floor),
// which the deck adds to that resistor.
void PassivePlain(CircuitDrawing& d) {
  d.Generator(1);
  // Woofer: baffle-step shelf, second-order low-pass, Zobel, notch, and the
  // driver as 6.2 ohm and 0.8 mH.
  d.R(10, 1, 20);
  d.L(3e-3, 0, 1, 26);
  d.R(0.5, 26, 20);
  d.L(2.2e-3, 0, 20, 21);
  d.R(0.3, 21, 2);
  d.C(33e-6, 0, 0, 2, 0);
  d.L(1.0e-3, 0, 2, 22);
  d.R(0.2, 22, 3);
  d.C(15e-6, 0, 0, 3, 0);
  d.R(6.8, 3, 4);
  d.C(12e-6, 0, 0, 4, 0);
  d.R(2.2, 3, 19);
  d.L(2e-3, 0, 19, 23);
  d.C(68e-6, 0, 0, 23, 0);
  d.R(6.2, 3, 5);
  d.L(0.8e-3, 0, 5, 0);
  // Midrange: band-pass, L-pad, notch, Zobel and the driver as 5.6 ohm and
  // 0.3 mH.
  d.C(22e-6, 0, 0, 1, 6);
  d.L(1.5e-3, 0, 6, 27);
  d.R(0.25, 27, 0);
  d.C(10e-6, 0, 0, 6, 7);
  d.L(0.33e-3, 0, 7, 28);
  d.R(0.1, 28, 8);
  d.C(4.7e-6, 0, 0, 8, 0);
  d.R(3.3, 8, 9);
  d.R(10, 9, 0);
  d.R(4.7, 9, 10);
  d.L(0.5e-3, 0, 10, 11);
  d.C(22e-6, 0, 0, 11, 0);
  d.R(6.8, 9, 24);
  d.C(8e-6, 0, 0, 24, 0);
  d.R(5.6, 9, 12);
  d.L(0.3e-3, 0, 12, 0);
  // Tweeter: third-order high-pass with a parallel notch in series, L-pad,
  // Zobel and the driver as 5.8 ohm and 0.05 mH.
  d.C(6.8e-6, 0, 0, 1, 13);
  d.L(0.47e-3, 0, 13, 29);
  d.R(0.15, 29, 0);
  d.C(8.2e-6, 0, 0, 13, 14);
  d.L(0.1e-3, 0, 14, 30);
  d.R(0.05, 30, 25);
  d.C(47e-6, 0, 0, 14, 25);
  d.R(5, 14, 25);
  d.L(0.22e-3, 0, 25, 31);
  d.R(0.1, 31, 0);
  d.R(2.2, 25, 15);
  d.R(8.2, 15, 0);
  d.R(8, 15, 16);
  d.C(3.3e-6, 0, 0, 16, 0);
  d.R(5.8, 15, 17);
  d.L(0.05e-3, 0, 17, 0);
  d.Finish(1, 15, {3, 9, 15});
}

// A T/S driver, coil on (coil, ground), front on pin 4 and rear on pin 6
// (pins 3 and 5 grounded), whose unit is written as <name>.unt beside the
// project file.
TTSDriverComponent* Driver(CircuitDrawing& d, int coil, int front, int rear, const char* name,
                           const UnitValues& v, const std::vector<std::string>& bl = {},
                           const std::vector<std::string>& cms = {}) {
  auto* driver = d.Acoustic<TTSDriverComponent>(CT_TSDRIVER, {coil, 0, 0, front, 0, rear});
  TTSSpeaker& u = driver->unit();
  u.manufacturer = "Quenor bench";
  u.model = name;
  SetUnitValues(u, v);
  if (!bl.empty()) {
    u.nonLin->enable = true;
    u.nonLin->ImportBl(bl);
    u.nonLin->ImportCms(cms);
  }
  u.SaveToFile(d.design().projectDir + name + ".unt");
  driver->SetNickName(name);
  return driver;
}

// The passive40 crossover with its woofer and tweeter stand-ins (R and L
// to ground) replaced by T/S drivers: the woofer in a vented box, the
// tweeter in a closed one; the midrange keeps its stand-in. With
// `sweep`, the woofer's unit has Bl and Cms tables, its port compresses,
// and a passive radiator with a stiffening suspension shares its box; the
// design then sweeps the level (nonLinMod 2) at 20 V.
void VentedTwoWay(CircuitDrawing& d, bool sweep) {
  d.Generator(1);
  WooferFilter(d);
  // Woofer: front on net 30, box on net 31, port mouth on net 32.
  const UnitValues wooferUnit{6.2, 0.8e-3, 9.0, 0.025, 1.2, 0.8e-3, 0.022};
  auto* woofer =
      sweep ? Driver(d, 3, 30, 31, "vented_woofer_bl", wooferUnit,
                     {"-10 6.3", "-5 8.1", "0 9", "5 8.1", "10 6.3"},
                     {"-10 0.45", "-5 0.7", "0 0.8", "5 0.7", "10 0.45"})
            : Driver(d, 3, 30, 31, "vented_woofer", wooferUnit);
  d.Radiation(30, woofer);
  auto* box = d.Acoustic<TBoxComponent>(CT_BOX, {31, 0});
  box->current().V.val = 0.04;
  auto* port = d.Acoustic<TPortComponent>(CT_PORT, {31, 32});
  port->refNum = box->num;
  auto& p = port->current();
  p.radius.val = 0.035;
  p.area.val = kPiRounded * 0.035 * 0.035;
  p.Fb.val = 36;
  p.enableNonLin = sweep;
  port->TuneLength();
  port->UpdateTuning();
  d.Radiation(32, port);
  if (sweep) {
    // The passive radiator on net 33.
    auto* abr = d.Acoustic<TABRComponent>(CT_ABR, {31, 33});
    abr->refNum = box->num;
    auto& r = abr->current();
    r.Sd.val = 0.0314;
    r.Mmp.val = 0.06;
    r.Cmp.val = 0.8e-3;
    r.Rmp.val = 1;
    r.xmax = 20;
    r.enableNonLin = true;
    abr->ResolveReferences(false);
    abr->UpdateDependentParameters(-1);
    d.Radiation(33, abr);
  }
  Midrange(d);
  // Tweeter: front on net 34, closed box on net 35.
  TweeterFilter(d);
  auto* tweeter = Driver(d, 15, 34, 35, "closed_tweeter",
                         {5.8, 0.05e-3, 3.5, 0.0004, 0.9, 0.15e-3, 0.0008});
  d.Radiation(34, tweeter);
  auto* closed = d.Acoustic<TBoxComponent>(CT_BOX, {35, 0});
  closed->current().V.val = 0.0003;
  if (sweep) {
    d.design().Settings().nonLinMod = 2;
    d.design().Settings().activeRange->vIn = 20;
  }
  d.Finish(1, 15, {3, 9, 15});
}

struct Fixture {
  const char* name;
  bool logGrid;
  std::vector<std::pair<const char*, std::function<void(CircuitDrawing&)>>> designs;
};

std::vector<Fixture> Fixtures() {
  return {
      {"lc_butterworth", false, {{"lc_butterworth", LcButterworth}}},
      {"lr2_twoway", true, {{"lr2_twoway", Lr2TwoWay}}},
      {"trafo2", true, {{"trafo2", Trafo2}}},
      {"trafo3", true,
       {{"trafo3", [](CircuitDrawing& d) { Trafo3(d, true); }},
        {"trafo3 open", [](CircuitDrawing& d) { Trafo3(d, false); }}}},
      {"opamp_inverting", true, {{"opamp_inverting", OpAmpInverting}}},
      {"sallen_key", true, {{"sallen_key", SallenKey}}},
      {"gain_block", true, {{"gain_block", GainBlock}}},
      {"summer", true, {{"summer", Summer}}},
      {"gs_lp2_rc", true, {{"gs_lp2_rc", GsLp2Rc}}},
      {"delay_1ms", true, {{"delay_1ms", Delay1ms}}},
      {"passive40", true, {{"passive40", Passive40}}},
      {"passive_plain", true, {{"passive_plain", PassivePlain}}},
      {"vented_twoway", true,
       {{"vented_twoway", [](CircuitDrawing& d) { VentedTwoWay(d, false); }},
        {"vented_twoway sweep", [](CircuitDrawing& d) { VentedTwoWay(d, true); }}}},
  };
}

bool DrawAndWrite(const Fixture& fixture, const std::string& path, AppContext& context) {
  std::vector<std::unique_ptr<TGenFilter>> designs;
  std::vector<TGenFilter*> raw;
  for (const auto& [nick, draw] : fixture.designs) {
    designs.push_back(NewFixtureDesign(context, nick, {20, 20000, 1000, fixture.logGrid}, 1));
    TGenFilter& design = *designs.back();
    design.projectDir = DirectoryOfPath(path);
    CircuitDrawing drawing(design);
    draw(drawing);
    raw.push_back(&design);
  }
  return WriteFixture(path, raw, context);
}

int MakeSimFixtures(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 2, "sim_fixtures <xcheck dir> <bench data dir>")) return 2;
  FixtureSession session;
  for (const Fixture& fixture : Fixtures()) {
    const std::string name = std::string(fixture.name) + ".kav";
    // The benchmark's own designs go to the benchmark data alone.
    std::vector<std::string> dirs;
    const bool benchOnly = name == "vented_twoway.kav" || name == "passive_plain.kav";
    if (!benchOnly) dirs.push_back(args[0]);
    if (benchOnly || name == "passive40.kav") dirs.push_back(args[1]);
    for (const std::string& dir : dirs) {
      const std::string path = (std::filesystem::path(dir) / name).string();
      if (!DrawAndWrite(fixture, path, session.context)) return 1;
    }
  }
  return 0;
}

const DumpRegistration kRegistration("sim_fixtures", MakeSimFixtures);

// gs_demo_fixture <dsp data dir>: the transfer-function block's demo,
// gs_demo.kav, drawn as a user would draw it: the generator feeds a
// fourth-order Linkwitz-Riley low-pass and high-pass at 2 kHz ("LR4 LP",
// "LR4 HP"), a summer adds their outputs into 8 ohm; their sum is an
// allpass. The parts are joined by wires.
class DemoDrawing {
 public:
  explicit DemoDrawing(TGenFilter& design) : design_(design) {}
  template <class T = TComponentBase>
  T* Put(int type, GridPoint at, int rot = -1) {
    TComponentBase* c = CreateComponent(type, &design_);
    c->pt[0] = at;
    if (rot >= 0) c->rot = rot;
    c->UpdateGeometry();
    design_.components.Append(c);
    return static_cast<T*>(c);
  }
  // A wire from a to b, straight or with one corner.
  void Wire(GridPoint a, GridPoint b) {
    auto* w = Put(CT_WIRE, a.y == b.y ? GridPoint{(a.x + b.x) / 2, a.y} : GridPoint{b.x, a.y}, 0);
    w->pt[1] = {a.x - w->pt[0].x, 0};
    w->pt[2] = {b.x - w->pt[0].x, b.y - w->pt[0].y};
    w->UpdateGeometry();
  }

 private:
  TGenFilter& design_;
};

// The demo chain: generator -> two transfer-function blocks (kinds 0 and 1)
// -> two-input summer -> 8 ohm, tf = V(sum)/V(generator), 1000 log points
// 20 Hz - 20 kHz. With lr4 the blocks are Linkwitz-Riley 4 at 2 kHz ("LR4
// LP", "LR4 HP"); without, new blocks named "LP" and "HP", for the
// wizard's end-to-end test.
int WriteDemoChain(const std::string& dir, const std::string& name, bool lr4) {
  FixtureSession session;
  auto design = NewFixtureDesign(session.context, name, {20, 20000, 1000, true}, 1);
  DemoDrawing d(*design);
  TComponentBase* gen = d.Put(CT_GENERATOR, {20, 60});
  std::vector<TGsComponent*> filters;
  for (int kind : {0, 1}) {
    auto* tf = d.Put<TGsComponent>(CT_GS, {70, kind == 0 ? 30 : 80});
    tf->SetNickName(lr4 ? (kind == 0 ? "LR4 LP" : "LR4 HP") : (kind == 0 ? "LP" : "HP"));
    tf->data[0].gsType = kind;
    tf->SelectKind();
    auto& r = tf->lpHp.data[0];
    if (lr4) {
      r.N = 4;
      for (std::size_t k : {0u, 1u}) {
        r.fc[k].val = 2000;
        r.q[k].val = 7.071067812e-01;
      }
    }
    filters.push_back(tf);
  }
  TComponentBase* sum = d.Put(CT_SUM2, {120, 55});
  TComponentBase* load = d.Put(CT_RESISTOR, {160, 66}, 1);
  static_cast<TPassiveComponent*>(load)->current().val = 8;
  d.Put(CT_GND, {160, 74});  // its pin meets the load's lower pin
  const GridPoint g = gen->GetPinPos(1);
  for (TGsComponent* tf : filters) d.Wire(g, tf->GetPinPos(1));
  d.Wire(filters[0]->GetPinPos(2), sum->GetPinPos(2));
  d.Wire(filters[1]->GetPinPos(2), sum->GetPinPos(3));
  d.Wire(sum->GetPinPos(1), load->GetPinPos(1));
  design->components.Rebuild();
  design->RebuildNetwork();
  design->tfNum = {0, sum->nodeOfPin[1]};
  design->tfDen = {0, gen->nodeOfPin[1]};
  design->projectDir = dir;
  const std::string path = (std::filesystem::path(dir) / (name + ".kav")).string();
  return WriteFixture(path, {design.get()}, session.context) ? 0 : 1;
}

int MakeGsDemoFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "gs_demo_fixture <dsp data dir>")) return 2;
  return WriteDemoChain(args[0], "gs_demo", true);
}

int MakeWizardDemoFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "wizard_demo_fixture <dsp data dir>")) return 2;
  return WriteDemoChain(args[0], "wizard_demo", false);
}

const DumpRegistration kWizardDemoRegistration("wizard_demo_fixture", MakeWizardDemoFixture);

// gs_dialog_fixture <dsp data dir>: gs_dialog.kav, one transfer-function
// block of every kind (0..12, "TF k" in kind order) with values other than
// a new block's, in a chain from the generator through every block into
// 8 ohm; the dialog tests open each one. Blocks sit pin to pin, seven in
// the first row and six in the second.
void SetOtherThanNew(TGsComponent& tf, int kind) {
  switch (kind) {
    case 0: {
      auto& r = tf.lpHp.data[0];
      r.N = 4;
      for (std::size_t k : {0u, 1u}) {
        r.fc[k].val = 2000;
        r.q[k].val = 7.071067812e-01;
      }
      break;
    }
    case 1:
      tf.lpHp.data[0].N = 2;
      tf.lpHp.data[0].fc[0].val = 500;
      break;
    case 2:
      tf.peakNotch.data[0].fo.val = 3000;
      tf.peakNotch.data[0].Q.val = 2;
      tf.peakNotch.data[0].K.val = 2;
      break;
    case 3:
    case 4:
      tf.boost.data[0].f.val = kind == 3 ? 5000 : 100;
      tf.boost.data[0].K.val = 2;
      break;
    case 5:
      tf.hpLpEq.data[0].fo.val = 40;
      tf.hpLpEq.data[0].Qo.val = 0.5;
      tf.hpLpEq.data[0].fp.val = 20;
      tf.hpLpEq.data[0].Qp.val = 0.7;
      break;
    case 6:
      tf.allpass1.data[0].f.val = 700;
      break;
    case 7:
      tf.baMatlab.data[0].bCoeffsS = "1";
      tf.baMatlab.data[0].aCoeffsS = "1 1";
      tf.baMatlab.data[0]._fo = 6283.185307;
      break;
    case 8:
      tf.baMatlab.data[0].bCoeffsS = "0.5 0.5";
      tf.baMatlab.data[0].aCoeffsS = "1 0";
      tf.baMatlab.data[0].useGlobalFs = true;
      break;
    case 9:
      tf.tFuncImported.data[0].offset = 3;  // no file chosen: "*.txt"
      break;
    case 10:
      tf.poleZeroD.data[0]._fs = 48000;
      break;
    case 11:
      tf.biQuadD.data[0].Nf = 2;
      tf.biQuadD.data[0].fo.val = 2000;
      tf.biQuadD.data[0].nBits = 8;  // not a listed word length
      break;
    case 12:
      tf.fir.N = 101;
      tf.fir.firWinType = 2;
      tf.fir.fcLp = 2000;
      break;
  }
  tf.data[0].gain.val = 2;
}

int MakeGsDialogFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "gs_dialog_fixture <dsp data dir>")) return 2;
  FixtureSession session;
  auto design = NewFixtureDesign(session.context, "gs_dialog", {20, 20000, 200, true}, 1);
  DemoDrawing d(*design);
  TComponentBase* gen = d.Put(CT_GENERATOR, {8, 44}, 1);  // its pin at (8, 40)
  GridPoint last{};
  for (int kind = 0; kind < TGsComponent::kKinds; ++kind) {
    const int row = kind < 7 ? 0 : 1, column = kind < 7 ? kind : kind - 7;
    auto* tf = d.Put<TGsComponent>(CT_GS, {18 + 20 * column, 40 + 40 * row});
    tf->SetNickName("TF " + std::to_string(kind));
    tf->data[0].gsType = kind;
    tf->SelectKind();
    SetOtherThanNew(*tf, kind);
    if (kind == 7) {  // the first row's end down to the second row's start
      d.Wire(last, {last.x, 60});
      d.Wire({last.x, 60}, {8, 60});
      d.Wire({8, 60}, tf->GetPinPos(1));
    }
    last = tf->GetPinPos(2);
  }
  TComponentBase* load = d.Put(CT_RESISTOR, {last.x, last.y + 4}, 1);
  static_cast<TPassiveComponent*>(load)->current().val = 8;
  d.Put(CT_GND, {last.x, last.y + 12});  // its pin meets the load's lower pin
  design->components.Rebuild();
  design->RebuildNetwork();
  design->tfNum = {0, load->nodeOfPin[1]};
  design->tfDen = {0, gen->nodeOfPin[1]};
  design->projectDir = args[0];
  const std::string path = (std::filesystem::path(args[0]) / "gs_dialog.kav").string();
  return WriteFixture(path, {design.get()}, session.context) ? 0 : 1;
}

const DumpRegistration kGsDialogRegistration("gs_dialog_fixture", MakeGsDialogFixture);
const DumpRegistration kDemoRegistration("gs_demo_fixture", MakeGsDemoFixture);

}  // namespace

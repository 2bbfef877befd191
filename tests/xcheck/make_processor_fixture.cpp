// processor_fixture <file.kav>: one design with the five processor blocks in
// a chain, generator -> DCX2496 -> DriveRack XO -> DriveRack EQ -> XTA ->
// Naim biquad -> 8 ohm, tf = V(out)/V(generator), on a 200-point log grid
// from 20 Hz to 20 kHz. Run once when the chain changes; the file is
// committed as tests/data/dsp/processor_chain.kav and processor_simdump.py
// holds the same settings. The DriveRack values sit on the device grid, so
// that reading the file (which snaps them) keeps them.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/components/passive_component.h"
#include "core/settings/gen_settings.h"
#include "dsp/dcx2496.h"
#include "dsp/drive_rack_blocks.h"
#include "dsp/naim_biquad.h"
#include "dsp/xta.h"
#include "dump_registry.h"
#include "fixture_builder.h"

namespace {

// The chain of both the simulation and the file fixture: generator ->
// DCX2496 -> DriveRack XO -> DriveRack EQ -> XTA -> Naim biquad -> resistor.
struct ProcessorChain {
  TComponentBase* generator;
  TBehringerDCX2496Component* dcx;
  TDriveRackXOComponent* xo;
  TDriveRackEQComponent* eq;
  TXTAXOComponent* xta;
  TNaimDSPBiQuadComponent* naim;
};

ProcessorChain DrawProcessorChain(FixtureDrawing& d) {
  ProcessorChain chain{};
  chain.generator = d.Wired(CT_GENERATOR, {1});
  chain.dcx = d.Wired<TBehringerDCX2496Component>(CT_DCX2496, {1, 2});
  chain.xo = d.Wired<TDriveRackXOComponent>(CT_DRIVERACK_XO, {2, 3});
  chain.eq = d.Wired<TDriveRackEQComponent>(CT_DRIVERACK_EQ, {3, 4});
  chain.xta = d.Wired<TXTAXOComponent>(CT_XTA_XO, {4, 5});
  chain.naim = d.Wired<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD, {5, 6});
  d.Part(CT_RESISTOR, {6, 0});
  return chain;
}

void SetDcx(TBehringerDCX2496Component& b) {
  b.data[0] = {false, false, -2.0, 0.0003};
  b.lpFilter.data[0] = {7, 3000};   // Bes 24
  b.hpFilter.data[0] = {10, 45};    // L-R 48
  b.bands[2].data[0] = {0, 1, 120, 4, 1, true};
  b.bands[6].data[0] = {1, 0, 2500, -3.5, 2.2, true};
}

void SetDriveRack(TDriveRackXOComponent& xo, TDriveRackEQComponent& eq) {
  xo.data[0].driveRackModel = 5;
  xo.data[0].gain_ = 1.0;
  xo.lpFilter.data[0].xoType = 3;  // BS 18
  xo.lpFilter.data[0].freq.val = 4000;
  xo.hpFilter.data[0].xoType = 10;  // L-R 24
  xo.hpFilter.data[0].freq.val = 125;
  xo.ApplyModel();
  eq.data[0].driveRackModel = 5;
  eq.data[0].eqMode260 = 1;  // PEQ4 a high shelf
  eq.data[0].gain_ = -1.5;
  eq.ApplyModel();
  eq.peq[0].data[0].freq.val = 1000;
  eq.peq[0].data[0].Q.val = 1.068;
  eq.peq[0].data[0].gain.val = 3.5;
  eq.peq[3].data[0].freq.val = 8000;
  eq.peq[3].data[0].eqSlope = 3;
  eq.peq[3].data[0].gain.val = -2.5;
}

void SetXta(TXTAXOComponent& b) {
  b.data[0] = {false, true, 0.5, 0};
  b.lpFilter.data[0] = {6, 12000};  // 24dB Butterworth
  b.bands[0].data[0] = {2, 0, 6000, 2.0, 1, true};
}

void SetNaim(TNaimDSPBiQuadComponent& b) {
  b.biQuadType = TNaimDSPBiQuadComponent::kPeq;
  b.fo.val = 700;
  b.Q.val = 1.5;
  b.K.val = 0.5;
  b.gain.val = 1.2;
  b.SelectParams();
}

int MakeProcessorFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "processor_fixture <file.kav>")) return 2;
  FixtureSession session;
  auto design = NewFixtureDesign(session.context, "processor chain", {20, 20000, 200, true}, 1);
  FixtureDrawing d(*design);
  const ProcessorChain chain = DrawProcessorChain(d);
  SetDcx(*chain.dcx);
  SetDriveRack(*chain.xo, *chain.eq);
  SetXta(*chain.xta);
  SetNaim(*chain.naim);
  d.draw.Finish();
  design->tfNum = {0, chain.naim->nodeOfPin[2]};
  design->tfDen = {0, chain.generator->nodeOfPin[1]};
  return WriteFixture(args[0], {design.get()}, session.context) ? 0 : 1;
}

const DumpRegistration kRegistration("processor_fixture", MakeProcessorFixture);

// dcx_2way_fixture <xcheck dir> <bench data dir>: a two-way active
// crossover as a new user draws it. A 1 V generator feeds two DCX2496
// channels, LP and HP "L-R 24" at 1980 Hz (gain 0, no EQ); a two-input
// summer adds their outputs into 8 ohm; tf = V(sum)/V(generator), with
// probes on both channel outputs; linear grid 20-20000 Hz, 1000 points.
// Written as dcx_2way.kav into both folders (the end-to-end check and the
// simulation benchmark).
constexpr int kLr24 = 8;

int MakeDcx2WayFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 2, "dcx_2way_fixture <xcheck dir> <bench data dir>")) return 2;
  FixtureSession session;
  for (const std::string& dir : args) {
    auto design = NewFixtureDesign(session.context, "dcx_2way", {20, 20000, 1000, false}, 1);
    FixtureDrawing d(*design);
    // The channels' frames are wider than the drawing's cells: each part
    // sits where it is put, clear of the others.
    auto put = [&d]<class T = TComponentBase>(int type, GridPoint at, std::initializer_list<int> nets,
                                            T* = nullptr) {
      T* part = d.draw.Add<T>(type);
      part->pt[0] = at;
      part->UpdateGeometry();
      d.draw.Join(part, nets);
      return part;
    };
    TComponentBase* generator = put(CT_GENERATOR, {20, 150}, {1});
    auto* low = put(CT_DCX2496, {80, 150}, {1, 2}, static_cast<TBehringerDCX2496Component*>(nullptr));
    auto* high = put(CT_DCX2496, {190, 150}, {1, 3}, static_cast<TBehringerDCX2496Component*>(nullptr));
    TComponentBase* sum = put(CT_SUM2, {170, 60}, {4, 2, 3});
    auto* load = put(CT_RESISTOR, {230, 60}, {4, 0}, static_cast<TPassiveComponent*>(nullptr));
    load->current().val = 8;
    sum->combineZ = false;
    load->combineZ = false;
    low->lpFilter.data[0] = {kLr24, 1980};
    high->hpFilter.data[0] = {kLr24, 1980};
    d.draw.Finish();
    design->tfNum = {0, sum->nodeOfPin[1]};
    design->tfDen = {0, generator->nodeOfPin[1]};
    auto& probes = design->Settings().voltageSettings;
    int k = 0;
    for (auto* channel : {low, high}) {
      probes[k].n1 = channel->nodeOfPin[2];
      probes[k].n2 = 0;
      probes[k].show = true;
      probes[k].UpdateLabel();
      ++k;
    }
    const std::string path = (std::filesystem::path(dir) / "dcx_2way.kav").string();
    if (!WriteFixture(path, {design.get()}, session.context)) return 1;
  }
  return 0;
}

const DumpRegistration kDcx2WayRegistration("dcx_2way_fixture", MakeDcx2WayFixture);

// processor_dialogs_fixture <file.kav>: the processor dialogs' refresh
// fixture, a chain generator -> DriveRack XO (model 0, HP "BW 24" at 200 Hz,
// LP "L-R 24" at 2000 Hz) -> DriveRack EQ (model 3, low band a shelf) ->
// DCX2496 (values off its table: HP 2765 Hz, EQ3 on with Q 0.7 and
// -3.04 dB) -> XTA (values an optimizer may leave: HP 2531.2 Hz, EQ2 on at
// 95 Hz, Q 3.33, -3.14 dB) -> Naim "Parametric EQ" at 48 kHz -> 8 ohm.
// Committed as tests/data/dsp/processor_dialogs.kav.
int MakeProcessorDialogsFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "processor_dialogs_fixture <file.kav>")) return 2;
  FixtureSession session;
  auto design = NewFixtureDesign(session.context, "processor dialogs", {20, 20000, 200, true}, 1);
  FixtureDrawing d(*design);
  TComponentBase* generator = d.Wired(CT_GENERATOR, {1});
  auto* xo = d.Wired<TDriveRackXOComponent>(CT_DRIVERACK_XO, {1, 2});
  auto* eq = d.Wired<TDriveRackEQComponent>(CT_DRIVERACK_EQ, {2, 3});
  auto* dcx = d.Wired<TBehringerDCX2496Component>(CT_DCX2496, {3, 4});
  auto* xta = d.Wired<TXTAXOComponent>(CT_XTA_XO, {4, 5});
  auto* naim = d.Wired<TNaimDSPBiQuadComponent>(CT_NAIM_BIQUAD, {5, 6});
  d.Part(CT_RESISTOR, {6, 0});
  xo->hpFilter.data[0].xoType = 8;  // BW 24
  xo->hpFilter.data[0].freq.val = 200;
  xo->lpFilter.data[0].xoType = 10;  // L-R 24
  xo->lpFilter.data[0].freq.val = 2000;
  xo->ApplyModel();
  eq->data[0].driveRackModel = 3;
  eq->data[0].eqMode240Lo = 1;
  eq->ApplyModel();
  dcx->hpFilter.data[0].freq_ = 2765;
  dcx->bands[2].data[0].on_ = true;
  dcx->bands[2].data[0].Q_ = 0.7;
  dcx->bands[2].data[0].gain_ = -3.04;
  xta->hpFilter.data[0].freq_ = 2531.2;
  xta->bands[1].data[0].on_ = true;
  xta->bands[1].data[0].freq_ = 95;
  xta->bands[1].data[0].Q_ = 3.33;
  xta->bands[1].data[0].gain_ = -3.14;
  naim->biQuadType = TNaimDSPBiQuadComponent::kPeq;
  naim->sampleRate = 48000;
  naim->SelectParams();
  d.draw.Finish();
  design->tfNum = {0, naim->nodeOfPin[2]};
  design->tfDen = {0, generator->nodeOfPin[1]};
  return WriteFixture(args[0], {design.get()}, session.context) ? 0 : 1;
}

const DumpRegistration kDialogsRegistration("processor_dialogs_fixture", MakeProcessorDialogsFixture);

// processor_files_fixture <dir>: the project files of the processor file
// tests, written into <dir> (tests/data/dsp):
// - processors_roundtrip.kav: one block of each processor type with a value
//   other than the default in every key (opt flags, bypass, invert, mixed
//   band types, a Naim block at 96000 Hz that takes the global rate);
// - processors_old.kav: the same file as an older program wrote it, without
//   the DriveRack "bypass" and the Naim "sampleRate"/"useGlobalFs" lines;
// - processors_hostile.kav: one design per block holding values out of
//   range, a design with a DCX2496 band on at Q 0, and a last design whose
//   file ends inside an EQ block.
// processors_old.expected.kav is what the program writes back from the old
// file (quenor-simdump processors_old.kav --save ...), checked by hand.
void SetEveryDriveRackKey(TDriveRackXOComponent& xo, TDriveRackEQComponent& eq) {
  xo.data[0] = {};
  xo.data[0].bypass = true;
  xo.data[0].invert = true;
  xo.data[0].gain_ = -4.5;
  xo.data[0].delay_ = 0.00125;
  xo.data[0].driveRackModel = 2;
  xo.optGain = true;
  xo.optDelay = true;
  xo.lpFilter.data[0].xoType = 8;  // BW 24
  xo.lpFilter.data[0].freq.val = 2500;
  xo.lpFilter.data[0].freq.opt = true;
  xo.hpFilter.data[0].xoType = 2;  // BS 12
  xo.hpFilter.data[0].freq.val = 80;
  xo.ApplyModel();
  eq.data[0].bypass = true;
  eq.data[0].invert = true;
  eq.data[0].gain_ = 2.5;
  eq.data[0].delay_ = 0.0005;
  eq.data[0].driveRackModel = 1;
  eq.data[0].eqMode480 = 2;
  eq.data[0].eqMode240Lo = 1;
  eq.data[0].eqMode240Hi = 1;
  eq.data[0].eqMode260 = 3;
  eq.data[0].eqPrePost = 1;
  eq.data[0].eqType = 1;
  eq.optGain = true;
  eq.ApplyModel();
  for (std::size_t k = 0; k < eq.peq.size(); ++k) {
    TDriveRack::TCData& band = eq.peq[k].data[0];
    band.freq.val = 60.0 * (k + 1) * (k + 1);
    band.gain.val = (k % 2 ? -1.0 : 1.0) * (1.5 + 0.5 * static_cast<double>(k));
    band.Q.val = 0.5 + static_cast<double>(k) * 0.7;
    band.eqSlope = static_cast<unsigned char>(k % 5);
    band.freq.opt = k == 1;
    band.Q.opt = k == 2;
    band.gain.opt = k == 3;
  }
  for (std::size_t k = 0; k < eq.geq.size(); ++k) eq.geq[k].data[0].gain.val = static_cast<double>(k % 7) - 3;
  eq.SnapToGrid();
}

void SetEveryDcxKey(TBehringerDCX2496Component& b) {
  b.data[0] = {true, true, -3.0, 0.0005};
  b.optGain = true;
  b.optDelay = true;
  b.lpFilter.data[0] = {5, 2030};  // But 18
  b.lpFilter.optFreq = true;
  b.hpFilter.data[0] = {8, 80};    // L-R 24
  for (std::size_t k = 0; k < b.bands.size(); ++k) {
    auto& band = b.bands[k];
    band.data[0] = {static_cast<unsigned char>(k % 3), static_cast<unsigned char>(k % 2), 100.0 * static_cast<double>(k + 1),
                    static_cast<double>(k) - 4, 0.7 + 0.3 * static_cast<double>(k), k != 4};
    band.optFreq = k == 0;
    band.optQ = k == 1;
    band.optGain = k == 2;
  }
}

void SetEveryXtaKey(TXTAXOComponent& b) {
  b.data[0] = {true, true, 4.5, 0.0025};
  b.optGain = true;
  b.optDelay = true;
  b.lpFilter.data[0] = {4, 3000};  // 18dB Butterworth
  b.hpFilter.data[0] = {7, 90};    // 24dB Link/Riley
  b.hpFilter.optFreq = true;
  for (std::size_t k = 0; k < b.bands.size(); ++k) {
    auto& band = b.bands[k];
    band.data[0] = {static_cast<unsigned char>((k + 1) % 3), static_cast<unsigned char>((k + 1) % 2),
                    150.0 * static_cast<double>(k + 1), 3.0 - static_cast<double>(k), 1.2 + static_cast<double>(k),
                    k % 3 != 2};
    band.optGain = k == 3;
  }
}

void SetEveryNaimKey(TNaimDSPBiQuadComponent& b) {
  b.biQuadType = TNaimDSPBiQuadComponent::kHighShelf;
  b.Nf = 2;
  b.bypass = true;
  b.sampleRate = 96000;
  b.useGlobalFs = true;
  b.fo.val = 2500;
  b.fo.opt = true;
  b.Q.val = 0.9;
  b.K.val = 3.5;
  b.K.opt = true;
  b.S.val = 0.75;
  b.gain.val = 0.8;
  b.SelectParams();
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The text without the lines that older programs did not write.
std::string WithoutNewKeys(const std::string& text, bool driveRackSection) {
  std::istringstream in(text);
  std::string out, line;
  bool inDriveRack = false;
  while (std::getline(in, line)) {
    if (line.rfind(" Component", 0) == 0 || line.rfind("  Component", 0) == 0) inDriveRack = false;
    if (line.find("Drive Rack XO") != std::string::npos || line.find("DriveRack EQ") != std::string::npos)
      inDriveRack = driveRackSection;
    const bool drop = (inDriveRack && line == "    bypass=1") || line.rfind("    sampleRate=", 0) == 0 ||
                      line.rfind("    useGlobalFs=", 0) == 0;
    if (!drop) out += line + '\n';
  }
  return out;
}

int MakeProcessorFilesFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "processor_files_fixture <dir>")) return 2;
  const std::filesystem::path dir(args[0]);
  FixtureSession session;
  {
    auto design = NewFixtureDesign(session.context, "every processor key", {20, 20000, 200, true}, 1);
    FixtureDrawing d(*design);
    const ProcessorChain chain = DrawProcessorChain(d);
    SetEveryDcxKey(*chain.dcx);
    SetEveryDriveRackKey(*chain.xo, *chain.eq);
    SetEveryXtaKey(*chain.xta);
    SetEveryNaimKey(*chain.naim);
    d.draw.Finish();
    const std::string roundtrip = (dir / "processors_roundtrip.kav").string();
    if (!WriteFixture(roundtrip, {design.get()}, session.context)) return 1;
    if (!WriteText((dir / "processors_old.kav").string(), WithoutNewKeys(FileText(roundtrip), true))) return 1;
  }
  // One hostile design per block; the enumerations are set out of range in
  // memory and written as they are.
  std::vector<std::unique_ptr<TGenFilter>> designs;
  auto hostile = [&]<class T>(const std::string& nick, int type, T*) {
    designs.push_back(NewFixtureDesign(session.context, nick, {20, 20000, 200, true}, 1));
    FixtureDrawing d(*designs.back());
    d.Wired(CT_GENERATOR, {1});
    T* block = d.Wired<T>(type, {1, 2});
    d.Part(CT_RESISTOR, {2, 0});
    d.draw.Finish();
    return block;
  };
  auto* xo = hostile("hostile DriveRack XO", CT_DRIVERACK_XO, static_cast<TDriveRackXOComponent*>(nullptr));
  xo->lpFilter.data[0].xoType = 200;
  auto* eq = hostile("hostile DriveRack EQ", CT_DRIVERACK_EQ, static_cast<TDriveRackEQComponent*>(nullptr));
  eq->peq[0].data[0].eqSlope = 9;
  eq->peq[0].data[0].gain.val = 3;
  eq->data[0].driveRackModel = 9;
  eq->data[0].eqMode260 = 7;
  eq->data[0].eqMode480 = 4;
  auto* dcx = hostile("hostile DCX2496", CT_DCX2496, static_cast<TBehringerDCX2496Component*>(nullptr));
  dcx->hpFilter.data[0].xoType = 11;
  dcx->bands[2].data[0] = {3, 5, 500, 6, 1, true};
  auto* xta = hostile("hostile XTA", CT_XTA_XO, static_cast<TXTAXOComponent*>(nullptr));
  xta->lpFilter.data[0].xoType = 8;
  xta->bands[1].data[0] = {255, 0, 700, -4, 2, true};
  auto* naimA = hostile("hostile Naim type", CT_NAIM_BIQUAD, static_cast<TNaimDSPBiQuadComponent*>(nullptr));
  naimA->biQuadType = 9;
  naimA->Nf = 7;
  auto* naimB = hostile("hostile Naim order", CT_NAIM_BIQUAD, static_cast<TNaimDSPBiQuadComponent*>(nullptr));
  naimB->Nf = 0;
  auto* singular = hostile("hostile DCX2496 Q 0", CT_DCX2496, static_cast<TBehringerDCX2496Component*>(nullptr));
  singular->bands[0].data[0] = {1, 0, 1000, 6, 0, true};
  auto* cut = hostile("hostile file end", CT_DCX2496, static_cast<TBehringerDCX2496Component*>(nullptr));
  cut->bands[2].data[0] = {1, 0, 4321, 5, 2.5, true};
  std::vector<TGenFilter*> all;
  for (auto& design : designs) all.push_back(design.get());
  const std::string path = (dir / "processors_hostile.kav").string();
  if (!WriteFixture(path, all, session.context)) return 1;
  // The file ends inside the last design's EQ3 block, after its Q.
  std::string text = FileText(path);
  const std::size_t eq3 = text.rfind("    EQ3\n");
  const std::size_t q = text.find("     Q_=", eq3);
  return WriteText(path, text.substr(0, text.find('\n', q) + 1)) ? 0 : 1;
}

const DumpRegistration kFilesRegistration("processor_files_fixture", MakeProcessorFilesFixture);

}  // namespace

// passive_ladder_fixture <file.kav>: the passive ladders of the LP/HP
// wizard as it inserts them, one design each: LP 1-4 at 5 kHz, HP 1-4 at
// 500 Hz and HP 2 + LP 2 at 500/5000 Hz, all for 8 ohm, inserted at grid
// (50, 40). Each design also holds a 1 V generator whose pin ends at
// (50, 40) and an 8 ohm resistor from the ladder's output point (the
// rightmost pin end on y = 40) to its own ground; tf = V(output)/V(input),
// on 1000 log points 20 Hz - 20 kHz. passive_ngspice.py builds each
// ladder's deck from the saved values and compares.
#include <iostream>

#include "core/components/component_array.h"
#include "core/components/passive_component.h"
#include "dsp/passive_ladder.h"
#include "dump_registry.h"
#include "fixture_builder.h"
#include "shell/passive_ladder_insert.h"
#include "shell/schematic_controller.h"
#include "shell/schematic_ports.h"

namespace {

struct FixtureHost : SchematicHost {
  TGenFilter* design = nullptr;
  TGenFilter* currentDesign() override { return design; }
};

TComponentBase* Put(TGenFilter& design, int type, GridPoint origin, int rot) {
  TComponentBase* c = CreateComponent(type, &design);
  c->pt[0] = origin;
  c->rot = rot;
  c->UpdateGeometry();
  design.components.Append(c);
  design.components.Rebuild();
  return c;
}

bool DrawLadderDesign(TGenFilter& design, AppContext& context, const LadderSpec& spec) {
  TComponentBase* generator = Put(design, CT_GENERATOR, {50, 44}, 1);
  if (generator->GetPinPos(1) != GridPoint{50, 40}) {
    std::cerr << "the generator's pin is not at (50, 40)\n";
    return false;
  }
  FixtureHost host;
  host.design = &design;
  SchematicController controller(host, context);
  controller.insertPos = {50, 40};
  if (!InsertLadder(controller, spec)) return false;
  int right = 50;
  for (TComponentBase* c = design.components.head; c; c = c->next)
    for (int pin : {1, 2})
      if (c->typeId != CT_GENERATOR && c->GetPinPos(pin).y == 40) right = std::max(right, c->GetPinPos(pin).x);
  auto* load = static_cast<TPassiveComponent*>(Put(design, CT_RESISTOR, {right, 44}, 1));
  load->current().val = 8;
  if (load->GetPinPos(1) != GridPoint{right, 40}) {
    std::cerr << "the load's pin is not at the output point\n";
    return false;
  }
  const GridPoint foot = load->GetPinPos(2);
  Put(design, CT_GND, {foot.x, foot.y + 4}, 1);
  design.RebuildNetwork();
  design.tfNum = {0, load->nodeOfPin[1]};
  design.tfDen = {0, generator->nodeOfPin[1]};
  return true;
}

int MakePassiveLadderFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "passive_ladder_fixture <file.kav>")) return 2;
  FixtureSession session;
  std::vector<std::unique_ptr<TGenFilter>> designs;
  std::vector<LadderSpec> specs;
  for (int n = 1; n <= 4; ++n) specs.push_back({8, 500, 5000, 0, n, false});
  for (int n = 1; n <= 4; ++n) specs.push_back({8, 500, 5000, n, 0, false});
  specs.push_back({8, 500, 5000, 2, 2, false});
  for (const LadderSpec& spec : specs) {
    const std::string nick = spec.nHP && spec.nLP ? "BP 2+2"
                             : spec.nLP           ? "LP " + std::to_string(spec.nLP)
                                                  : "HP " + std::to_string(spec.nHP);
    designs.push_back(NewFixtureDesign(session.context, nick, {20, 20000, 1000, true}, 1));
    designs.back()->editMode = true;
    if (!DrawLadderDesign(*designs.back(), session.context, spec)) return 1;
    designs.back()->editMode = false;
  }
  std::vector<TGenFilter*> raw;
  for (auto& d : designs) raw.push_back(d.get());
  return WriteFixture(args[0], raw, session.context) ? 0 : 1;
}

const DumpRegistration kRegistration("passive_ladder_fixture", MakePassiveLadderFixture);

// passive_e2e_fixture <file.kav>: the chain the wizard's ladder goes into,
// as a user finds it: a 1 V generator with origin (50, 44), rotation 1 (pin
// end (50, 40)), and an 8 ohm resistor with origin (70, 44), rotation 1,
// with its ground; tf = V(resistor top)/V(generator pin), on 1000 log
// points 20 Hz - 20 kHz. The ladder's first series part spans (50, 40) to
// (70, 40) and closes the chain.
int MakePassiveE2eFixture(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "passive_e2e_fixture <file.kav>")) return 2;
  FixtureSession session;
  auto design = NewFixtureDesign(session.context, "Passive", {20, 20000, 1000, true}, 1);
  design->editMode = true;
  TComponentBase* generator = Put(*design, CT_GENERATOR, {50, 44}, 1);
  auto* load = static_cast<TPassiveComponent*>(Put(*design, CT_RESISTOR, {70, 44}, 1));
  load->current().val = 8;
  const GridPoint foot = load->GetPinPos(2);
  Put(*design, CT_GND, {foot.x, foot.y + 4}, 1);
  if (generator->GetPinPos(1) != GridPoint{50, 40} || load->GetPinPos(1) != GridPoint{70, 40}) {
    std::cerr << "the generator's or the resistor's pin end is misplaced\n";
    return 1;
  }
  design->RebuildNetwork();
  design->tfNum = {0, load->nodeOfPin[1]};
  design->tfDen = {0, generator->nodeOfPin[1]};
  design->editMode = false;
  return WriteFixture(args[0], {design.get()}, session.context) ? 0 : 1;
}

const DumpRegistration kE2eRegistration("passive_e2e_fixture", MakePassiveE2eFixture);

}  // namespace

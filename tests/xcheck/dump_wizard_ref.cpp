// wizard_ref: what the group design wizard writes, for the textbook checks
// of test_wizard_ref.py.
//   "sk,<LP|HP>,fc,Q,R1,R2,C1,C2": the unity-gain Sallen-Key low pass
//     (type 1: fc 1000, Q 0.707, Rref 10 kOhm) and high pass (type 2:
//     Cref 1 uF) as written into R1, R2, C1, C2;
//   "bp1,<ripple item>,<gain dB>,qts,fs,nVas,Vrear,Vfront,Fb": the
//     single-tuned bandpass (type 10) for every ripple item, gains -3, 0, +3
//     dB and Qts 0.30 and 0.40 (fs 40 Hz, Vas 50 l), from the written
//     boxes and the port's own tuning.
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "dump_registry.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/enclosures/wizard_design.h"

namespace {

using S = TTSSpeaker;

// Shortest digits that read back to the same double, so the test compares full values. The longest
// such text has 24 characters and fits buf; it carries no terminator, hence the length from r.ptr.
std::string Exact(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

// A fresh design holding one group with one list, which the wizard works on. Each case builds its
// own, so no value carries over from the case before.
struct WizardGroup {
  explicit WizardGroup(HeadlessContext& context) : design(context, false) {
    group = TComponentGroup::Create(&design);
    group->AddList();
    design.components.Append(group);
  }
  // Parts go into the group's list, not straight into the design. The name is set because Part
  // looks members up by it, and Rebuild runs after each part so that the design's lists are
  // current before the next step.
  TComponentBase* Make(int type, const char* name) {
    TComponentBase* c = CreateComponent(type, &design);
    c->SetGName(name);
    group->CurrentList()->Append(c);
    design.components.Rebuild();
    return c;
  }
  // A name that is absent or not a passive part yields 0, which then shows in the output line
  // instead of stopping the run.
  double Part(const char* name) const {
    auto* p = dynamic_cast<TPassiveComponent*>(group->FindPart(name));
    return p ? p->current().val : 0;
  }
  TGenFilter design;
  TComponentGroup* group = nullptr;
};

// Copies the target's number as it stands now, so the target must already have been through
// Rebuild.
void Refer(TComponentBase* from, TComponentBase* to) {
  from->refNum = to->num;
  from->ResolveReferences(false);
}

// The four parts must exist before the wizard runs, since their values are read back by name
// afterwards. False means no line was printed for this type.
bool SallenKey(HeadlessContext& context, int type, double reference) {
  WizardGroup g(context);
  for (const char* n : {"R1", "R2"}) g.Make(CT_RESISTOR, n);
  for (const char* n : {"C1", "C2"}) g.Make(CT_CAPACITOR, n);
  g.group->wizardType = static_cast<unsigned char>(type);
  WizardDesign wizard(*g.group);
  std::vector<TComp*> targets = wizard.targets(type);
  if (targets.size() != 3) return false;
  // The targets are filled by position: corner frequency, Q, then the reference part, which is
  // 10000 ohm for type 1 and 1e-6 F for type 2.
  targets[0]->val = 1000;
  targets[1]->val = 0.707;
  targets[2]->val = reference;
  if (!wizard.apply(type, {}).solve) return false;
  std::cout << "sk," << (type == 1 ? "LP" : "HP") << ",1000,0.707";
  for (const char* n : {"R1", "R2", "C1", "C2"}) std::cout << ',' << Exact(g.Part(n));
  std::cout << '\n';
  return true;
}

bool Bandpass(HeadlessContext& context, int ripple, int gainDb, double qts) {
  WizardGroup g(context);
  constexpr double kFs = 40, kVas = 0.05, kQms = 5;
  auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &g.design));
  // The driver is appended to the design itself and stays outside the group; Rebuild comes before
  // the box load refers to its number.
  g.design.components.Append(driver);
  g.design.components.Rebuild();
  TTSSpeaker& u = driver->unit();
  u.P(S::kFs).val = kFs;
  u.P(S::kQms).val = kQms;
  // Qts is not set directly but reached through Qes, from 1/Qts = 1/Qes + 1/Qms. With Qms 5, Qts
  // 0.40 gives 1 / (2.5 - 0.2) = 0.4348 and Qts 0.30 gives 0.3191. It needs qts below 5.
  u.P(S::kQes).val = 1 / (1 / qts - 1 / kQms);
  u.P(S::kVas).val = kVas;
  Refer(g.Make(CT_BOXLOAD, "Box load"), driver);
  auto* rear = static_cast<TBoxComponent*>(g.Make(CT_BOX, "Rear box"));
  auto* front = static_cast<TBoxComponent*>(g.Make(CT_BOX, "Front box"));
  auto* port = static_cast<TPortComponent*>(g.Make(CT_PORT, "Port"));
  // The port is tied to the front box before the wizard runs, and its tuning is later worked out
  // with that link in place.
  Refer(port, front);
  g.group->wizardType = 10;
  WizardDesign wizard(*g.group);
  // The second choice is the gain in dB shifted by 8, so -3, 0 and 3 become 5, 8 and 11.
  const WizardOutcome out = wizard.apply(10, {ripple, gainDb + 8});
  // Any message from the wizard counts as a failure, so a design it remarked on is never printed
  // as a reference.
  if (!out.messages.empty()) return false;
  port->UpdateTuning();
  std::cout << "bp1," << ripple << ',' << gainDb << ',' << Exact(qts) << ',' << Exact(kFs) << ','
            << Exact(kVas) << ',' << Exact(rear->current().V.val) << ',' << Exact(front->current().V.val) << ','
            << Exact(port->current().Fb.val) << '\n';
  return true;
}

// Prints 2 filter lines, then 3 * 3 * 2 = 18 bandpass lines. The first failure ends the run with
// 1, leaving the lines already printed on the output; 2 means unexpected arguments.
int DumpWizardRef(const std::vector<std::string>& args) {
  if (!args.empty()) return 2;
  StreamPrompter prompter;
  HeadlessContext context(AppPaths::FromEnvironment("."), prompter);
  if (!SallenKey(context, 1, 10000) || !SallenKey(context, 2, 1e-6)) return 1;
  for (int ripple = 0; ripple < 3; ++ripple)
    for (int gain : {-3, 0, 3})
      for (double qts : {0.30, 0.40})
        if (!Bandpass(context, ripple, gain, qts)) return 1;
  return 0;
}

const DumpRegistration registration("wizard_ref", DumpWizardRef);

}  // namespace

#include "net_opt_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/circuit/simulation_status.h"
#include "core/components/component_array.h"
#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/support/random.h"
#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "net_opt_objective.h"
#include "core/components/kind_roles.h"

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The kinds with a list of parameters, as each says (the T/S driver, the
// enclosure elements, the radiation element, the horn and the Klippel
// element).
bool IsParameterised(int type) { return RolesOfKind(type).parameterList; }
}  // namespace

int NetOptSearch::TouchedNode(const TComponentBase& c) {
  return c.nodeOfPin[1] != 0 ? c.nodeOfPin[1] : c.nodeOfPin[2];
}

NetOptSearch::NetOptSearch(TGenFilter& design, NetOptObjective& objective, TRandom& random,
                           NetOptSearchHooks hooks)
    : design_(design), objective_(objective), random_(random), hooks_(std::move(hooks)) {}

double NetOptSearch::NewFactor(const NetOptSettings& s) {
  return 1 + random_.Next() * 2 * s.stepSize / TRandom::kMax;
}

double NetOptSearch::Evaluate(NetOptSettings& s, int node) {
  ++evaluations;
  const SimulationStatus status = objective_.ComputeResponse(s, node);
  if (status.singular) {
    if (!singularThisPass_) alarms.emplace_back(kSingularMatrixText);
    singularThisPass_ = true;
    return kInfinity;
  }
  const double e = objective_.ComputeError(s);
  return std::isfinite(e) ? e : kInfinity;
}

double NetOptSearch::Walk(NetOptSettings& s, const NetOptWalkTarget& v, double c, bool keepFactor) {
  bool& up = *v.up;
  // The probe is kept whatever it gives.
  v.set(up ? v.get() * c : v.get() / c);
  double best = Evaluate(s, v.node);
  if (!keepFactor) c = NewFactor(s);
  double p = v.get();
  bool improved = true;
  for (int k = 0; k < kWalkSteps; ++k) {
    p = v.get();
    v.set(up ? p / c : p * c);
    const double e = Evaluate(s, v.node);
    if (!(e < best)) {
      improved = false;
      break;
    }
    best = e;
  }
  up = !up;
  if (!improved) v.set(p);  // back to the best value seen
  return best;
}

double NetOptSearch::TwoSided(NetOptSettings& s, const std::function<void(double)>& set, double up,
                              double down, int node) {
  set(up);
  const double eUp = Evaluate(s, node);
  set(down);
  const double eDown = Evaluate(s, node);
  const bool keepUp = eUp < eDown;
  set(keepUp ? up : down);
  return keepUp ? eUp : eDown;
}

void NetOptSearch::AfterValue(double best) {
  lastError = best;
  if (hooks_.showError) hooks_.showError(best);
  std::string message;
  if (TakePendingMessage(message)) alarms.push_back(message);
}

void NetOptSearch::VisitPassiveParts(NetOptSettings& s) {
  const auto& parts = design_.components.list(CL_RLC);
  const int count = std::min(static_cast<int>(parts.size()), kMaxParts);
  for (int position = passCounter; position < count; ++position) {
    TComponentBase* c = parts[position];
    if (!c->IsOptimizerTarget()) continue;
    if (c->typeId != CT_RESISTOR && c->typeId != CT_INDUCTOR && c->typeId != CT_CAPACITOR) continue;
    auto* part = static_cast<TPassiveComponent*>(c);
    const NetOptWalkTarget v{[part] { return part->current().val; },
                             [part](double value) { part->SetValue(value); },
                             &partStepUp[position], TouchedNode(*c)};
    AfterValue(Walk(s, v, NewFactor(s)));
  }
}

// Delays (62), in chain order: a two-sided step of d seconds, which may go
// below 0.
void NetOptSearch::VisitDelays(NetOptSettings& s) {
  for (TComponentBase* c : design_.components.list(CL_DELAYS)) {
    if (c->typeId != CT_DELAY || !c->IsOptimizerTarget()) continue;
    auto* delay = static_cast<TDelayComponent*>(c);
    const double d = NewDelayStep(s);
    const double v = delay->values[0].delay;
    auto set = [this, delay](double value) {
      delay->values[0].delay = value;
      delay->ComputeDelayResponse(design_.Settings());
    };
    AfterValue(TwoSided(s, set, v + d, v - d, delay->outputNode));
  }
}

// Gains (63): a walk on the gain; the solver reads the value itself.
void NetOptSearch::VisitGains(NetOptSettings& s) {
  for (TComponentBase* c : design_.components.list(CL_GAINS)) {
    if (c->typeId != CT_GAIN || !c->IsOptimizerTarget()) continue;
    TComp& gain = static_cast<TGainComponent*>(c)->values[0].re;
    const NetOptWalkTarget v{[&gain] { return gain.val; }, [&gain](double value) { gain.SetValue(value); },
                             &gain.optUp, TouchedNode(*c)};
    AfterValue(Walk(s, v, NewFactor(s)));
  }
}

double NetOptSearch::LockedBoxVolume(TGenFilter& design) {
  double sum = 0;
  for (TComponentBase* c : design.components.list(CL_BOXES)) {
    if (c->typeId != CT_BOX) continue;
    auto* box = static_cast<TBoxComponent*>(c);
    if (box->lockSumVolume) sum += box->current().V.val;
  }
  return sum;
}

void NetOptSearch::RebalanceLockedBoxes(TGenFilter& design, const TBoxComponent& changed,
                                        double total) {
  int count = 0;
  double sum = 0;
  for (TComponentBase* c : design.components.list(CL_BOXES)) {
    if (c->typeId != CT_BOX || !static_cast<TBoxComponent*>(c)->lockSumVolume) continue;
    sum += static_cast<TBoxComponent*>(c)->current().V.val;
    ++count;
  }
  if (count < 2) return;
  const double delta = (sum - total) / (count - 1);
  for (TComponentBase* c : design.components.list(CL_BOXES)) {
    auto* box = static_cast<TBoxComponent*>(c);
    if (c->typeId != CT_BOX || !box->lockSumVolume || box == &changed) continue;
    TComp& v = box->current().V;
    v.val = std::clamp(v.val - delta, v.minVal, v.maxVal);
    box->Compute(nullptr);
  }
}

void NetOptSearch::RefreshBoxBoundParts(TGenFilter& design) {
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (c->typeId == CT_PORT) {
      static_cast<TPortComponent*>(c)->UpdateTuning();
      c->Compute(nullptr);
    } else if (c->typeId == CT_ABR) {
      static_cast<TABRComponent*>(c)->UpdateDependentParameters(-1);
      c->Compute(nullptr);
    }
  }
}

// The acoustic kinds with parameter lists, in chain order: a walk on every
// parameter marked for the optimizer, each followed by the kind's
// dependency rules.
void NetOptSearch::VisitParameterised(NetOptSettings& s) {
  for (TComponentBase* c : design_.components.list(CL_ALL)) {
    bool volumeChanged = false;
    const int type = c->typeId;
    if (!IsParameterised(type)) continue;
    if (!c->IsOptimizerTarget()) continue;
    auto* element = static_cast<TBoxComponentBase*>(c);
    const bool dependent =
        type != CT_TSDRIVER || static_cast<TTSDriverComponent*>(c)->unit().autoCompute;
    const double first = NewFactor(s);
    for (int k = 0; k < element->paramCount; ++k) {
      TComp* p = element->params[k];
      if (!p || !p->opt) continue;
      const NetOptWalkTarget v{[p] { return p->val; },
                               [p, c](double value) {
                                 p->SetValue(value);
                                 c->Compute(nullptr);
                               },
                               &p->optUp, TouchedNode(*c)};
      AfterValue(Walk(s, v, first));
      if (dependent) element->ParameterChanged(k);
      if (type == CT_BOX && k == 0) volumeChanged = true;
    }
    auto* box = type == CT_BOX ? static_cast<TBoxComponent*>(c) : nullptr;
    if (box && box->lockSumVolume && s.box.lockTotalVolume && s.netOptTo != NetOptTarget::Impedance) {
      RebalanceLockedBoxes(design_, *box, s.boxTotalVolume);
      volumeChanged = true;
    }
    if (volumeChanged) RefreshBoxBoundParts(design_);
  }
}

void NetOptSearch::Iterate(NetOptSettings& s) {
  if (hooks_.lockSimulation) hooks_.lockSimulation();
  // Quick runs skip the display-only results, unless something reads them:
  // live update, a crossover point, or the drivers' levels that negative
  // interference compares.
  const bool needLevels = s.negInterference && s.netOptTo == NetOptTarget::DriverOutput;
  SetQuickSimulation(!(s.liveUpdate || objective_.xoInUse || needLevels));
  passCounter = (passCounter + 1) % 4;
  singularThisPass_ = false;
  if (running) {
    VisitPassiveParts(s);
    VisitDelays(s);
    VisitFilterBlocks(s);
    VisitGains(s);
    VisitProcessors(s);
    VisitParameterised(s);
  }
  objective_.ComputeResponse(s, 0);
  lastError = objective_.ComputeError(s);
  if (hooks_.passDone) hooks_.passDone();
  SetQuickSimulation(false);
  if (hooks_.unlockSimulation) hooks_.unlockSimulation();
}

#include "net_opt_search.h"

#include <cmath>
#include <limits>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/support/random.h"
#include "net_opt_objective.h"

namespace {
constexpr const char* kSingularAlarm = "Singular matrix, make sure that circuit schematic is OK";
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The node whose sub-circuit a change of the part touches.
int NodeOf(const TComponentBase& c) { return c.nodeOfPin[1] != 0 ? c.nodeOfPin[1] : c.nodeOfPin[2]; }
}  // namespace

NetOptSearch::NetOptSearch(TGenFilter& design, NetOptObjective& objective, TRandom& random,
                           NetOptSearchHooks hooks)
    : design_(design), objective_(objective), random_(random), hooks_(std::move(hooks)) {}

double NetOptSearch::NewFactor(const NetOptSettings& s) {
  return 1 + random_.Next() * 2 * s.stepSize / 32767;
}

double NetOptSearch::Evaluate(NetOptSettings& s, int node) {
  const SimulationStatus status = objective_.ComputeResponse(s, node);
  if (status.singular) {
    if (!singularThisPass_) alarms.emplace_back(kSingularAlarm);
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
                             &partStepUp[position], NodeOf(*c)};
    AfterValue(Walk(s, v, NewFactor(s)));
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
  if (running) VisitPassiveParts(s);
  objective_.ComputeResponse(s, 0);
  lastError = objective_.ComputeError(s);
  if (hooks_.passDone) hooks_.passDone();
  SetQuickSimulation(false);
  if (hooks_.unlockSimulation) hooks_.unlockSimulation();
}

/*
 * Lowers the design's error by moving its marked values one after another. Iterate goes through
 * the stages, VisitStage hands each marked part a PassMoves, and the part's moves come back to
 * Walk, TwoSided or DeviceTrial, which set a value, call Evaluate and settle on one. AfterValue
 * then publishes the error of that choice. The pass counter, the part directions and the alarms
 * outlive a pass, while the singular flag is reset by each one.
 */
#include "net_opt_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/circuit/simulation_status.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/support/random.h"
#include "net_opt_objective.h"

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

// The moves one part's kind makes in a pass: each trial solves the part's
// sub-circuit, and each move reports the error it kept.
class NetOptSearch::PassMoves final : public OptimizerMoves {
 public:
  // Without a partUp the direction lives in ownUp_, which starts false and goes with this object,
  // so nothing is remembered for the next pass.
  PassMoves(NetOptSearch& search, NetOptSettings& s, int node, bool* partUp)
      : search_(search), s_(s), node_(node), partUp_(partUp ? partUp : &ownUp_) {}

  // At scale 1 this is NewFactor: half of kMax drawn with stepSize 0.1 gives 1 + 0.5 * 2 * 0.1 =
  // 1.1.
  double NewFactor(double scale) override {
    return 1 + search_.random_.Next() * scale * 2 * s_.stepSize / TRandom::kMax;
  }
  void Walk(const Getter& get, const Setter& set, bool& up, double factor, bool keepFactor) override {
    search_.AfterValue(search_.Walk(s_, NetOptWalkTarget{get, set, &up, node_}, factor, keepFactor));
  }
  void TwoSided(const Setter& set, double up, double down) override {
    search_.AfterValue(search_.TwoSided(s_, set, up, down, node_));
  }
  double NewDelayStep() override { return search_.NewDelayStep(s_); }
  double NewDeviceStep() override { return search_.NewDeviceStep(s_); }
  Stepper NewDelayStepper() override { return search_.RandomDelayStep(s_); }
  void DeviceTrial(double& value, const Stepper& step, const std::function<void()>& recompute) override {
    search_.AfterValue(search_.DeviceTrial(s_, value, step, node_, recompute));
  }
  double Evaluate() override { return search_.Evaluate(s_, node_); }
  void Report(double best) override { search_.AfterValue(best); }
  bool& PartDirection() override { return *partUp_; }
  // total is written only when the answer is true.
  bool LockedTotalVolume(double& total) const override {
    if (!s_.box.lockTotalVolume || s_.netOptTo == NetOptTarget::Impedance) return false;
    total = s_.boxTotalVolume;
    return true;
  }

 private:
  NetOptSearch& search_;
  NetOptSettings& s_;
  int node_;
  bool ownUp_ = false;
  bool* partUp_;
};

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
    // One alarm per pass, however many trials turn out singular.
    if (!singularThisPass_) alarms.emplace_back(kSingularMatrixText);
    singularThisPass_ = true;
    return kInfinity;
  }
  const double e = objective_.ComputeError(s);
  return std::isfinite(e) ? e : kInfinity;
}

// The walk runs against the probe. With up set, value 100 and a kept factor of 1.1, the probe goes
// to 110 and the walk tries 100, then 90.9. If their errors are 5, 4 and 4.5, the value returns to
// 100 and 4 is returned. The direction flips at the end, so the next call probes down and walks
// up.
double NetOptSearch::Walk(NetOptSettings& s, const NetOptWalkTarget& v, double c, bool keepFactor) {
  bool& up = *v.up;
  // The probe is kept whatever it gives.
  v.set(up ? v.get() * c : v.get() / c);
  double best = Evaluate(s, v.node);
  if (!keepFactor) c = NewFactor(s);
  double p = v.get();
  bool improved = true;
  for (int k = 0; k < kWalkSteps; ++k) {
    // Read back rather than computed, because the setter may have clamped the last step.
    p = v.get();
    v.set(up ? p / c : p * c);
    const double e = Evaluate(s, v.node);
    // A tie ends the walk as well, and so does an infinite error.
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

double NetOptSearch::NewDeviceStep(const NetOptSettings& s) {
  return random_.Next() * s.stepSize / TRandom::kMax;
}

// The stepper may move value itself while working out its result, so v is put back after each
// call.
double NetOptSearch::DeviceTrial(NetOptSettings& s, double& value, const DeviceStepper& step, int node,
                                 const std::function<void()>& recompute) {
  const double v = value;
  // Up and down both start from v.
  const double up = step(v, true);
  value = v;
  const double down = step(v, false);
  value = v;
  auto set = [&value, &recompute](double x) {
    value = x;
    recompute();
  };
  return TwoSided(s, set, up, down, node);
}

double NetOptSearch::NewDelayStep(const NetOptSettings& s) {
  return random_.Next() * s.stepSize * 1e-4 / TRandom::kMax;
}

// One draw serves both directions. With d = 0.00005, a delay of 0.00002 is tried at 0.00007 and at
// 0.
NetOptSearch::DeviceStepper NetOptSearch::RandomDelayStep(const NetOptSettings& s) {
  const double d = NewDelayStep(s);
  return [d](double v, bool up) { return up ? v + d : std::max(0.0, v - d); };
}

void NetOptSearch::AfterValue(double best) {
  lastError = best;
  if (hooks_.showError) hooks_.showError(best);
  std::string message;
  if (TakePendingMessage(message)) alarms.push_back(message);
}

void NetOptSearch::VisitStage(NetOptSettings& s, OptimizerStage stage) {
  int place = 0;
  for (TComponentBase* c : design_.components.list(CL_ALL)) {
    if (c->optimizerStage() != stage) continue;
    bool* partUp = nullptr;
    if (stage == OptimizerStage::Parts) {
      // Unmarked parts take a place too, so a part's direction flag does not shift when another
      // part is marked or unmarked.
      const int at = place++;
      if (at >= kMaxParts) break;
      if (at < passCounter) continue;
      partUp = &partStepUp[static_cast<std::size_t>(at)];
    }
    if (!c->IsOptimizerTarget()) continue;
    PassMoves moves(*this, s, c->OptimizerNode(), partUp);
    c->MoveOptimizerValues(moves);
  }
}

void NetOptSearch::Iterate(NetOptSettings& s) {
  if (hooks_.lockSimulation) hooks_.lockSimulation();
  // Quick runs skip the display-only results, unless something reads them:
  // live update, a crossover point, or the drivers' levels that negative
  // interference compares.
  const bool needLevels = s.negInterference && s.netOptTo == NetOptTarget::DriverOutput;
  SetQuickSimulation(!(s.liveUpdate || objective_.xoInUse || needLevels));
  // Cycles through 0 to 3. In a new search the passes begin at part places 1, 2, 3, 0 and so on,
  // so the first three parts are sometimes passed over.
  passCounter = (passCounter + 1) % 4;
  singularThisPass_ = false;
  if (running) {
    for (OptimizerStage stage : kOptimizerStages) VisitStage(s, stage);
  }
  // The last trial may have been undone after its response was solved, so response and error are
  // taken afresh for the values that were kept.
  objective_.ComputeResponse(s, 0);
  lastError = objective_.ComputeError(s);
  if (hooks_.passDone) hooks_.passDone();
  SetQuickSimulation(false);
  if (hooks_.unlockSimulation) hooks_.unlockSimulation();
}

#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/optimizer_moves.h"
#include "net_opt_settings.h"

class NetOptObjective;
class TComponentBase;
class TGenFilter;
class TRandom;

// What the search asks of its owner: the simulation lock around a pass
// (empty in headless runs), and where the error, the alarms and the end of
// a pass are shown.
struct NetOptSearchHooks {
  std::function<void()> lockSimulation;
  std::function<void()> unlockSimulation;
  std::function<void(double)> showError;
  // After the pass' last evaluation, before QuickSimulation is cleared: the
  // plot refresh, the level edit, the open component dialog's values.
  std::function<void()> passDone;
};

// One value the search varies multiplicatively, with its direction flag.
struct NetOptWalkTarget {
  std::function<double()> get;
  std::function<void(double)> set;  // clamps and recomputes the owner
  bool* up = nullptr;
  int node = 0;  // the sub-circuit a DriverOutput evaluation solves
};

// The randomized coordinate search of the network optimizer: each pass
// varies every marked value of the design (passive parts from the pass
// counter's position on) and keeps a change only while it lowers the
// error. Each kind says how its values move (TComponentBase::
// MoveOptimizerValues with the moves of optimizer_moves.h); the search
// draws, evaluates and keeps. The random numbers come from the injected generator,
// so seeded runs repeat exactly.
class NetOptSearch {
 public:
  static constexpr int kMaxParts = TComponentArray::kCapacity;  // the parts a design may hold
  static constexpr int kWalkSteps = 10;

  NetOptSearch(TGenFilter& design, NetOptObjective& objective, TRandom& random,
               NetOptSearchHooks hooks = {});

  // One pass over the marked values (nothing is varied unless running).
  void Iterate(NetOptSettings& s);

  // Quiet evaluation: the response and the error; a singular solve or a
  // non-finite error counts as +infinity.
  double Evaluate(NetOptSettings& s, int node);

  // The walk of one value (the factor c is drawn by the caller for the
  // probe, the walk's own factor here unless keepFactor).
  double Walk(NetOptSettings& s, const NetOptWalkTarget& v, double c, bool keepFactor = false);
  // c = 1 + r 2 stepSize / TRandom::kMax.
  double NewFactor(const NetOptSettings& s);
  // One step each way from the value; the better one stays (a tie keeps
  // the step down), even when both are worse than the value was.
  double TwoSided(NetOptSettings& s, const std::function<void(double)>& set, double up,
                  double down, int node);

  // A device step s = r stepSize / TRandom::kMax (processor models).
  double NewDeviceStep(const NetOptSettings& s);
  // One step of a device value each way from where it is (both start from
  // it); the better stays, as in TwoSided.
  using DeviceStepper = std::function<double(double v, bool up)>;
  double DeviceTrial(NetOptSettings& s, double& value, const DeviceStepper& step, int node,
                     const std::function<void()>& recompute);
  // A delay step d = r stepSize 1e-4 / TRandom::kMax s.
  double NewDelayStep(const NetOptSettings& s);
  // A processor's delay step: d drawn now, up by d or down by d to no less
  // than 0.
  DeviceStepper RandomDelayStep(const NetOptSettings& s);

  bool running = false;
  int passCounter = 0;
  std::array<bool, kMaxParts> partStepUp{};
  std::vector<std::string> alarms;
  double lastError = 0;
  long long evaluations = 0;  // trials evaluated since the search was made

 private:
  class PassMoves;
  // Every marked part whose kind moves its values in the stage, in chain
  // order (the circuit parts from the pass counter's place on).
  void VisitStage(NetOptSettings& s, OptimizerStage stage);
  void AfterValue(double best);

  TGenFilter& design_;
  NetOptObjective& objective_;
  TRandom& random_;
  NetOptSearchHooks hooks_;
  bool singularThisPass_ = false;
};

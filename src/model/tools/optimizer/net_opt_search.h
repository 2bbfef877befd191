#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "net_opt_settings.h"

class DriveRackBlock;
class NetOptObjective;
class TDriveRack;
class TDriveRackEQComponent;
class TDriveRackXOComponent;
struct TDriveRackC;
class TBoxComponent;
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
// varies every marked value of the design by random factors (passive parts
// from the pass counter's position on) and keeps a change only while it
// lowers the error. The random numbers come from the injected generator,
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
  double DeviceTrial(NetOptSettings& s, double& value, const DeviceStepper& step, TComponentBase& owner,
                     const std::function<void()>& recompute);
  // A delay step d = r stepSize 1e-4 / TRandom::kMax s.
  double NewDelayStep(const NetOptSettings& s);
  // A processor's delay step: d drawn now, up by d or down by d to no less
  // than 0.
  DeviceStepper RandomDelayStep(const NetOptSettings& s);

  // The node whose sub-circuit a change of the part touches.
  static int TouchedNode(const TComponentBase& c);

  // The sum of the volumes of the boxes whose volume is locked (m^3).
  static double LockedBoxVolume(TGenFilter& design);
  // The locked boxes other than `changed` take up the difference to the
  // total in equal parts, each within its own limits.
  static void RebalanceLockedBoxes(TGenFilter& design, const TBoxComponent& changed, double total);
  // Ports and passive radiators follow the volume of their box.
  static void RefreshBoxBoundParts(TGenFilter& design);

  bool running = false;
  int passCounter = 0;
  std::array<bool, kMaxParts> partStepUp{};
  std::vector<std::string> alarms;
  double lastError = 0;
  long long evaluations = 0;  // trials evaluated since the search was made

 private:
  void VisitPassiveParts(NetOptSettings& s);
  void VisitDelays(NetOptSettings& s);
  void VisitGains(NetOptSettings& s);
  void VisitFilterBlocks(NetOptSettings& s);
  void VisitProcessors(NetOptSettings& s);
  template <class Channel, class Grid>
  void VisitChannel(NetOptSettings& s, Channel& channel, const Grid& grid);
  void VisitDriveRackCommon(NetOptSettings& s, DriveRackBlock& block, double step,
                            const std::function<void()>& recompute);
  void VisitDriveRackValue(NetOptSettings& s, TDriveRack& filter, TDriveRackC& value,
                           void (TDriveRack::*stepper)(bool, double), double step, DriveRackBlock& block,
                           const std::function<void()>& recompute);
  void VisitDriveRack(NetOptSettings& s, TDriveRackXOComponent& block);
  void VisitDriveRack(NetOptSettings& s, TDriveRackEQComponent& block);
  void VisitParameterised(NetOptSettings& s);
  void AfterValue(double best);

  TGenFilter& design_;
  NetOptObjective& objective_;
  TRandom& random_;
  NetOptSearchHooks hooks_;
  bool singularThisPass_ = false;
};

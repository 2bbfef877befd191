#pragma once
#include <array>
#include <vector>

#include "core/circuit/complex.h"
#include "core/circuit/simulation_status.h"
#include "net_opt_settings.h"

class NetOptResponseSource;

// The optimizer's target curve, the response being fitted and the single
// error number the search lowers. Per-frequency loops run over the grid
// indices 0, FreqStep, 2 FreqStep, ...; the target and the shown target
// fill every index.
class NetOptObjective {
 public:
  static constexpr int kPoints = 1000;
  static constexpr int kMaxCrossings = 100;
  // The flat-delay exponent by filter order.
  static constexpr std::array<double, 9> kFlatDelayK{1.0, 2.0, 1.33, 0.85, 0.65,
                                                     0.49, 0.4, 0.33, 0.27};

  struct Crossing {
    double f = 0;
    double level = 0;
  };

  explicit NetOptObjective(NetOptResponseSource& source) : source_(source) {}

  void ComputePeqTarget(const NetOptSettings& s);
  void ComputeTarget(const NetOptSettings& s);
  // Solves (only the node's sub-circuits in DriverOutput mode) and fills
  // summed, response, responsePhase, sum and the crossings.
  SimulationStatus ComputeResponse(const NetOptSettings& s, int node);
  // The error; writes level_ (unless locked), targetShown, the crossover
  // points' level windows and xoInUse.
  double ComputeError(NetOptSettings& s);

  // An imported target (magnitude in the file's unit, phase in degrees) and
  // an imported phase target, on the design's grid; empty when none.
  std::vector<double> targetMagnitude, targetPhase, importedPhase;

  std::array<double, kPoints> target{}, targetShown{}, zMinLine{}, peqTarget{};
  std::array<TComplex, kPoints> sum{};
  std::array<double, kPoints> summed{}, response{}, responsePhase{}, phaseTarget{};
  std::array<Crossing, kMaxCrossings> xoFound{};
  int xoCount = 0;
  bool xoInUse = false;

 private:
  int Points() const;
  void FindCrossings();

  NetOptResponseSource& source_;
};

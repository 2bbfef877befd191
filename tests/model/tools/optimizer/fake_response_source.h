#pragma once
// A response source of synthetic curves for the optimizer's objective and
// search: a grid, a transfer function, an impedance and radiators given as
// complex responses; it records the quick-simulation flag at every solve.
#include <cmath>
#include <functional>
#include <vector>

#include "core/document/program_values.h"
#include "tools/optimizer/net_opt_source.h"

class FakeResponseSource : public NetOptResponseSource {
 public:
  // n points from f0 to f1, logarithmic or linear.
  FakeResponseSource(double f0, double f1, int n, bool log) : f(n), tf(n, 0.0), z(n, 8.0), zPhase(n, 0.0) {
    for (int i = 0; i < n; ++i)
      f[i] = log ? f0 * std::pow(f1 / f0, i / double(n - 1)) : f0 + (f1 - f0) * i / (n - 1);
    SetFreqPointCount(n);
    SetFreqStep(1);
  }
  // A radiator whose response is h(f).
  void AddRadiator(const std::function<TComplex(double)>& h, bool selected = true) {
    std::vector<TComplex> r(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) r[i] = h(f[i]);
    radiators.push_back(r);
    selectedFlags.push_back(selected);
  }

  SimulationStatus solve(int node) override {
    solvedNodes.push_back(node);
    quickAtSolve.push_back(IsQuickSimulation());
    if (onSolve) onSolve();
    SimulationStatus s;
    s.singular = singular;
    return s;
  }
  int pointCount() const override { return static_cast<int>(f.size()); }
  double frequency(int i) const override { return f[i]; }
  double transferDb(int i) const override { return tf[i]; }
  double impedanceMagnitude(int i) const override { return z[i]; }
  double impedancePhase(int i) const override { return zPhase[i]; }
  int radiatorCount() const override { return static_cast<int>(radiators.size()); }
  bool radiatorSelected(int k) const override { return selectedFlags[k]; }
  TComplex radiatorResponse(int k, int i) const override { return radiators[k][i]; }
  double radiatorLevel(int k, int i) const override {
    return 20 * std::log10(std::abs(radiators[k][i]) + 1e-12);
  }

  std::vector<double> f, tf, z, zPhase;
  std::vector<std::vector<TComplex>> radiators;
  std::vector<bool> selectedFlags;
  std::vector<int> solvedNodes;
  std::vector<bool> quickAtSolve;
  std::function<void()> onSolve;
  bool singular = false;
};

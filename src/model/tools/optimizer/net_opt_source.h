#pragma once
#include <cstdint>
#include <vector>

#include "core/circuit/complex.h"
#include "core/circuit/simulation_status.h"

class TComponentBase;
class TCurve;
class TGenFilter;

// What the optimizer reads of a design: a quiet solve, the grid, the
// transfer function, the total impedance and, per radiator of the design's
// radiator list (at most 50), its selection flag, its complex response at
// the listening position and its level. Tests feed synthetic curves.
class NetOptResponseSource {
 public:
  static constexpr int kMaxRadiators = 50;
  virtual ~NetOptResponseSource() = default;

  // Solves the sub-circuits holding the node (0: all) and the totals,
  // without a message.
  virtual SimulationStatus solve(int node) = 0;
  virtual int pointCount() const = 0;
  virtual double frequency(int i) const = 0;
  virtual double transferDb(int i) const = 0;
  virtual double impedanceMagnitude(int i) const = 0;
  virtual double impedancePhase(int i) const = 0;  // degrees
  virtual int radiatorCount() const = 0;
  virtual bool radiatorSelected(int k) const = 0;
  virtual TComplex radiatorResponse(int k, int i) const = 0;
  virtual double radiatorLevel(int k, int i) const = 0;  // dB
};

// The real source over a design. The radiators are looked up when it is
// made, by Refresh, and again whenever the design's parts changed since (a
// recall, a value set switched or deleted, a paste, an ungroup, a delete):
// it never hands out a part that is gone.
class DesignResponseSource : public NetOptResponseSource {
 public:
  explicit DesignResponseSource(TGenFilter& design);
  void Refresh();

  SimulationStatus solve(int node) override;
  int pointCount() const override;
  double frequency(int i) const override;
  double transferDb(int i) const override;
  double impedanceMagnitude(int i) const override;
  double impedancePhase(int i) const override;
  int radiatorCount() const override { return static_cast<int>(Responses().size()); }
  bool radiatorSelected(int k) const override;
  TComplex radiatorResponse(int k, int i) const override;
  double radiatorLevel(int k, int i) const override;
  // The radiator's SPL curve (its radiation element's for a T/S driver).
  TCurve* radiatorCurve(int k) const;

 private:
  const std::vector<const TComponentBase*>& Responses() const;
  void ReadResponses() const;

  TGenFilter& design_;
  // Per radiator entry, the component whose response at the listening
  // position counts: the one the pages draw (RadiatorFlagOwners), read at
  // the design's parts generation `seen_`.
  mutable std::vector<const TComponentBase*> responses_;
  mutable std::uint64_t seen_ = 0;
};

#pragma once
#include <string>

#include "snapshot_sources.h"

class TolAnalysis;

// The tolerance analysis' nominal, maximum and minimum curves as the
// snapshots take them. While a run is in progress its SPL arrays hold
// magnitudes, not levels, so there is nothing to take until it ends; before
// any run, and once the run's design has closed, there is nothing either.
class ToleranceSnapshotCurves : public ToleranceCurves {
 public:
  explicit ToleranceSnapshotCurves(const TolAnalysis& analysis) : analysis_(analysis) {}
  int count() const override;
  const TGenFilter* design() const override;
  const double* frequencies() const override;
  std::string name(int which) const override;
  const double* spl(int which) const override;
  const double* impedance(int which) const override;

 private:
  const TolAnalysis& analysis_;
};

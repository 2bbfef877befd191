#pragma once
#include <vector>

#include "core/circuit/complex.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/radiation/diffraction.h"

class AppContext;
class Prompter;
class TFFT;

// The state the merge tool's two pages share: its own frequency grid (500
// log points from 1 Hz to 50 kHz, built without touching the program-wide
// point count), the displayed ranges, the last copied result that every
// paste takes, and the baffle the diffraction model computes with. The
// baffle belongs to no design and takes no running number.
class TLumoSettings {
 public:
  static constexpr int kPoints = 1000;

  explicit TLumoSettings(AppContext& context);
  TLumoSettings(const TLumoSettings&) = delete;
  TLumoSettings& operator=(const TLumoSettings&) = delete;

  // The defaults; result = 1 + 0j.
  void Reset();

  // The grid: n points f[0..n-1].
  int n() const { return count_; }
  const double* f() const { return settings.f.data(); }
  DiffractionGrid Grid() const { return {settings.f.data(), count_}; }

  Prompter& prompter() const;
  TFFT& fft() const;

  double fLow = 20;     // Hz, displayed range
  double fHigh = 20000;
  TGenSettings settings;
  double range = 50;    // dB, displayed vertical range
  std::vector<TComplex> result;  // the last copied result
  std::vector<double> resultDb;
  std::vector<double> resultPhase;
  bool showResOnly = false;
  bool hidePhase = false;
  int page = 0;         // 0 calculator, 1 merger
  TDiffraction diffraction;
  TBaffleComponent baffle;

 private:
  AppContext& context_;
  int count_ = 0;
};

// The third step of the simulation road: the radiating components' pressures
// are summed into the listening positions, the weighted sum, the polar data
// and the total SPL; the total impedance is formed from the components'.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "complex_ops.h"
#include "lane_reciprocals.h"
#include "core/document/app_context.h"
#include "core/components/component_base.h"
#include "core/components/kind_roles.h"
#include "core/components/radiated_sound.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "simulation_status.h"
#include "solver_access.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {

constexpr TComplex kEmptySum(kLevelFloor, 0);
constexpr double kNoLevel = -640;  // below any level a polar slot can reach

// Every magnitude that goes into a logarithm is at least kLevelFloor.
TComplex Clamped(TComplex sum, double* magnitude) {
  *magnitude = cplx::Abs(sum);
  if (!(*magnitude < kLevelFloor)) return sum;
  *magnitude = std::abs(kEmptySum);
  return kEmptySum;
}
TComplex Clamped(TComplex sum) {
  double magnitude = 0;
  return Clamped(sum, &magnitude);
}


double LevelOf(double magnitude) { return 20 * std::log10(magnitude + 1e-12); }

// The weighted sum's accumulator, sized at the first simulation (a design
// never simulated holds none); 0 until listening positions are summed.
std::vector<TComplex>& PowerResponseSum(TGenSettings& st) {
  if (st.powerResponseSum.empty()) st.powerResponseSum.resize(kMaxFreqPoints);
  return st.powerResponseSum;
}

// Equal angles down to the sign of a zero, which the geometry can carry.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The parts with sound, in list order: filed once per ComputeTotals rather
// than searched for at every angle.
void FillSources(const std::vector<TComponentBase*>& all, std::vector<TComponentBase*>& sources) {
  sources.clear();
  for (TComponentBase* c : all) {
    if (c->roles().sound != KindSound::None) sources.push_back(c);
  }
}

// Asks every part with sound of the list for its pressure at the
// observation angles (every grid index for index -1) and hands the response
// that counts to add, by the combine flag of the part that holds the
// entry's flags.
template <class Add>
void CollectSources(const std::vector<TComponentBase*>& all, double phiX, double phiY, int index,
                    bool diffract, Add add) {
  for (TComponentBase* c : all) {
    const RadiatedSound sound = Radiate(*c, phiX, phiY, index, diffract);
    if (sound.flags && sound.flags->combineR) add(sound.response);
  }
}

// Adds a response at every grid index; `added` tells whether any did.
struct AddOverGrid {
  TComplex* sums;
  int count;
  int step;
  bool* added;
  void operator()(const TComplex* response) const {
    if (!response) return;
    *added = true;
    for (int i = 0; i < count; i += step) sums[i] += response[i];
  }
};

// A sum clamped for the logarithm, its modulus, level (dB) and phase.
struct SumLevels {
  TComplex sum;
  double magnitude = 0;
  double level = 0;
  double phase = 0;
};
SumLevels LevelsOf(TComplex sum) {
  SumLevels l;
  l.sum = Clamped(sum, &l.magnitude);
  l.level = LevelOf(l.magnitude);
  l.phase = PhaseDegrees(l.sum);
  return l;
}

// The last grid index in steps of `step` below `count`.
int LastGridIndex(int count, int step) { return count > 0 ? (count - 1) / step * step : 0; }

}  // namespace

SimulationStatus TGenFilter::ComputeTotals(bool quiet) {
  if (SkipsSimulation()) return SkippedStatus();
  if (!quiet && TellDroppedSubCircuitsOnce(matrices.get())) {
    owner.prompter().warning(DroppedSubCircuitsText(simStatus.droppedSubCircuits), kNodeAnalysisCaption);
  }
  if (singular) {
    // Every result keeps its previous values.
    if (!quiet) owner.prompter().warning(kSingularMatrixText, kNodeAnalysisCaption);
    return simStatus;
  }
  simLists_.Reserve();
  FillSources(components.list(CL_ALL), simLists_.sources);
  const gensettings::OverlaySettings* onAxis = toleranceRun ? nullptr : ComputeListeningPositions();

  TGenSettings& st = *settings;
  // From the last accumulated values during a tolerance run too.
  if (st.showPowerResponse) {
    const double scale = st.powerRespRMS ? 10 : 20;
    const int count = GetFreqPointCount();
    const std::vector<TComplex>& sum = PowerResponseSum(st);
    for (int i = 0; i < count; i += GetFreqStep()) {
      st.powerResponse[i] = scale * std::log10(std::abs(sum[i]) + 1e-12) +
                            st.powerResponseOffset;
    }
  }
  if (!toleranceRun && st.polarSettings.enableAll) {
    ComputePolarData();
    // Polar points, if any frequency asks for them, overwrote single indices.
    const auto& enabled = st.polarSettings.enableF;
    if (std::find(enabled.begin(), enabled.end(), true) != enabled.end()) onAxis = nullptr;
  }
  ComputeOnAxisTotal(onAxis);
  ComputeTotalImpedance();
  totalsComputed_ = true;
  return simStatus;
}

// The on-axis total is often also a shown listening position (the first one
// looks straight ahead by default). When the last position summed looks
// where the total looks, with the same diffraction flag, the sources' arrays,
// pressureSum and the position's levels are exactly what the total would
// compute again: that position is returned.
const gensettings::OverlaySettings* TGenFilter::ComputeListeningPositions() {
  TGenSettings& st = *settings;
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  std::vector<TComplex>& powerSum = PowerResponseSum(st);
  std::fill(powerSum.begin(), powerSum.end(), kEmptySum);
  const gensettings::OverlaySettings* onAxis = nullptr;
  for (auto& position : st.overlaySettings) {
    if (!position.show) continue;
    position.EnsureArrays();
    const bool same = st.enableOffAxisDiffract && SameBits(position.phiX, st.splSettings.phiX) &&
                      SameBits(position.phiY, st.splSettings.phiY);
    onAxis = same ? &position : nullptr;
    pressureSum.fill(kEmptySum);
    bool added = false;
    CollectSources(simLists_.sources, position.phiX, position.phiY, -1, st.enableOffAxisDiffract,
                   AddOverGrid{pressureSum.data(), count, step, &added});
    const double w = st.powerRespRMS ? std::pow(10.0, 0.1 * position.powerResponseWeight)
                                     : std::pow(10.0, 0.05 * position.powerResponseWeight);
    // Where nothing radiates, every sum is the empty one: its levels once.
    const SumLevels silent = LevelsOf(kEmptySum);
    for (int i = 0; i < count; i += step) {
      const SumLevels l = added ? LevelsOf(pressureSum[i]) : silent;
      position.response[i] = l.sum;
      if (st.powerRespRMS) {
        powerSum[i] += TComplex(w * std::norm(l.sum), 0);
      } else {
        powerSum[i] += w * l.sum;
      }
      position.mag[i] = l.level;
      position.phase[i] = l.phase;
    }
  }
  return onAxis;
}

void TGenFilter::ComputePolarData() {
  auto& polar = settings->polarSettings;
  using Polar = TGenSettings::PolarSettings;
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  const int angles = polar.polar180 ? Polar::kAngles : Polar::kHalfCircleAngles;

  // Each slot's grid index: the first whose frequency reaches the slot's; a
  // frequency above the grid takes its last point rather than its first.
  std::array<int, Polar::kFrequencies> slotIndex{};
  for (int k = 0; k < Polar::kFrequencies; ++k) {
    if (!polar.enableF[k]) continue;
    slotIndex[k] = LastGridIndex(count, step);
    for (int i = 0; i < count; i += step) {
      if (settings->f[i] >= polar.freq[k]) {
        slotIndex[k] = i;
        break;
      }
    }
  }

  std::array<double, Polar::kFrequencies> highest;
  highest.fill(kNoLevel);
  for (int j = 0; j < angles; ++j) {
    const double a = polar.angle[j];
    const bool horizontal = polar.direction == 1;
    const double phiX = horizontal ? a : 0;
    const double phiY = horizontal ? 0 : a;
    for (int k = 0; k < Polar::kFrequencies; ++k) {
      if (!polar.enableF[k]) continue;
      const int index = slotIndex[k];
      TComplex sum = kEmptySum;
      CollectSources(simLists_.sources, phiX, phiY, index, polar.enablePolarDiffract,
                     [&](const TComplex* response) {
                       if (response) sum += response[index];
                     });
      const double level = 20 * std::log10(std::abs(Clamped(sum)));
      polar.data[k][j] = level;
      highest[k] = std::max(highest[k], level);
    }
  }
  if (!polar.normalize) return;
  for (int k = 0; k < Polar::kFrequencies; ++k) {
    if (!polar.enableF[k]) continue;
    for (int j = 0; j < angles; ++j) polar.data[k][j] -= highest[k];
  }
}

void TGenFilter::ComputeOnAxisTotal(const gensettings::OverlaySettings* same) {
  TGenSettings& st = *settings;
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  bool added = false;
  if (!same) {
    pressureSum.fill(kEmptySum);
    CollectSources(simLists_.sources, st.splSettings.phiX, st.splSettings.phiY, -1, true,
                   AddOverGrid{pressureSum.data(), count, step, &added});
  }

  // The optimizer's quick runs skip what only the display needs, unless its
  // phase target reads the phase.
  const bool quick = IsQuickSimulation();
  if (quick && !owner.optimizerPhaseTargetEnabled()) return;
  if (same) {  // never in a tolerance run
    for (int i = 0; i < count; i += step) {
      pressureSum[i] = same->response[i];  // clamped there
      splMag[i] = same->mag[i];
      splPhase[i] = same->phase[i];
    }
  } else if (toleranceRun) {
    for (int i = 0; i < count; i += step) {
      double magnitude = 0;
      pressureSum[i] = Clamped(pressureSum[i], &magnitude);
      splMag[i] = magnitude;  // linear, for the tolerance analysis
    }
  } else {
    // Where nothing radiates, every sum is the empty one: its levels once.
    const SumLevels silent = LevelsOf(kEmptySum);
    for (int i = 0; i < count; i += step) {
      const SumLevels l = added ? LevelsOf(pressureSum[i]) : silent;
      pressureSum[i] = l.sum;
      splMag[i] = l.level;
      splPhase[i] = l.phase;
    }
  }
  if (!quick && !toleranceRun) {
    GroupDelayFromPhase(st, splPhase.data(), groupDelay.data());
    ComputeTimeResponse();
  }
}

void TGenFilter::ComputeTotalImpedance() {
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  impedanceSum.fill(TComplex(1e-9, 0));
  for (TComponentBase* c : components.list(CL_IMPEDANCE)) {
    // Measured-data drivers never count, whatever their flag.
    if (!c->combineZ || c->roles().outsideTotalImpedance || !c->workArray) continue;
    if (step == 1) {
      AddReciprocalsOver(c->workArray, impedanceSum.data(), count);
    } else {
      for (int i = 0; i < count; i += step) impedanceSum[i] += cplx::Quotient(1.0, c->workArray[i]);
    }
  }
  if (step == 1) {
    InvertWithModulusOver(impedanceSum.data(), zMag.data(), count);
  } else {
    for (int i = 0; i < count; i += step) {
      impedanceSum[i] = cplx::Quotient(1.0, impedanceSum[i]);
      zMag[i] = cplx::Abs(impedanceSum[i]);
    }
  }
  if (!toleranceRun) {
    for (int i = 0; i < count; i += step) zPhase.Follow(i, impedanceSum[i]);
  }
}

// The time-response view of the graph window and of the render harness:
// formed from the total pressure after every full simulation.
void TGenFilter::ComputeTimeResponse() {
  if (settings) settings->timedomainSettings.Compute(*settings, pressureSum.data());
}

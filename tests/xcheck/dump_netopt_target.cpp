// netopt_target: the optimizer's target curves for a set of presets on the
// linear grid 20..20000 Hz in 20 Hz steps, as CSV on stdout (f, then one
// column per preset). test_netopt_target.py checks them against the
// cookbook biquads and the analog filters of scipy.
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "dump_registry.h"
#include "tools/optimizer/net_opt_objective.h"
#include "tools/optimizer/net_opt_source.h"

namespace {

// A source that is only a grid: the target needs nothing else.
class GridSource : public NetOptResponseSource {
 public:
  SimulationStatus solve(int) override { return {}; }
  int pointCount() const override { return 1000; }
  // The grid starts one step above zero: index 0 gives 20 Hz and index 999 gives 20000 Hz.
  double frequency(int i) const override { return 20.0 * (i + 1); }
  double transferDb(int) const override { return 0; }
  double impedanceMagnitude(int) const override { return 0; }
  double impedancePhase(int) const override { return 0; }
  int radiatorCount() const override { return 0; }
  bool radiatorSelected(int) const override { return false; }
  TComplex radiatorResponse(int, int) const override { return {}; }
  double radiatorLevel(int, int) const override { return 0; }
};

using Preset = std::pair<const char*, std::function<void(NetOptSettings&)>>;

std::vector<Preset> Presets() {
  auto lp = [](std::uint8_t align, int order) {
    // The inner lambda captures align and order by value because it is called long after lp() has
    // returned. For example, lp(kAlignButterworth, 4) yields a setter that writes that alignment,
    // order 4 and fc 2000 and leaves the other settings alone.
    return [=](NetOptSettings& s) {
      s.lp.align = align;
      s.lp.order = order;
      s.lp.fc = 2000;
    };
  };
  return {
      {"peq_parametric",
       [](NetOptSettings& s) {
         // Members not named in the braces get their defaults, and the other peq entries are not
         // touched.
         s.peq[0] = {.f = 1000, .dB = 6, .Q = 1, .slope = 6, .peqType = NetOptPeq::kParametric, .on = true};
       }},
      {"peq_low_shelf",
       [](NetOptSettings& s) {
         s.peq[0] = {.f = 1000, .dB = 6, .Q = 1, .slope = 12, .peqType = NetOptPeq::kLowShelf, .on = true};
       }},
      {"peq_high_shelf",
       [](NetOptSettings& s) {
         s.peq[0] = {.f = 3000, .dB = -4, .Q = 1, .slope = 9, .peqType = NetOptPeq::kHighShelf, .on = true};
       }},
      {"lp_butterworth4", lp(kAlignButterworth, 4)},
      {"lp_butterworth2", lp(kAlignButterworth, 2)},
      {"lp_linkwitz4", lp(kAlignLinkwitz, 4)},
      {"lp_flat_delay2", lp(kAlignFlatDelay, 2)},
      {"lp_variable_q", [](NetOptSettings& s) { s.lp = {.fc = 2000, .order = 0, .Q = 0.7071, .align = kAlignVariableQ}; }},
      {"hp_variable_slope12", [](NetOptSettings& s) { s.hp = {.fc = 55, .order = 0, .slope = 12, .align = kAlignVariableSlope}; }},
      {"slope1", [](NetOptSettings& s) { s.slope = 1; }},
      {"hp0_align0", [](NetOptSettings& s) { s.hp.align = 0; }},
      {"hp0_align2", [](NetOptSettings& s) { s.hp.align = 2; }},
  };
}

int DumpNetOptTarget(const std::vector<std::string>&) {
  // This count must agree with GridSource::pointCount(), which bounds the output loop.
  SetFreqPointCount(1000);
  SetFreqStep(1);
  GridSource grid;
  NetOptObjective objective(grid);
  const std::vector<Preset> presets = Presets();
  std::vector<std::array<double, NetOptObjective::kPoints>> columns;
  for (const auto& [name, set] : presets) {
    // Each preset starts from default settings, since its setter changes only a few fields and
    // would otherwise inherit those of the preset before it.
    NetOptSettings s;
    s.netOptTo = NetOptTarget::TransferFunction;
    set(s);
    objective.ComputeTarget(s);
    // The target is copied here because the same objective computes the next preset's curve.
    columns.push_back(objective.target);
  }
  std::cout << "f";
  // Header and columns both follow the order of presets, so each curve stands under its own name.
  for (const auto& preset : presets) std::cout << ',' << preset.first;
  std::cout << '\n';
  for (int i = 0; i < grid.pointCount(); ++i) {
    std::cout << FmtSci(grid.frequency(i), 16);
    // The index is unchecked, so pointCount() must not exceed NetOptObjective::kPoints, the length
    // of each column.
    for (const auto& column : columns) std::cout << ',' << FmtSci(column[i], 16);
    std::cout << '\n';
  }
  return 0;
}

const DumpRegistration kRegistration("netopt_target", DumpNetOptTarget);

}  // namespace

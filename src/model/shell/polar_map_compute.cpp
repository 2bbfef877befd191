/*
 * Computes the sound level over angle and frequency for a polar map. For each row's angle the
 * sources hand their complex responses to a callback that adds them into one shared sum, which is
 * then turned into decibels. The design's overload supplies the grid, the sources and the target
 * map, and records the parts generation by which a later check tells whether the map still fits
 * the design.
 */
#include "polar_map_compute.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/document/app_context.h"
#include "core/components/component_base.h"
#include "core/components/radiated_sound.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/plot/empty_page_text.h"
#include "core/plot/graph_assignment.h"
#include "core/document/global_flag_scopes.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/document/update_codes.h"
#include "core/support/level_floor.h"

// The window is thinned so that the columns fill about 600 pixels: 0 to 600 gives step 2, 300
// columns of 2 pixels and an image 720 wide. A window under 300 points keeps step 1 and gets wider
// columns, such as 100 columns of 6 pixels.
PolarMapGeometry polarMapGeometry(int first, int last) {
  PolarMapGeometry g;
  g.first = first;
  g.last = last;
  g.step = std::max(1, (last - first) / 300);
  g.columns = std::max(1, (last - first) / g.step);
  g.columnWidth = std::max(1.0, 600.0 / g.columns);
  g.imageWidth = static_cast<int>(g.columns * g.columnWidth + 90 + 30);
  return g;
}

void DesignPolarSources::Collect(double horizontal, double vertical, const Add& add) {
  const bool diffract = design_.settings->polarSettings.enablePolarDiffract;
  for (TComponentBase* c : design_.components.list(CL_ALL)) {
    const RadiatedSound sound = Radiate(*c, horizontal, vertical, -1, diffract);
    // Unlike the design's totals, the entry's own flag decides here also
    // for a driver whose sound leaves through its radiation elements.
    if (sound.entry && sound.entry->combineR) add(sound.response);
  }
}

bool ComputePolarMap(TPolarMap& map, bool horizontal, const PolarMapGrid& grid,
                     PolarMapSources& sources, AppContext& context) {
  // Tested before the map is touched, so a refusal leaves the earlier map whole.
  if (GetFreqStep() != 1) {
    context.prompter().warning(kPolarMapFastModeText, kPolarMapCaption);
    return false;
  }
  const int count = std::clamp(grid.count, 0, TPolarMap::kPoints);
  int first = 0;
  int last = count;
  DisplayedIndexWindow(grid.freq, count, 1, grid.fLow, grid.fHigh, &first, &last);
  const PolarMapGeometry g = polarMapGeometry(first, last);
  map.first = g.first;
  map.last = g.last;
  map.step = g.step;
  map.columnWidth = g.columnWidth;
  map.level.assign(static_cast<std::size_t>(TPolarMap::kRows) * TPolarMap::kPoints, 0.0);
  map.freq.assign(grid.freq, grid.freq + count);
  map.valid = true;

  QuickSimulationScope quick;
  std::vector<TComplex> sum(static_cast<std::size_t>(count));
  // Works on the one sum vector that every row reuses; a null response adds nothing.
  const PolarMapSources::Add add = [&sum, count](const TComplex* response) {
    if (!response) return;
    for (int i = 0; i < count; ++i) sum[static_cast<std::size_t>(i)] += response[i];
  };
  for (int row = 0; row < TPolarMap::kRows; ++row) {
    // Row 0 is +90 degrees, row 45 is 0 and row 90 is -90.
    const double angle = 90.0 - 2.0 * row;
    // Refilled for each row, or the pressures of the previous angle would be added in.
    std::fill(sum.begin(), sum.end(), TComplex(kLevelFloor, 0));
    if (horizontal) {
      sources.Collect(angle, 0.0, add);
    } else {
      sources.Collect(0.0, angle, add);
    }
    // Indexing from the row's first cell relies on a row's levels lying next to each other in grid
    // order.
    double* levels = &map.Level(0, row);
    for (int i = 0; i < count; ++i) {
      // |z| as sqrt of the norm: as exact as hypot here and much cheaper.
      levels[i] = 20.0 * std::log10(std::sqrt(std::norm(sum[static_cast<std::size_t>(i)])) + 1e-12);
    }
  }
  context.postUpdate(UPD_RESIMULATE_GRAPHS);
  return true;
}

bool PolarMapOutOfDate(const TPolarMap& map, const TGenFilter& design) {
  return map.valid && map.partsGeneration != design.components.generation();
}

bool ComputePolarMap(TGenFilter& design, bool horizontal) {
  if (!PolarMapHasSound(design)) return false;
  const TGenSettings& settings = *design.settings;
  PolarMapGrid grid;
  grid.freq = settings.f.data();
  // The smaller of the two counts keeps the grid from reading past the stored frequencies.
  grid.count = std::min(GetFreqPointCount(), static_cast<int>(settings.f.size()));
  grid.fLow = settings.activeRange->fLow;
  grid.fHigh = settings.activeRange->fHigh;
  DesignPolarSources sources(design);
  TPolarMap& map = design.polarMap[horizontal ? 0 : 1];
  // Taken before computing, so parts changed during the run leave the map out of date rather than
  // marked current.
  const std::uint64_t generation = design.components.generation();
  if (!ComputePolarMap(map, horizontal, grid, sources, design.context())) return false;
  map.partsGeneration = generation;
  return true;
}

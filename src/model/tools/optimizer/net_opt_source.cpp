/*
 * Gives the optimizer its view of a design: solve runs the network and the totals, and the getters
 * then read the design's own arrays at a grid index. The radiator getters go through Responses,
 * which rebuilds its cached component list when the design's parts generation has moved on. Values
 * read before a solve are those of the previous one.
 */
#include "net_opt_source.h"

#include <algorithm>
#include <cmath>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/radiator_items.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/settings/gen_settings.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"

DesignResponseSource::DesignResponseSource(TGenFilter& design) : design_(design) { Refresh(); }

const std::vector<const TComponentBase*>& DesignResponseSource::Responses() const {
  // The generation check comes before each use of the list, since a changed design may have freed
  // the components it points to.
  if (seen_ != design_.components.generation()) ReadResponses();
  return responses_;
}

void DesignResponseSource::Refresh() { ReadResponses(); }

void DesignResponseSource::ReadResponses() const {
  seen_ = design_.components.generation();
  const std::vector<TComponentBase*> owners = RadiatorFlagOwners(design_.components);
  // Entry k of the list is paired with the flag design_.radiator[k], so the list is cut at
  // kMaxRadiators.
  const std::size_t count = std::min(owners.size(), static_cast<std::size_t>(kMaxRadiators));
  responses_.assign(owners.begin(), owners.begin() + static_cast<std::ptrdiff_t>(count));
}

SimulationStatus DesignResponseSource::solve(int node) {
  SimulationStatus status = design_.SolveNetwork(node);
  const SimulationStatus totals = design_.ComputeTotals(/*quiet=*/true);
  // A singular result from the network, the totals or the design's own flag marks the whole solve
  // singular.
  status.singular = status.singular || totals.singular || design_.singular;
  return status;
}

int DesignResponseSource::pointCount() const {
  return std::min<int>(GetFreqPointCount(), static_cast<int>(design_.Settings().f.size()));
}
double DesignResponseSource::frequency(int i) const { return design_.Settings().f[i]; }
double DesignResponseSource::transferDb(int i) const { return design_.tfMag[i]; }
double DesignResponseSource::impedanceMagnitude(int i) const { return design_.zMag[i]; }
double DesignResponseSource::impedancePhase(int i) const {
  const TComplex z = design_.impedanceSum[i];
  return PhaseDegreesNoOffset(z);
}
bool DesignResponseSource::radiatorSelected(int k) const { return design_.radiator[k]; }

TComplex DesignResponseSource::radiatorResponse(int k, int i) const {
  const TComplex* r = Responses()[k]->positionResponse;
  return r ? r[i] : TComplex();
}

double DesignResponseSource::radiatorLevel(int k, int i) const {
  // The added 1e-12 keeps the logarithm finite: a zero response reads as -240 dB.
  return 20 * std::log10(std::abs(radiatorResponse(k, i)) + 1e-12);
}

TCurve* DesignResponseSource::radiatorCurve(int k) const { return Responses()[k]->hCurveMag; }

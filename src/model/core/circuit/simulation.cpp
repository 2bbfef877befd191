// The simulation road's entry and its first step: every component prepares
// its per-frequency data over the grid.
#include <array>
#include <cstdint>

#include "core/components/active_delay.h"
#include "core/components/component_base.h"
#include "core/components/kind_roles.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"

namespace {

enum class Prepare : std::uint8_t { Nothing, ComputeOnce, ComputeTwice, DelayResponse };

// What ComputeComponents asks of each kind, by type id. Everything unlisted
// here (notes, grounds, wires, file impedances, generators, op-amps,
// summers, gains) prepares nothing, unless its kind registered otherwise.
constexpr std::array<Prepare, 256> MakePrepareTable() {
  std::array<Prepare, 256> table{};
  for (int type : {CT_SWITCH, CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR, CT_TRAFO, CT_TRAFO3})
    table[static_cast<std::size_t>(type)] = Prepare::ComputeOnce;
  table[CT_DELAY] = Prepare::DelayResponse;
  return table;
}
constexpr std::array<Prepare, 256> kPrepare = MakePrepareTable();

Prepare PrepareOf(const TComponentBase& c) {
  const int typeId = c.typeId;
  if (typeId >= 0 && typeId < static_cast<int>(kPrepare.size())) {
    const Prepare listed = kPrepare[static_cast<std::size_t>(typeId)];
    if (listed != Prepare::Nothing) return listed;
  }
  switch (c.roles().preparation) {
    case KindPreparation::ComputeOnce: return Prepare::ComputeOnce;
    case KindPreparation::ComputeTwice: return Prepare::ComputeTwice;
    case KindPreparation::Nothing: break;
  }
  return Prepare::Nothing;
}

void PrepareDelay(TComponentBase& c, const TGenSettings& settings) {
  // A type-62 section still kept as an opaque stand-in is no delay.
  if (auto* delay = dynamic_cast<TDelayComponent*>(&c)) delay->ComputeDelayResponse(settings);
}

}  // namespace

SimulationStatus TGenFilter::SkippedStatus() const {
  SimulationStatus status;
  status.skipped = true;
  return status;
}

SimulationStatus TGenFilter::Simulate(bool quiet) {
  if (SkipsSimulation()) return SkippedStatus();
  ComputeComponents();
  SolveNetwork(0);
  return ComputeTotals(quiet);
}

SimulationStatus TGenFilter::ComputeComponents() {
  if (SkipsSimulation()) return SkippedStatus();
  // From the chain head: CL_ALL files a group's members before the group,
  // and the chain that starts at a member never reaches the top level.
  if (components.head) components.head->ResolveReferences(true);
  // A radiation element files what it references: rebuild once, after the
  // walk, so that no list changes while it is being iterated.
  if (components.listsStale) {
    components.Rebuild();
    components.listsStale = false;
  }
  const TComplex* s = settings->s.data();
  // After a singular solve every part computes anew, whatever it kept.
  if (singular) ForgetComputedValues();
  const std::uint64_t grid = gridVersion_.Check(settings->s);
  for (TComponentBase* c : components.list(CL_ALL)) {
    switch (PrepareOf(*c)) {
      case Prepare::ComputeOnce:
        c->ComputeUnlessCurrent(s, grid);
        break;
      case Prepare::ComputeTwice:
        c->Compute(s);
        c->Compute(s);
        break;
      case Prepare::DelayResponse:
        PrepareDelay(*c, *settings);
        break;
      case Prepare::Nothing:
        break;
    }
  }
  return simStatus;
}

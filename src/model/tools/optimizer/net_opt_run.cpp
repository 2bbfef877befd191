/*
 * Carries an optimizer run through its life on one design. Start refreshes the response source,
 * clears the search's alarms and part directions and computes the target. Tick then tells the
 * owner whether a pass is due, and Stop snaps the targets and recomputes everything at the full
 * frequency step. HasTargets and StartRefusal need no run, only a design.
 */
#include "net_opt_run.h"

#include <algorithm>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/components/component_base.h"

// Each member takes one built before it, so the header's order source_, objective_, search_ must
// stay.
NetOptRun::NetOptRun(TGenFilter& design, TRandom& random, NetOptSearchHooks hooks)
    : design_(design), source_(design), objective_(source_), search_(design, objective_, random, std::move(hooks)) {}

bool NetOptRun::Start(NetOptSettings& s) {
  if (design_.editMode) return false;
  source_.Refresh();
  search_.running = true;
  search_.alarms.clear();
  search_.partStepUp.fill(false);
  SetFreqStep(FreqStepFor(s, true));
  objective_.ComputeTarget(s);
  return true;
}

bool NetOptRun::HasTargets(TGenFilter& design) {
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (c->IsOptimizerTarget()) return true;
  }
  return false;
}

std::string NetOptRun::StartRefusal(TGenFilter& design) {
  if (design.editMode) return "The schematic is in Edit mode: switch it to Simulate to start the optimizer.";
  if (HasTargets(design)) return {};
  const auto& all = design.components.list(CL_ALL);
  // An empty design lands here too, since none_of holds for an empty list.
  if (std::none_of(all.begin(), all.end(), [](const TComponentBase* c) { return c->HasOptimizerValues(); }))
    return "Nothing to optimize: the design has no part the optimizer can change (passive parts, filter blocks, "
           "delays, gains, processors, drivers, enclosures).";
  return "Nothing to optimize: mark parts in the list (>>>) or \"Optimize\" in their dialogs";
}

void NetOptRun::SnapProcessors(TGenFilter& design) {
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (c->IsOptimizerTarget()) c->SnapOptimizerValues();
}

void NetOptRun::Stop(NetOptSettings& s) {
  search_.running = false;
  // Snapped before the recompute below, so that the final response belongs to the snapped values.
  SnapProcessors(design_);
  SetFreqStep(FreqStepFor(s, false));
  objective_.ComputeTarget(s);
  design_.ComputeComponents();
  objective_.ComputeResponse(s, 0);
}

bool NetOptRun::Tick(NetOptSettings& s) {
  if (!running()) return false;
  if (design_.editMode) {
    Stop(s);
    return false;
  }
  return true;
}

/*
 * Carries the optimizer's target flags between a component and its check list. Both directions go
 * by position: row i + 2 stands for radiator i, so rows must come back in the order they were
 * filled.
 */
#include "optimize_targets.h"

#include "core/components/component_base.h"
#include "core/document/gen_filter.h"

std::vector<TargetRow> FillOptimizeTargetList(const TComponentBase& component) {
  std::vector<TargetRow> rows;
  rows.push_back({"Transfer func.", component.optToTransferFunction});
  rows.push_back({"Impedance", component.optToImpedance});
  if (!component.owner) return rows;
  const auto& radiators = component.owner->components.list(CL_RADIATORS);
  for (std::size_t i = 0; i < radiators.size(); ++i) {
    bool bound = i < component.optToRadiator.size();
    rows.push_back({radiators[i]->nickName, bound && component.optToRadiator[i]});
  }
  return rows;
}

void ReadOptimizeTargetList(const std::vector<TargetRow>& rows, TComponentBase& component) {
  if (rows.size() > 0) component.optToTransferFunction = rows[0].checked;
  if (rows.size() > 1) component.optToImpedance = rows[1].checked;
  // Adding 2 to i avoids rows.size() - 2, which would wrap around for fewer than two rows.
  for (std::size_t i = 0; i + 2 < rows.size() && i < component.optToRadiator.size(); ++i)
    component.optToRadiator[i] = rows[i + 2].checked;
}

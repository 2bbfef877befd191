// The parts grid of a group's properties window: one row per part.
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "passive_component.h"

namespace {

bool HasGridRow(int typeId) { return typeId != CT_SWITCH && typeId != CT_WIRE; }

}  // namespace

void TPassiveComponent::FillGrid(std::vector<ParamRow>& rows, bool /*header*/) {
  if (!HasGridRow(typeId)) return;
  // Taken before the push, the number of rows already present is the index this part's row will
  // get. GridKeyDown compares the key's row with it, so it holds only for the list filled last.
  gridRow = static_cast<int>(rows.size());
  const ValueDisplay shown = GetValueDisplay();
  const std::string mark = IsOptimizerTarget() ? "*" : "";
  rows.push_back({mark + shown.designator, FmtFixed(values[0].val * shown.factor, 3).str(), shown.unit});
}

bool TPassiveComponent::GridKeyDown(int row, int key, bool /*header*/) {
  // FillGrid gives switches and wires no row and leaves their gridRow unset, so the kind is tested
  // before the index.
  if (!HasGridRow(typeId) || row != gridRow) return false;
  if (key != kGridKeyLeft && key != kGridKeyRight) return false;
  StepValue(key == kGridKeyRight);
  return true;
}

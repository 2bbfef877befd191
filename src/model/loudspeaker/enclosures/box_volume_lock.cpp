#include "box_volume_lock.h"

#include <algorithm>
#include <vector>

#include "abr_component.h"
#include "box_component.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "port_component.h"

namespace {

// The boxes of the design whose volume is locked.
std::vector<TBoxComponent*> LockedBoxes(TGenFilter& design) {
  std::vector<TBoxComponent*> boxes;
  for (TComponentBase* c : design.components.list(CL_BOXES)) {
    auto* box = dynamic_cast<TBoxComponent*>(c);
    if (box && box->lockSumVolume) boxes.push_back(box);
  }
  return boxes;
}

double SumOfVolumes(const std::vector<TBoxComponent*>& boxes) {
  double sum = 0;
  for (const TBoxComponent* box : boxes) sum += box->current().V.val;
  return sum;
}

}  // namespace

double LockedBoxVolume(TGenFilter& design) { return SumOfVolumes(LockedBoxes(design)); }

void RebalanceLockedBoxes(TGenFilter& design, const TBoxComponent& changed, double total) {
  const std::vector<TBoxComponent*> boxes = LockedBoxes(design);
  if (boxes.size() < 2) return;
  const double delta = (SumOfVolumes(boxes) - total) / static_cast<double>(boxes.size() - 1);
  for (TBoxComponent* box : boxes) {
    if (box == &changed) continue;
    TComp& v = box->current().V;
    v.val = std::clamp(v.val - delta, v.minVal, v.maxVal);
    box->Compute(nullptr);
  }
}

void RefreshBoxBoundParts(TGenFilter& design) {
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (auto* port = dynamic_cast<TPortComponent*>(c)) {
      port->UpdateTuning();
      c->Compute(nullptr);
    } else if (auto* radiator = dynamic_cast<TABRComponent*>(c)) {
      radiator->UpdateDependentParameters(-1);
      c->Compute(nullptr);
    }
  }
}

// The walk of the marked parameters; a moved volume, or a locked box
// while the run keeps the locked total, moves the other locked boxes and
// the ports and passive radiators with it.
void TBoxComponent::MoveOptimizerValues(OptimizerMoves& moves) {
  TBoxComponentBase::MoveOptimizerValues(moves);
  bool volumeMoved = paramCount > 0 && params[0] && params[0]->opt;
  double total = 0;
  if (lockSumVolume && owner && moves.LockedTotalVolume(total)) {
    RebalanceLockedBoxes(*owner, *this, total);
    volumeMoved = true;
  }
  if (volumeMoved && owner) RefreshBoxBoundParts(*owner);
}

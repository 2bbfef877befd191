/*
 * Resets the highest node to ground, then asks each listed component for its pin positions,
 * counting pins from 1.
 */
#include "netlist.h"

#include "component_array.h"
#include "component_base.h"

void TCompNode::Build(TComponentArray& components) {
  maxNode_ = 0;
  for (TComponentBase* c : components.list(CL_ALL)) {
    for (int pin = 1; pin <= c->lastPinIndex && pin <= TComponentBase::kMaxPins; ++pin) {
      c->GetPinPos(pin);
    }
  }
}

#include "connection_faults.h"

#include <unordered_map>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/components/kind_roles.h"
#include "core/components/opaque_component.h"

const char* ConnectionFaultText(TConnectionFaultKind kind) {
  switch (kind) {
    case TConnectionFaultKind::OutputOnGround:
    case TConnectionFaultKind::InputOnGround:
      return "Cannot connect directly to GND";
    case TConnectionFaultKind::OutputsTogether:
      return "Cannot connect outputs together";
    case TConnectionFaultKind::Unconnected:
      break;
  }
  return "";
}

int DrivenOutputPin(int typeId) {
  switch (typeId) {
    case CT_GENERATOR:
    case CT_SUM2:
    case CT_SUM3:
      return 1;
    case CT_OPAMP:
      return 3;
    case CT_DELAY:
    case CT_GAIN:
      return 2;
    default:
      return RolesOfKind(typeId).drivenOutputPin;
  }
}

bool TakesPartInNetlist(const TComponentBase& component) {
  if (component.typeId == CT_USERNOTE) return false;
  return dynamic_cast<const OpaqueComponent*>(&component) == nullptr;
}

namespace {

// The drivers' rounds, in stamping order: generators first, then op-amps,
// then the signal blocks.
enum DriverRound : int { kRoundGenerators, kRoundOpAmps, kRoundSignalBlocks, kDriverRounds };

DriverRound RoundOf(int typeId) {
  if (typeId == CT_GENERATOR) return kRoundGenerators;
  if (typeId == CT_OPAMP) return kRoundOpAmps;
  return kRoundSignalBlocks;
}

}  // namespace

std::vector<TDriverState> ClassifyDrivers(const TComponentArray& components) {
  std::vector<TDriverState> drivers;
  for (int round = kRoundGenerators; round < kDriverRounds; ++round) {
    for (TComponentBase* c : components.list(CL_ALL)) {
      const int pin = DrivenOutputPin(c->typeId);
      if (pin == 0 || pin > c->lastPinIndex || RoundOf(c->typeId) != round) continue;
      if (!TakesPartInNetlist(*c)) continue;
      if (c->typeId == CT_OPAMP && c->nodeOfPin[1] == 0) continue;
      TDriverState d;
      d.component = c;
      d.pin = pin;
      d.node = c->nodeOfPin[pin];
      d.onGround = d.node == 0;
      drivers.push_back(d);
    }
  }
  std::unordered_map<int, TDriverState*> firstOnNode;
  for (TDriverState& d : drivers) {
    if (d.onGround) continue;
    auto [it, fresh] = firstOnNode.try_emplace(d.node, &d);
    if (fresh) {
      d.drives = true;
    } else {
      d.shared = true;
      it->second->shared = true;
    }
  }
  return drivers;
}

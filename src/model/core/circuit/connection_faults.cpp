/*
 * Finds, from each component's kind and the nodes its pins now hold, which driven output controls
 * each circuit node. ClassifyDrivers gathers the outputs in one pass over the list per round, then
 * groups them by node to mark the one that drives and those that share. Nothing is kept between
 * calls, so the result is only as current as nodeOfPin.
 */
#include "connection_faults.h"

#include <algorithm>
#include <utility>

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

// Passive kinds land in the last round too; ClassifyDrivers has already dropped them by their pin
// 0.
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
      // The test against lastPinIndex comes before nodeOfPin is read with this pin.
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
  // By node, in stamping order within a node: the first of each node
  // drives it, and a node with two or more has them all shared.
  std::vector<std::pair<int, std::size_t>> byNode;
  byNode.reserve(drivers.size());
  // Grounded outputs stay in the result but never drive or count as shared, even when several sit
  // on ground.
  for (std::size_t k = 0; k < drivers.size(); ++k)
    if (!drivers[k].onGround) byNode.emplace_back(drivers[k].node, k);
  // Pairs order by node, then by index, which keeps stamping order within a node. Outputs on nodes
  // 4, 2, 4 sort to (2,1), (4,0), (4,2): drivers 1 and 0 drive, 0 and 2 are shared.
  std::sort(byNode.begin(), byNode.end());
  for (std::size_t at = 0; at < byNode.size();) {
    std::size_t end = at + 1;
    while (end < byNode.size() && byNode[end].first == byNode[at].first) ++end;
    drivers[byNode[at].second].drives = true;
    if (end - at > 1)
      for (std::size_t k = at; k < end; ++k) drivers[byNode[k].second].shared = true;
    at = end;
  }
  return drivers;
}

#include "tolerance_items.h"

#include <map>

#include "core/components/component_types.h"
#include "core/components/part_walk.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"

namespace {

void PassiveItems(TComponentBase& c, std::vector<ToleranceItem>& out) {
  auto& part = static_cast<TPassiveComponent&>(c);
  if (part.current().tol.enable) out.push_back({&part.current().tol, &c});
}

// The four unit values the driver scales in a tolerance run.
void TSDriverItems(TComponentBase& c, std::vector<ToleranceItem>& out) {
  auto& driver = static_cast<TTSDriverComponent&>(c);
  if (driver.units.empty()) return;
  TTSSpeaker& unit = driver.unit();
  for (int k : {TTSSpeaker::kRe, TTSSpeaker::kMmd, TTSSpeaker::kCms, TTSSpeaker::kBl}) {
    TComp* p = unit.params[k].get();
    if (p && p->tol.enable) out.push_back({&p->tol, &c});
  }
}

std::map<int, ToleranceItemSource>& Sources() {
  static std::map<int, ToleranceItemSource> sources = {
      {CT_RESISTOR, PassiveItems},
      {CT_INDUCTOR, PassiveItems},
      {CT_CAPACITOR, PassiveItems},
      {CT_TSDRIVER, TSDriverItems},
  };
  return sources;
}

}  // namespace

void RegisterToleranceItemSource(int typeId, ToleranceItemSource source) {
  Sources()[typeId] = std::move(source);
}

void UnregisterToleranceItemSource(int typeId) { Sources().erase(typeId); }

std::vector<ToleranceItem> CollectToleranceItems(TGenFilter& design, std::size_t limit) {
  std::vector<ToleranceItem> items;
  const auto& sources = Sources();
  // Every part in the circuit, group members included.
  ForEachPart(design.components.head, [&](TComponentBase& c) {
    if (items.size() >= limit) return;
    auto source = sources.find(c.typeId);
    if (source != sources.end()) source->second(c, items);
  });
  if (items.size() > limit) items.resize(limit);
  return items;
}

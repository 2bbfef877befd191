/*
 * Walks the circuit's parts, which append to one shared vector until it is full.
 */
#include "tolerance_items.h"

#include "core/components/component_base.h"
#include "core/components/part_walk.h"
#include "core/document/gen_filter.h"

std::vector<ToleranceItem> CollectToleranceItems(TGenFilter& design, std::size_t limit) {
  std::vector<ToleranceItem> items;
  // Every part in the circuit, group members included.
  ForEachPart(design.components.head, [&](TComponentBase& c) {
    if (items.size() < limit) c.AppendToleranceItems(items);
  });
  // A part that appends three items at limit - 1 overshoots by two, cut here.
  if (items.size() > limit) items.resize(limit);
  return items;
}

#pragma once
#include <cstddef>
#include <functional>
#include <vector>

class TComponentBase;
class TGenFilter;
struct TTolerance;

// One toleranced value of a design: the record whose `useUp` a corner sets,
// and the component that must recompute once its items are set.
struct ToleranceItem {
  TTolerance* tol = nullptr;
  TComponentBase* owner = nullptr;
};

// Appends a component's toleranced values, in its own order.
using ToleranceItemSource = std::function<void(TComponentBase&, std::vector<ToleranceItem>&)>;

// The sources by type id: the resistor, inductor, capacitor and T/S driver
// sources are built in, and no kind registers one of its own; a test
// registers a stand-in kind's. Registering again replaces the kind's source.
void RegisterToleranceItemSource(int typeId, ToleranceItemSource source);
void UnregisterToleranceItemSource(int typeId);

// The design's toleranced values in chain order, at most `limit` of them.
std::vector<ToleranceItem> CollectToleranceItems(TGenFilter& design, std::size_t limit);

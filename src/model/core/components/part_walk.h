#pragma once
#include <functional>

class TComponentBase;

// The one walk over the parts of a circuit: the components chained from
// `first` and, just before each group, the members of the group's current
// list (nested groups the same way). Members of a group's other lists (its
// stored value sets) are not in the circuit and are not visited.
//
// The category lists (CL_ALL and the rest) are filed by this walk. Whatever
// looks for a design's parts (tools, lists, curves) walks these lists or
// this walk, never the bare chain, which holds the top-level parts only.
void ForEachPart(TComponentBase* first, const std::function<void(TComponentBase&)>& visit);

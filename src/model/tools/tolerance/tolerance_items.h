#pragma once
#include <cstddef>
#include <vector>

#include "core/components/comp.h"

class TGenFilter;

// The design's toleranced values in chain order, at most `limit` of them:
// every part, group members included, appends its own
// (TComponentBase::AppendToleranceItems).
std::vector<ToleranceItem> CollectToleranceItems(TGenFilter& design, std::size_t limit);

#pragma once
// Small pieces the enclosure kinds share: the parameter records of the box,
// port and passive radiator, and the port's and radiator's tie to the box
// they take their volume from.
#include <string>
#include <vector>

#include "core/components/comp.h"

class TBoxComponent;
class TBoxComponentBase;
class TComponentBase;

// A parameter shown under the symbol; `grid` also lists it in the grid and
// makes it an optimiser target.
TComp MakeEnclosureParam(TComponentBase* owner, const char* name, double value, double min,
                         double max, const char* format, const char* unit, double scale, bool grid);
// Value and limits, as a store area copies a record.
void CopyParamValue(const TComp& from, TComp& to);
// The box the element's refNum names, resolved without following the
// chain; when there is none the reference is cleared (refNum -1).
TBoxComponent* ResolveBoxReference(TBoxComponentBase& element);
// The "nUnits" key of a port or radiator: a count outside 1..4 is noted in
// problems and clamped.
bool ReadUnitCount(std::string& line, int& nUnits, std::vector<std::string>& problems);

#pragma once
#include <string>
#include <vector>

class TComponentBase;

// The component-list lines of the first radiation element that references
// c: the unit offsets in mm and, when in use, the extra transfer function.
void DescribeRadiationPosition(TComponentBase& c, int nUnits, std::vector<std::string>& lines);

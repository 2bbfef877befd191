#pragma once
#include <cstddef>
#include <string>
#include <vector>

class TComponentBase;

// The component-list lines of the first radiation element that references
// c: the unit offsets in mm and, when in use, the extra transfer function.
void DescribeRadiationPosition(TComponentBase& c, int nUnits, std::vector<std::string>& lines);

// The last n characters of a file path in a description: the end names the file.
std::string LastChars(const std::string& s, std::size_t n);

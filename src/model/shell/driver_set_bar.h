#pragma once
#include <string>
#include <vector>

class TGenFilter;

// The schematic's driver-set bar in simulate mode: a combo of the design's
// driver sets by nickname, "New" and "Delete". Each action returns the
// update code the window posts (0: none).

struct DriverSetBarRows {
  std::vector<std::string> names;  // one per set, in list order
  int current = 0;
};
DriverSetBarRows DriverSetRows(const TGenFilter& design);

// A set chosen from the list (index < 0: typing, nothing happens).
int ChooseDriverSet(TGenFilter& design, int index, const std::string& text);
// A new current set of every driver's present setup, named "Driver set N"
// with the first N from the set count + 1 on that no set bears.
int AddDriverSet(TGenFilter& design);
int DeleteDriverSet(TGenFilter& design);
// The combo's text names the current set (leaving the combo, opening its list).
void RenameDriverSet(TGenFilter& design, const std::string& text, bool markModified);

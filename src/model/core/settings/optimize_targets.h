#pragma once
#include <string>
#include <vector>

class TComponentBase;

// One row of the check list in which a component dialog offers the
// optimizer's targets.
struct TargetRow {
  std::string label;
  bool checked = false;
};

// "Transfer func.", "Impedance", then the nickname of every radiator of the
// component's design (CL_RADIATORS), each checked by the component's flag.
// Radiators past the 50th are listed unchecked: they have no flag.
std::vector<TargetRow> FillOptimizeTargetList(const TComponentBase& component);
// Writes the flags back from the rows (rows past the 50th radiator are not
// bound to anything).
void ReadOptimizeTargetList(const std::vector<TargetRow>& rows, TComponentBase& component);

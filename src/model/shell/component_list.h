#pragma once
#include <string>
#include <vector>

class TGenFilter;

// The main window's component list: for 21 kinds in a fixed order, every
// component of the kind by its running number, each described by itself
// (TComponentBase::Describe); a kind's title line comes just before the
// first component described after it, and a kind without a title keeps
// the title of the kind before it pending. The parts of any other kind that
// describes itself follow, by type id, under "Other components:".
std::vector<std::string> ComponentListLines(TGenFilter& design);

#pragma once
#include <string>
#include <vector>

class TComponentArray;
class TComponentBase;

// The radiator list (CL_RADIATORS) names what radiates; a radiation element
// of a Thiele/Small driver files the driver, once per element. What the user
// ticks for such an entry (Settings > SPL/Xfer: Show, Combine, phase and
// group delay) and the entry's SPL curves belong to the radiation element:
// the m-th filing of a driver stands for the m-th element naming it. Every
// other entry carries its own flags and curves.
//
// One component per entry of the radiator list, in its order: the one that
// holds the entry's flags and SPL curves. The settings dialog, the graph
// pages and the optimizer read the same component for an entry.
std::vector<TComponentBase*> RadiatorFlagOwners(const TComponentArray& components);

// An entry as the lists show it: a radiator by its own name; a driver's filing
// as "driver:element", so two elements of one driver read apart.
std::string RadiatorEntryText(const TComponentBase& entry, const TComponentBase& owner);

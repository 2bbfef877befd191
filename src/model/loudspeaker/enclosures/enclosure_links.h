#pragma once

class TComponentGroup;

// An enclosure group's members named by their roles ("Box", "Port
// radiation", ...) and the references between them set, as the group's
// wizard type draws them: which box a port vents, which port or driver a
// radiation element radiates for, which driver a box load holds. Run after
// every netlist build (TComponentGroup::LinkMembers), so node numbers are
// current; the enclosures' registration hands it to the core.
void LinkEnclosureMembers(TComponentGroup& group);

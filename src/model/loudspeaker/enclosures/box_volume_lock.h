#pragma once

class TBoxComponent;
class TGenFilter;

// The boxes whose volume is locked keep their sum while the optimizer moves
// one of them (TBoxComponent::MoveOptimizerValues), and the ports and
// passive radiators follow the volumes of their boxes.

// The sum of the volumes of the boxes whose volume is locked (m^3).
double LockedBoxVolume(TGenFilter& design);
// The locked boxes other than `changed` take up the difference to the
// total in equal parts, each within its own limits.
void RebalanceLockedBoxes(TGenFilter& design, const TBoxComponent& changed, double total);
// Ports and passive radiators follow the volume of their box.
void RefreshBoxBoundParts(TGenFilter& design);

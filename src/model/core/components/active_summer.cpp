/*
 * Lays out the summing blocks, output right and inputs on the other sides, and saves them with no
 * values of their own.
 */
#include "active_summer.h"

#include "active_shared.h"

TSumComponent::TSumComponent(int type, int pins, TGenFilter* design)
    : TComponentBase(type, pins, 6, design) {
  pt[1] = {2, 0};
  pt[2] = {0, -2};
  pt[3] = {0, 2};
  if (pins >= 4) pt[4] = {-2, 0};
  labelCount = 0;
  minDrag = 1;
  maxDrag = 40;
  // During base construction the virtual call reaches only the base version, so the leads are laid
  // again here from these pins.
  UpdateGeometry();
}

TSum2Component::TSum2Component(TGenFilter* design) : TSumComponent(CT_SUM2, 3, design) {}

TSum3Component::TSum3Component(TGenFilter* design) : TSumComponent(CT_SUM3, 4, design) {}

// Every lead runs straight from its pin into the centre of the circle.
void TSumComponent::UpdateGeometry() {
  for (int pin = 1; pin <= lastPinIndex; ++pin) SetStraightLead(*this, pin, {0, 0});
  SetBoundsAroundOrigin(*this, 2);
}

void TSumComponent::Rotate() {
  // Stays in 0..3, the only quarter turns RotatePoint handles; 3 wraps to 0.
  rot = (rot + 1) % 4;
  UpdateGeometry();
}

void TSumComponent::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  WriteBodyEnd(out);
}

void TSumComponent::Load(std::istream& in) {
  if (LoadHeader(in)) ReadPartValues(in, bodyKept, [](std::string&) { return false; });
}

/*
 * Sets up a one-pin symbol without labels and saves it with no values in its body; on loading, its
 * reader claims no body line.
 */
#include "ground.h"

#include "active_shared.h"

TGNDComponent::TGNDComponent(TGenFilter* design) : TComponentBase(CT_GND, 1, 6, design) {
  pt[1] = {-4, 0};
  labelCount = 0;
  minDrag = 2;
  maxDrag = 40;
  rot = kUprightRot;  // the pin lies above the symbol
  UpdateGeometry();
}

void TGNDComponent::Save(std::ostream& out) {
  SaveHeader(out);
  out << "  {\n";
  WriteBodyEnd(out);
}

void TGNDComponent::Load(std::istream& in) {
  if (LoadHeader(in)) ReadPartValues(in, bodyKept, [](std::string&) { return false; });
}

#include "active_opamp.h"

#include "active_shared.h"
#include "core/document/number_text.h"

TOPComponent::TOPComponent(TGenFilter* design) : TActiveComponent(CT_OPAMP, 3, 6, design) {
  pt[1] = {-4, -2};
  pt[2] = {-4, 2};
  pt[3] = {4, 0};
  minDrag = 4;
  maxDrag = 40;
  nickName = "OP " + FmtInt(num).str();
  UpdateGeometry();
  UpdateCurveNames();
}

// The inputs' leads run level to the symbol's vertical axis, the output's
// to the origin; nothing else of the symbol touches another part.
void TOPComponent::UpdateGeometry() {
  for (int pin = 1; pin <= lastPinIndex; ++pin)
    SetStraightLead(*this, pin, pin == 3 ? GridPoint{0, 0} : GridPoint{0, pt[pin].y});
  SetBoundsAroundOrigin(*this, 3);
}

bool TOPComponent::Click(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Click, x, y);
}

bool TOPComponent::Edit(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y);
}

void TOPComponent::PostSolve(const TComplex* result, int freqIndex) {
  outputNode = nodeOfPin[3];
  TActiveComponent::PostSolve(result, freqIndex);
}

void TOPComponent::Save(std::ostream& out) {
  TActiveComponent::Save(out);
  out << "   {\n   }\n  }\n }\n";
}

/*
 * Sets up a connector's points and size, opens its editor and stores it as a header with an empty
 * body.
 */
#include "connector.h"

#include "active_shared.h"
#include "core/document/number_text.h"

TConnectorComponent::TConnectorComponent(TGenFilter* design)
    : TComponentBase(CT_CONNECTOR, 1, 6, design) {
  pt[1] = {-4, 0};
  // Slot 9 is the first label, which the header code writes as pt[T0] because labelCount is 1.
  pt[9] = {-4, -2};
  labelCount = 1;
  minDrag = 2;
  maxDrag = 40;
  UpdateGeometry();
}

void TConnectorComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  SetBoundsAroundOrigin(*this, 2);
}

bool TConnectorComponent::Click(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Click, x, y);
}

bool TConnectorComponent::Edit(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y);
}

std::string TConnectorComponent::Caption() const { return "Connector " + FmtInt(num).str(); }

void TConnectorComponent::Save(std::ostream& out) {
  SaveHeader(out);
  // The empty body is still written, since LoadHeader reports success only on reaching its opening
  // line.
  out << "  {\n";
  WriteBodyEnd(out);
}

void TConnectorComponent::Load(std::istream& in) {
  if (LoadHeader(in)) ReadPartValues(in, bodyKept, [](std::string&) { return false; });
}

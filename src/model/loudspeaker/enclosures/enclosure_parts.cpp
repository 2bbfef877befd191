/*
 * Helpers for enclosure elements that build and copy parameters, find the referenced box and read
 * the unit count.
 */
#include "enclosure_parts.h"

#include <algorithm>

#include "box_component.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/number_text.h"

TComp MakeEnclosureParam(TComponentBase* owner, const char* name, double value, double min,
                         double max, const char* format, const char* unit, double scale, bool grid) {
  TComp p(owner, StepMode::FivePercent, name, value, min, max, format, format, unit, scale);
  p.opt = grid;
  p.showInLabel = true;
  p.showInGrid = grid;
  return p;
}

void CopyParamValue(const TComp& from, TComp& to) {
  to.val = from.val;
  to.minVal = from.minVal;
  to.maxVal = from.maxVal;
}

TBoxComponent* ResolveBoxReference(TBoxComponentBase& element) {
  element.refComponent =
      FindReferenced(element.owner, element.refNum, [](int t) { return t == CT_BOX; });
  auto* box = dynamic_cast<TBoxComponent*>(element.refComponent);
  if (!box) {
    // Clearing the number with the pointer keeps the two in agreement: a number that leads to no
    // box does not outlive this call.
    element.refComponent = nullptr;
    element.refNum = -1;
  }
  return box;
}

bool ReadUnitCount(std::string& line, int& nUnits, std::vector<std::string>& problems) {
  if (!ReadKeyInt(line, "nUnits", nUnits)) return false;
  // A held number still counts as read: 9 becomes 4 and 0 becomes 1. The note is built before
  // nUnits is overwritten, as it shows both numbers.
  if (nUnits < 1 || nUnits > 4) {
    const int used = std::clamp(nUnits, 1, 4);
    problems.push_back(HeldValueNote("nUnits", FmtInt(nUnits).str(), FmtInt(used).str()));
    nUnits = used;
  }
  return true;
}

/*
 * Finds the radiation element that refers to a given component and adds its offsets and extra
 * transfer function to that component's description. The reference is held by the radiation
 * element, so the design's component list is searched for it.
 */
#include "describe_position.h"

#include <algorithm>
#include <cmath>

#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "curve_files.h"
#include "radiation_component.h"

namespace {

std::string Offsets(const TRadiationComponent& r, int k) {
  return "X = " + FixedText(r.dX[k] * 1000, 2, 3) + ", Y = " + FixedText(r.dY[k] * 1000, 2, 3) +
         ", Z = " + FixedText(r.dZ[k] * 1000, 2, 3) + " [mm]";
}

}  // namespace

void DescribeRadiationPosition(TComponentBase& c, int nUnits, std::vector<std::string>& lines) {
  if (!c.owner) return;
  for (TComponentBase* other : c.owner->components.list(CL_ALL)) {
    auto* r = dynamic_cast<TRadiationComponent*>(other);
    if (!r || r->refComponent != &c) continue;
    // At least one unit is shown and at most kUnits, so a count of 0 still prints the first unit's
    // offsets.
    const int n = std::clamp(nUnits, 1, TRadiationComponent::kUnits);
    if (n == 1) {
      lines.push_back(" Rel. pos  : " + Offsets(*r, 0));
    } else {
      lines.push_back(" Rel. pos  :");
      for (int k = 0; k < n; ++k)
        lines.push_back("   unit " + FmtInt(k + 1).str() + " : " + Offsets(*r, k));
    }
    const TransferFunctionFile file = TransferFunctionFileOf(*r);
    if (r->tFuncEnable && file.valid && file.fName.find("*.txt") == std::string::npos) {
      lines.push_back(" Extra transfer function");
      lines.push_back("   " + LastChars(file.fName, 100));
      // The stored offset is a linear factor: 2 shows as about 6 dB.
      lines.push_back("  offset = " + FixedText(20 * std::log10(r->tFuncOffset), 2, 1) + "dB");
    }
    return;
  }
}

std::string LastChars(const std::string& s, std::size_t n) {
  return s.size() > n ? s.substr(s.size() - n) : s;
}

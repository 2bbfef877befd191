// How a pass of the network optimizer moves a transfer-function block's
// marked rows.
#include <algorithm>
#include <cmath>

#include "gs_analog.h"
#include "gs_block.h"

namespace {

// The kinds a pass leaves alone: the two coefficient kinds and the file kind.
bool Untouchable(int gsType) {
  return gsType == TGsComponent::kAnalogCoefficients || gsType == TGsComponent::kDigitalCoefficients ||
         gsType == TGsComponent::kFileCurve;
}

}  // namespace

void TGsComponent::MoveOptimizerValues(OptimizerMoves& moves) {
  const int gsType = data[0].gsType;
  if (Untouchable(gsType) || !kind) return;
  GsBase& k = *kind;
  auto recompute = [this] { Compute(GridS()); };
  bool common = false;
  if (gsType == kLowPass || gsType == kHighPass) {
    if (lpHp.data[0].useFcMult && lpHp.optFcMult) {
      common = true;
      // One factor on every frequency row, written without limits.
      auto scale = [&k, &recompute](double factor) {
        for (int row = 1; row < k.GetParamCount(); row += 2)
          if (TComp* p = k.GetOptParam(row, true)) p->val *= factor;
        recompute();
      };
      const double cf = moves.NewFactor();
      scale(cf);
      const double e1 = moves.Evaluate();
      scale(1 / (cf * cf));
      const double e2 = moves.Evaluate();
      if (e1 < e2) {
        scale(cf * cf);
        lpHp.data[0].fcMult *= cf;
      } else {
        lpHp.data[0].fcMult /= cf;
      }
      moves.Report(std::min(e1, e2));
    }
  }
  // After the common step the frequency rows (1, 3, 5 ...) have moved
  // together; the other rows (gain and the Q rows) still walk on their own.
  for (int row = 0; row < k.GetParamCount(); row += common ? 2 : 1) {
    TComp* p = k.GetOptParam(row, false);
    if (!p || !p->opt) continue;
    // Radii of a pole-zero block near 1 take steps relative to their
    // distance from 1.
    const bool radius = gsType == kPoleZero && row >= 2 && row % 2 == 0;
    const double cf = moves.NewFactor(radius ? std::abs(1 - p->val) + 1e-6 : 1);
    moves.Walk([p] { return p->val; },
               [p, &recompute](double value) {
                 p->SetValue(value);
                 recompute();
               },
               p->optUp, cf, true);
  }
}

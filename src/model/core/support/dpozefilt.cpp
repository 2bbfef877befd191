#include "dpozefilt.h"

#include <string>

#include "helpers.h"
#include "core/plot/pen.h"

namespace {

void SetUpCurve(TCurve& curve, const double* data, TPen pen) {
  curve.data = data;
  curve.pen = pen;
  curve.layer = 3;
}

}  // namespace

TDPoZeFilt::TDPoZeFilt(TComponentBase* ownerComponent, TComplex* a, TComplex* b,
                       TDPoZeFiltList* lender)
    : owner(ownerComponent), targetA(a), targetB(b), pool_(lender) {
  SetDefaults();
  SetUpCurve(curveTargetMag, targetMag.data(), {RandomColor(), PS_SOLID, 3});
  SetUpCurve(curveAchievedMag, achievedMag.data(), {RandomColor(), PS_DOT, 1});
  SetUpCurve(curveTargetPhase, targetPhase.data(), {COLOR_RED, PS_SOLID, 3});
  SetUpCurve(curveAchievedPhase, achievedPhase.data(), {COLOR_BLUE, PS_DOT, 1});
  if (pool_) {
    partitionSpectra = pool_->GetBigBuffer(&partitionSlot);
    inputSpectra = pool_->GetBigBuffer(&inputSlot);
  }
}

TDPoZeFilt::~TDPoZeFilt() {
  if (!pool_) return;
  if (partitionSpectra) pool_->ReleaseBigBuffer(partitionSlot);
  if (inputSpectra) pool_->ReleaseBigBuffer(inputSlot);
}

void TDPoZeFilt::SetDefaults() {
  scale = 1.0;
  aCoeff.fill(0);
  bCoeff.fill(0);
  N_IIR = 8;
  N_CIRC = 8192;
  useIter = false;
  useAmpW = false;
  delay = 0;
  prot_NetFreq = 500;
  protNet = false;
  useDS = false;
  filterType = 1;
  active = true;
  mapL = 0;
  mapR = 0;
  targetMag.fill(0);
  targetPhase.fill(0);
  achievedMag.fill(0);
  achievedPhase.fill(0);
}

void TDPoZeFilt::SetCurveNames(const char* name) {
  const std::string base = name ? name : "";
  curveTargetMag.SetName(base + ", target");
  curveTargetPhase.SetName(base + ", target");
  curveAchievedMag.SetName(base + ", achieved");
  curveAchievedPhase.SetName(base + ", achieved");
}

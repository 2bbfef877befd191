// The T/S driver as a radiation element sees it: the element shows the
// sound under the driver's name, the driver keeps the group delay.
#include "ts_driver_component.h"

const TComplex* TTSDriverComponent::RadiationImpedance() const { return Zrad.data(); }
int TTSDriverComponent::RadiatingUnits() const { return ClampedUnits(nUnits); }
double TTSDriverComponent::PistonRadius() const { return PistonRadiusOfArea(unit().V(TTSSpeaker::kSd)); }

PositionArrays TTSDriverComponent::PositionOutputs(TComponentBase& element) {
  return {element.positionResponse, element.hMag, element.hPhase, hGDelay};
}

bool TTSDriverComponent::Driver(DriverRadiation& out) {
  TTSSpeaker& u = unit();
  out.name = &nickName;
  out.hf = &u.hf;
  out.acDelay = u.acDelay;
  out.indSim = indSim;
  out.reOverZe = ReOverZe.data();
  return true;
}

// The radiating kinds as seen by a radiation element: radiation impedance,
// units, piston radius and where the listening-position response goes.
#include "loudspeaker/radiation/radiation_source.h"

#include <cmath>

#include "loudspeaker/enclosures/abr_component.h"
#include "loudspeaker/common/acoustics.h"
#include "loudspeaker/enclosures/port_component.h"
#include "loudspeaker/drivers/ts_driver_component.h"

namespace {

double RadiusOfArea(double area) { return std::sqrt(std::max(0.0, area) / acoustics::kPi); }

// A port or passive radiator shows the response in its own curves.
PositionArrays OwnArrays(TComponentBase& c) {
  return {c.positionResponse, c.hMag, c.hPhase, c.hGDelay};
}

}  // namespace

// --- Thiele/Small driver: the element shows the sound under the driver's
// name, the driver keeps the group delay.

const TComplex* TTSDriverComponent::RadiationImpedance() const { return Zrad.data(); }
int TTSDriverComponent::RadiatingUnits() const { return ClampedUnits(nUnits); }
double TTSDriverComponent::PistonRadius() const { return RadiusOfArea(unit().V(TTSSpeaker::kSd)); }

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

// --- port

const TComplex* TPortComponent::RadiationImpedance() const { return ZradPort.data(); }
int TPortComponent::RadiatingUnits() const { return ClampedUnits(current().nUnits); }
double TPortComponent::PistonRadius() const { return RadiusOfArea(current().area.val); }
PositionArrays TPortComponent::PositionOutputs(TComponentBase&) { return OwnArrays(*this); }

// --- passive radiator

const TComplex* TABRComponent::RadiationImpedance() const { return ZradABR.data(); }
int TABRComponent::RadiatingUnits() const { return ClampedUnits(current().nUnits); }
double TABRComponent::PistonRadius() const { return RadiusOfArea(current().Sd.val); }
PositionArrays TABRComponent::PositionOutputs(TComponentBase&) { return OwnArrays(*this); }

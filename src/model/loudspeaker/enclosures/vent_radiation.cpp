// The port and the passive radiator as a radiation element sees them: each
// shows the response in its own curves.
#include "abr_component.h"
#include "port_component.h"

const TComplex* TPortComponent::RadiationImpedance() const { return ZradPort.data(); }
int TPortComponent::RadiatingUnits() const { return ClampedUnits(current().nUnits); }
double TPortComponent::PistonRadius() const { return PistonRadiusOfArea(current().area.val); }
PositionArrays TPortComponent::PositionOutputs(TComponentBase&) { return OwnPositionArrays(*this); }

const TComplex* TABRComponent::RadiationImpedance() const { return ZradABR.data(); }
int TABRComponent::RadiatingUnits() const { return ClampedUnits(current().nUnits); }
double TABRComponent::PistonRadius() const { return PistonRadiusOfArea(current().Sd.val); }
PositionArrays TABRComponent::PositionOutputs(TComponentBase&) { return OwnPositionArrays(*this); }

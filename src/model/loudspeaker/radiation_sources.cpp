#include "radiation_sources.h"

#include "abr_component.h"
#include "port_component.h"
#include "ts_driver_component.h"

const TComplex* RadiationImpedanceOf(const TComponentBase& c) {
  if (auto* d = dynamic_cast<const TTSDriverComponent*>(&c)) return d->Zrad.data();
  if (auto* p = dynamic_cast<const TPortComponent*>(&c)) return p->ZradPort.data();
  if (auto* r = dynamic_cast<const TABRComponent*>(&c)) return r->ZradABR.data();
  return nullptr;
}

#pragma once
#include <memory>

#include "core/complex.h"
#include "radiation_component.h"

class TComponentBase;
class TGenFilter;

// The radiation-impedance array of a radiating element (T/S driver `Zrad`,
// port `ZradPort`, passive radiator `ZradABR`); null for anything else,
// such as a horn still kept as file text.
const TComplex* RadiationImpedanceOf(const TComponentBase& c);

// The element's extra transfer function: made with the element, its file
// name and flags read and written through these, reloaded onto the grid.
std::unique_ptr<TData> MakeTransferFunctionData(TGenFilter* design);
TransferFunctionFile TransferFunctionFileOf(const TRadiationComponent& r);
void SetTransferFunctionFile(TRadiationComponent& r, const TransferFunctionFile& file);
void ReloadTransferFunction(TRadiationComponent& r);

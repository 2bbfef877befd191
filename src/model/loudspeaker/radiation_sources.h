#pragma once
#include <memory>

#include "radiation_component.h"

class TGenFilter;

// The element's extra transfer function: made with the element, its file
// name and flags read and written through these, reloaded onto the grid.
std::unique_ptr<TData> MakeTransferFunctionData(TGenFilter* design);
TransferFunctionFile TransferFunctionFileOf(const TRadiationComponent& r);
void SetTransferFunctionFile(TRadiationComponent& r, const TransferFunctionFile& file);
void ReloadTransferFunction(TRadiationComponent& r);

#pragma once
#include <memory>

class TData;
struct DriverHFModel;
class TGenFilter;
class TRadiationComponent;
struct TransferFunctionFile;

// A measured SPL curve that loads onto the design's grid and reports a
// missing file through it; without a design, a curve that never loads.
std::unique_ptr<TData> MakeSplCurve(TGenFilter* design);

// Reads the unit's HF curve from hf.fName; false when nothing was read.
bool LoadHFData(DriverHFModel& hf);

// The radiation element's extra transfer function: made with the element,
// its file name and flags read and written through these, reloaded onto
// the grid.
std::unique_ptr<TData> MakeTransferFunctionData(TGenFilter* design);
TransferFunctionFile TransferFunctionFileOf(const TRadiationComponent& r);
void SetTransferFunctionFile(TRadiationComponent& r, const TransferFunctionFile& file);
void ReloadTransferFunction(TRadiationComponent& r);

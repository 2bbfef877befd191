#pragma once
#include <memory>

class TData;
class TGenFilter;
class TTSSpeaker;

// A measured SPL curve that loads onto the design's grid and reports a
// missing file through it; without a design, a curve that never loads.
std::unique_ptr<TData> MakeSplCurve(TGenFilter* design);

// Reads the unit's HF curve from hf.fName; false when nothing was read.
bool LoadHFData(TTSSpeaker& unit);

// The measured curves the acoustic elements hold: the radiation element's
// extra transfer function and the T/S unit's high-frequency response.
#include "curve_files.h"

#include "core/document/gen_filter.h"
#include "core/curves/data.h"
#include "radiation_component.h"
#include "driver_hf_model.h"

std::unique_ptr<TData> MakeSplCurve(TGenFilter* design) {
  return std::make_unique<TData>(design ? &design->dataContext() : nullptr, TDataKind::Spl);
}

// Without a design the element keeps only the file name and flags it read,
// so a component made outside a document still writes back what it read.
std::unique_ptr<TData> MakeTransferFunctionData(TGenFilter* design) {
  if (!design) return nullptr;
  return MakeSplCurve(design);
}

TransferFunctionFile TransferFunctionFileOf(const TRadiationComponent& r) {
  if (r.tFuncData) return {r.tFuncData->fName, r.tFuncData->flat, r.tFuncData->valid};
  return r.tFuncFile;
}

void SetTransferFunctionFile(TRadiationComponent& r, const TransferFunctionFile& file) {
  r.tFuncFile = file;
  if (!r.tFuncData) return;
  r.tFuncData->fName = file.fName;
  r.tFuncData->flat = file.flat;
  r.tFuncData->valid = file.valid;
  if (file.valid) r.tFuncData->LoadFromFile("");
}

void ReloadTransferFunction(TRadiationComponent& r) {
  if (r.tFuncData) r.tFuncData->LoadFromFile("");
}

bool LoadHFData(DriverHFModel& hf) {
  if (!hf.data) return false;
  return hf.data->LoadFromFile(hf.fName);
}

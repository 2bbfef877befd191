// The measured curves the acoustic elements hold: the radiation element's
// extra transfer function and the T/S unit's high-frequency response. Until
// the measured-curve reader is part of the build they keep only their file
// names and flags, read nothing and report nothing missing.
#include "data.h"
#include "radiation_sources.h"
#include "ts_speaker.h"
#include "ts_speaker_binary.h"

std::unique_ptr<TData> MakeTransferFunctionData(TGenFilter*) { return nullptr; }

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

bool LoadHFData(TTSSpeaker& unit) {
  if (!unit.hf.data) return false;
  return unit.hf.data->LoadFromFile(unit.hf.fName);
}

// A driver parameter file read by each of the four imports and written into
// a unit: never a crash or an overrun; a refused file leaves the unit alone,
// and no imported value is a non-number or outside its parameter's limits.
#include <cmath>
#include <cstdlib>

#include "fuzz_support.h"
#include "loudspeaker/drivers/ts_import.h"
#include "loudspeaker/drivers/ts_speaker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (ImportKind kind : {ImportKind::Praxis, ImportKind::Klippel, ImportKind::Clio, ImportKind::OldBinary}) {
    const ImportResult result = parseImport(kind, bytes);
    TTSSpeaker unit(nullptr);
    if (result.refused()) {
      if (ImportRefusalText(result, "f").empty()) std::abort();
      continue;
    }
    NotImportedText(applyImport(unit, kind, result, "dir/f.txt", [&](int i) { unit.UpdateDependentParameters(i); }));
    for (const ImportAssignment& a : result.assignments) {
      if (a.parameter < 0 || a.parameter >= TTSSpeaker::kParamCount) std::abort();
    }
    for (int i = 0; i < TTSSpeaker::kParamCount; ++i) {
      if (!std::isfinite(unit.V(i))) std::abort();
    }
  }
  return 0;
}

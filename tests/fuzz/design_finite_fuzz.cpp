// A project file's designs, each read and simulated once: every SPL point
// must be a finite number, whatever numbers the file holds (a value the
// program cannot use is refused on reading, never carried into a curve).
// The measured curves and driver units the designs name come with the
// input (WriteCompanionFiles), so that their values are reached too.
#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  for (auto& design : BuildDesigns(session, std::string(WriteCompanionFiles(session, AsText(data, size))))) {
    ExerciseDesign(*design);
    AbortUnlessSplFinite(*design);
  }
  return 0;
}

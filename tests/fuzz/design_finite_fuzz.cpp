// A project file's designs, each read and simulated once: every SPL point
// must be a finite number, whatever numbers the file holds (a value the
// program cannot use is refused on reading, never carried into a curve).
// The measured curves and driver units the designs name come with the
// input (WriteCompanionFiles), so that their values are reached too.
#include <sstream>

#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "design_checks.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  std::istringstream in{std::string(WriteCompanionFiles(session, AsText(data, size)))};
  for (auto& design : ReadProjectStream(in, *session.context, session.dir + "/")) {
    ExerciseDesign(*design);
    AbortUnlessSplFinite(*design);
  }
  return 0;
}

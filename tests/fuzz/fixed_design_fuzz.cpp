// A fixed design (templates, user templates, scratch pad) read from its
// file at start-up, then drawn on every schematic page and simulated.
#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "fuzz_support.h"
#include "shell/fixed_design.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string path = session.writeFile("fixed.kav", AsText(data, size));
  TGenFilter design(*session.context, false);
  const bool read = ReadFixedDesign(design, path);
  session.forgetMissingFiles();
  if (read) ExerciseDesign(design);
  return 0;
}

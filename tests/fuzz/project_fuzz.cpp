// A project file: every design is read, rebuilt, simulated, shown on the
// graph pages, drawn and saved to memory; the saved text must read again.
// The files the designs name may come with the input (WriteCompanionFiles).
#include <sstream>

#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "design_checks.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  std::istringstream in{std::string(WriteCompanionFiles(session, AsText(data, size)))};
  auto designs = ReadProjectStream(in, *session.context, session.dir + "/");
  for (auto& design : designs) {
    std::istringstream saved(ExerciseDesign(*design));
    ReadProjectStream(saved, *session.context, session.dir + "/");
  }
  return 0;
}

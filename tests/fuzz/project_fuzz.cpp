// A project file: designs and parts are counted before any is built, and
// the reader never builds more than the count; every design is read,
// rebuilt, simulated, shown on the graph pages, drawn and saved to memory;
// the saved text must read again. The files the designs name may come with
// the input (WriteCompanionFiles).
#include <cstdlib>
#include <sstream>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/document/project_census.h"
#include "core/document/project_file.h"
#include "design_checks.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string text(WriteCompanionFiles(session, AsText(data, size)));
  const ProjectCensus census = CountProjectParts(text, kMaxProjectDesigns);
  std::istringstream in{text};
  auto designs = ReadProjectStream(in, *session.context, session.dir + "/");
  // The count may exceed what the reader builds where a damaged section
  // swallows the ones after it, but never fall short of it: no design past
  // the limit is built.
  if (designs.size() > census.designs.size()) std::abort();
  for (std::size_t k = 0; k < designs.size(); ++k)
    if (designs[k]->components.liveCount > census.designs[k].parts) std::abort();
  for (auto& design : designs) {
    std::istringstream saved(ExerciseDesign(*design));
    ReadProjectStream(saved, *session.context, session.dir + "/");
  }
  return 0;
}

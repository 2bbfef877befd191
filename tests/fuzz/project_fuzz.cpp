// A project file: the reader counts what it builds, and refuses the text
// whole at the first design or part past its limit (BuildDesigns holds it
// to that). Every design it builds, stored sets included, is simulated on a
// small grid, shown, drawn and saved to memory; the saved text must build
// again to the same parts, in the design and in each stored set: a save
// after an open never writes fewer parts than were read. Taken or named:
// the saved text reads back with nothing named and saves the same text
// (AbortUnlessSaveReadsBack). The files the designs name may come with the
// input (WriteCompanionFiles).
#include <cstdlib>
#include <vector>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "fuzz_support.h"

namespace {

// The parts of the design and of each of its stored sets, by slot.
std::vector<int> PartCounts(const TGenFilter& design) {
  std::vector<int> counts{design.components.liveCount};
  for (int k = 1; k < TGenFilter::kSetSlots; ++k) {
    const TGenFilter* set = design.StoredSet(k);
    counts.push_back(set ? set->components.liveCount : -1);
  }
  return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string text(WriteCompanionFiles(session, AsText(data, size)));
  for (auto& design : BuildDesigns(session, text)) {
    design->storeSets = true;
    const std::string saved = ExerciseDesign(*design);
    if (PartCounts(*AbortUnlessSaveReadsBack(session, *design, saved)) != PartCounts(*design)) std::abort();
  }
  return 0;
}

// The settings dialog's Import: a project file's first settings block taken
// into a new design's settings, every group at once and then only the
// groups the first byte chooses; the design is then simulated (every SPL
// point finite), drawn and saved.
#include <sstream>

#include "core/document/gen_filter.h"
#include "design_checks.h"
#include "fuzz_support.h"
#include "shell/settings_actions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string text(AsText(data, size));
  for (bool all : {true, false}) {
    ImportChoices choices;
    for (std::size_t k = 0; k < choices.size(); ++k) choices[k] = all || (size > 0 && (data[0] >> (k % 8)) & 1);
    TGenFilter design(*session.context, false);
    std::istringstream in(text);
    ImportSettings(in, choices, *design.settings);
    const std::string saved = ExerciseDesign(design);
    AbortUnlessSplFinite(design);
    AbortUnlessSaveReadsBack(session, design, saved);
  }
  return 0;
}

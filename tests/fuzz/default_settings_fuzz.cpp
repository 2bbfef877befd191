// The default-settings file of the user directory, read into a new
// design's settings; the settings are saved as default and read into
// another new design, which must save the same text and name nothing when
// the first read named nothing (taken or named, as AbortUnlessSaveReadsBack
// checks a design). The first design is then simulated, shown and saved.
#include <cstdlib>
#include <sstream>

#include "core/document/app_paths.h"
#include "core/document/default_settings_file.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "design_checks.h"
#include "fuzz_support.h"

namespace {

const std::string kFile = "config/" + std::string(AppPaths::kDefaultSettings);

std::string Saved(TGenSettings& settings) {
  std::ostringstream out;
  settings.Save(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  session.writeFile(kFile, AsText(data, size));
  TGenFilter design(*session.context, false);
  if (!LoadDefaultSettings(*design.settings, session.context->paths(), &session.prompter)) return 0;
  const int named = session.prompter.warnings;
  const std::string saved = Saved(*design.settings);
  session.writeFile(kFile, saved);
  TGenFilter again(*session.context, false);
  if (!LoadDefaultSettings(*again.settings, session.context->paths(), &session.prompter)) std::abort();
  if (named == 0 && session.prompter.warnings != 0) std::abort();
  if (Saved(*again.settings) != saved) std::abort();
  ExerciseDesign(design);
  return 0;
}

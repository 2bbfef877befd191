// The default-settings file of the user directory, read into a new
// design's settings, which are then saved and read once more.
#include <sstream>

#include "core/document/app_paths.h"
#include "core/document/default_settings_file.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "design_checks.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  session.writeFile("config/" + std::string(AppPaths::kDefaultSettings), AsText(data, size));
  TGenFilter design(*session.context, false);
  if (LoadDefaultSettings(*design.settings, session.context->paths(), &session.prompter)) {
    ExerciseDesign(design);
  }
  return 0;
}

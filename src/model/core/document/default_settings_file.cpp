#include "default_settings_file.h"

#include <sstream>
#include <string>

#include "app_paths.h"
#include "data_file.h"
#include "core/settings/gen_settings.h"
#include "key_value.h"
#include "loaded_values.h"
#include "prompter.h"

WriteResult SaveDefaultSettings(TGenSettings& settings, const AppPaths& paths) {
  return WriteFileAtomically(paths.userFile(AppPaths::kDefaultSettings), [&](std::ostream& out) {
    settings.Save(out);
    return true;
  });
}

bool LoadDefaultSettings(TGenSettings& settings, const AppPaths& paths, Prompter* prompter) {
  std::string bytes;
  if (!ReadDataFile(paths.userFile(AppPaths::kDefaultSettings), bytes)) return false;
  std::istringstream in(std::move(bytes));
  std::string line;
  ReadLine(in, line);
  std::vector<std::string> refused;
  {
    const RefusedValuesScope scope(refused);
    settings.Load(line, in, prompter);
  }
  if (!refused.empty() && prompter) {
    prompter->warning(RefusedValuesInFileText(paths.userFile(AppPaths::kDefaultSettings), refused), "Settings");
  }
  return true;
}

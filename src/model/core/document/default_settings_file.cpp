#include "default_settings_file.h"

#include <sstream>
#include <string>

#include "app_paths.h"
#include "data_file.h"
#include "core/settings/gen_settings.h"
#include "key_value.h"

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
  settings.Load(line, in, prompter);
  return true;
}

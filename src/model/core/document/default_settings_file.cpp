#include "default_settings_file.h"

#include <fstream>
#include <string>

#include "app_paths.h"
#include "core/settings/gen_settings.h"
#include "key_value.h"

WriteResult SaveDefaultSettings(TGenSettings& settings, const AppPaths& paths) {
  return WriteFileAtomically(paths.userFile(AppPaths::kDefaultSettings), [&](std::ostream& out) {
    settings.Save(out);
    return true;
  });
}

bool LoadDefaultSettings(TGenSettings& settings, const AppPaths& paths, Prompter* prompter) {
  std::ifstream in(paths.userFile(AppPaths::kDefaultSettings), std::ios::binary);
  if (!in) return false;
  std::string line;
  ReadLine(in, line);
  settings.Load(line, in, prompter);
  return true;
}

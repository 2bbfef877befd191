#include "default_settings_file.h"

#include <sstream>
#include <string>

#include "app_paths.h"
#include "data_file.h"
#include "core/settings/gen_settings.h"
#include "key_value.h"
#include "loaded_values.h"
#include "prompter.h"
#include "user_file_guard.h"

namespace {

FileWriter WriterOf(TGenSettings& settings) {
  return [&settings](std::ostream& out) {
    settings.Save(out);
    return true;
  };
}

}  // namespace

WriteResult SaveDefaultSettings(TGenSettings& settings, const AppPaths& paths) {
  return WriteUserFile(paths.userFile(AppPaths::kDefaultSettings), WriterOf(settings));
}

bool LoadDefaultSettings(TGenSettings& settings, const AppPaths& paths, Prompter* prompter) {
  const std::string path = paths.userFile(AppPaths::kDefaultSettings);
  std::string bytes;
  if (const DataFileRead read = ReadDataFile(path, bytes); !read) {
    if (!UserFileExists(path)) return false;
    const std::string warning = NoteRefusedUserFile(path, read.reason, WriterOf(settings));
    if (prompter && !warning.empty()) prompter->warning(warning, "Default settings");
    return false;
  }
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

#include "default_settings_file.h"

#include <sstream>
#include <string>

#include "app_paths.h"
#include "data_file.h"
#include "core/settings/gen_settings.h"
#include "key_value.h"
#include "loaded_values.h"
#include "prompter.h"
#include "unread_lines.h"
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
  return WriteUserFile(paths.seededUserFile(AppPaths::kDefaultSettings), WriterOf(settings), UserFileWrite::Asked);
}

bool LoadDefaultSettings(TGenSettings& settings, const AppPaths& paths, Prompter* prompter) {
  const std::string path = paths.seededUserFile(AppPaths::kDefaultSettings);
  // A file that is there but no settings block is refused like the other
  // per-user files: told once, kept from being written over unasked.
  const auto refuse = [&](const std::string& reason) {
    const std::string warning = NoteRefusedUserFile(path, reason, WriterOf(settings));
    if (prompter && !warning.empty()) prompter->warning(warning, "Default settings");
    return false;
  };
  std::string bytes;
  if (const DataFileRead read = ReadDataFile(path, bytes); !read) {
    if (!UserFileExists(path)) return false;
    return refuse(read.reason);
  }
  std::istringstream in(std::move(bytes));
  std::string line;
  if (!ReadLine(in, line) || line.find("GenSettings") == std::string::npos) return refuse("no settings in it");
  std::vector<std::string> refused;
  {
    const RefusedValuesScope scope(refused);
    settings.Load(line, in, prompter);
    // The file holds the block alone: lines after its closing line are the
    // rest of it, ended by a stray one, or lines after its end.
    NoteUnreadRest(in, "after the settings' end");
  }
  if (refused.empty()) return true;
  // Saved as default, the file would lose the values it held: it is kept
  // aside first, as every per-user file read with values replaced.
  const std::string kept = NoteReplacedValuesKept(path, WriterOf(settings), UserFileWrite::Asked);
  if (prompter) prompter->warning(RefusedValuesInFileText(path, refused) + "\n" + kept, "Settings");
  return true;
}

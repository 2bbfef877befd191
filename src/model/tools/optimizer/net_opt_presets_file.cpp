/*
 * Loads and saves the optimizer's preset list as a user file and reports trouble through the
 * prompter. Loading first rules out unreadable and foreign files, then parses and collects the
 * values that had to be replaced. The file guard is handed a writer for the list in each case, so
 * it can write the list out itself.
 */
#include "net_opt_presets_file.h"

#include <sstream>

#include "core/document/atomic_file.h"
#include "core/document/data_file.h"
#include "core/document/loaded_values.h"
#include "core/document/prompter.h"
#include "core/document/user_file_guard.h"
#include "net_opt_settings.h"

namespace {
constexpr const char* kCaption = "Optimizer presets";
}

namespace {

// Captures the list by reference, so the writer must not outlive it and writes the contents at the
// time it runs.
FileWriter WriterOf(NetOptPresetList& list) {
  return [&list](std::ostream& out) {
    list.Write(out);
    return static_cast<bool>(out);
  };
}

void Refuse(const std::string& path, const std::string& reason, NetOptPresetList& list,
            Prompter& prompter) {
  const std::string warning = NoteRefusedUserFile(path, reason, WriterOf(list));
  if (!warning.empty()) prompter.warning(warning, kCaption);
}

}  // namespace

void LoadNetOptPresets(const std::string& path, NetOptPresetList& list, Prompter& prompter) {
  std::string bytes;
  if (const DataFileRead read = ReadDataFile(path, bytes); !read) {
    // A file that does not exist is no error: the list stays as it is, without a warning.
    if (UserFileExists(path)) Refuse(path, read.reason, list, prompter);
    return;
  }
  // Checked before Read, so a foreign file leaves the list untouched.
  if (bytes.find(kNetOptSettingsHeader) == std::string::npos) {
    Refuse(path, "no optimizer presets in it", list, prompter);
    return;
  }
  std::istringstream in(bytes);
  // Numbers the key reader does not take whole come first, then the checks'.
  std::vector<std::string> flagged;
  {
    // Must be alive while Read runs; the inner block ends it before flagged is evaluated.
    const RefusedValuesScope scope(flagged);
    const std::vector<std::string> checked = list.Read(in);
    flagged.insert(flagged.end(), checked.begin(), checked.end());
  }
  if (flagged.empty()) return;
  const std::string warning = NoteReplacedValuesUserFile(path, flagged, WriterOf(list));
  if (!warning.empty()) prompter.warning(warning, kCaption);
}

bool SaveNetOptPresets(const std::string& path, NetOptPresetList& list, Prompter& prompter) {
  const WriteResult written = WriteUserFile(path, WriterOf(list));
  if (!written.ok)
    prompter.warning("Could not save \"" + written.path + "\":\n" + written.reason, kCaption);
  return written.ok;
}

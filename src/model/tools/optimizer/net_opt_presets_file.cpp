#include "net_opt_presets_file.h"

#include <sstream>

#include "core/document/atomic_file.h"
#include "core/document/data_file.h"
#include "core/document/prompter.h"
#include "net_opt_settings.h"

namespace {
constexpr const char* kCaption = "Optimizer presets";
}

void LoadNetOptPresets(const std::string& path, NetOptPresetList& list, Prompter& prompter) {
  std::string bytes;
  if (!ReadDataFile(path, bytes)) return;
  std::istringstream in(bytes);
  const std::vector<std::string> flagged = list.Read(in);
  if (flagged.empty()) return;
  std::string text = "Values out of range were replaced in \"" + path + "\":";
  for (const std::string& key : flagged) text += "\n" + key;
  prompter.warning(text, kCaption);
}

bool SaveNetOptPresets(const std::string& path, NetOptPresetList& list, Prompter& prompter) {
  const WriteResult written = WriteFileAtomically(path, [&](std::ostream& out) {
    list.Write(out);
    return static_cast<bool>(out);
  });
  if (!written.ok)
    prompter.warning("Could not save \"" + written.path + "\":\n" + written.reason, kCaption);
  return written.ok;
}

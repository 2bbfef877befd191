#include "emulator_settings_file.h"

#include <sstream>
#include <vector>

#include "core/document/atomic_file.h"
#include "core/document/data_file.h"
#include "core/document/key_value.h"
#include "core/document/prompter.h"
#include "emulator_inout.h"

namespace {
constexpr const char* kCaption = "Emulator";
}

void LoadEmulatorSettings(const std::string& path, TEmulatorInOut& io, Prompter& prompter) {
  std::string bytes;
  if (!ReadDataFile(path, bytes)) return;
  std::istringstream in(bytes);
  // The block follows its header line; a file without one is not ours.
  std::string header;
  bool found = false;
  while (!found && ReadLine(in, header)) found = header.find("EmulatorIOSettings") != std::string::npos;
  if (!found) return;
  std::vector<std::string> problems;
  io.LoadSettings(in, &problems);
  if (problems.empty()) return;
  std::string text = "Values out of range were replaced in \"" + path + "\":";
  for (const std::string& key : problems) text += "\n" + key;
  prompter.warning(text, kCaption);
}

bool SaveEmulatorSettings(const std::string& path, const TEmulatorInOut& io, Prompter& prompter) {
  const WriteResult written = WriteFileAtomically(path, [&](std::ostream& out) {
    io.SaveSettings(out);
    return static_cast<bool>(out);
  });
  if (!written.ok) prompter.warning("Could not save \"" + written.path + "\":\n" + written.reason, kCaption);
  return written.ok;
}

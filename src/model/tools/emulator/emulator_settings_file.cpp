/*
 * Connects the emulator's settings block to its file on disk. Loading reads the whole file into
 * memory, finds the header line and hands the rest to TEmulatorInOut; whatever goes wrong ends in
 * at most one warning. Loading and saving share WriterOf, which writes the settings as they are
 * when it is called.
 */
#include "emulator_settings_file.h"

#include <sstream>
#include <vector>

#include "core/document/atomic_file.h"
#include "core/document/data_file.h"
#include "core/document/loaded_values.h"
#include "core/document/key_value.h"
#include "core/document/prompter.h"
#include "core/document/user_file_guard.h"
#include "emulator_inout.h"

namespace {
constexpr const char* kCaption = "Emulator";

// Holds io by reference, so io must outlive the writer. The result is false once the stream has
// failed.
FileWriter WriterOf(const TEmulatorInOut& io) {
  return [&io](std::ostream& out) {
    io.SaveSettings(out);
    return static_cast<bool>(out);
  };
}

void Refuse(const std::string& path, const std::string& reason, const TEmulatorInOut& io,
            Prompter& prompter) {
  const std::string warning = NoteRefusedUserFile(path, reason, WriterOf(io));
  if (!warning.empty()) prompter.warning(warning, kCaption);
}

}  // namespace

void LoadEmulatorSettings(const std::string& path, TEmulatorInOut& io, Prompter& prompter) {
  std::string bytes;
  if (const DataFileRead read = ReadDataFile(path, bytes); !read) {
    if (UserFileExists(path)) Refuse(path, read.reason, io, prompter);
    return;
  }
  std::istringstream in(bytes);
  // The block follows its header line; a file without one is not ours.
  std::string header;
  // The search consumes the header line, so LoadSettings starts at the line after it.
  bool found = false;
  while (!found && ReadLine(in, header)) found = header.find("EmulatorIOSettings") != std::string::npos;
  if (!found) {
    Refuse(path, "no emulator settings in it", io, prompter);
    return;
  }
  // Numbers the key reader does not take whole are named with the checks'.
  std::vector<std::string> problems;
  {
    // Values refused by the key reader and those replaced by the range checks land in the same
    // list while this scope lasts.
    const RefusedValuesScope scope(problems);
    io.LoadSettings(in, &problems);
  }
  if (problems.empty()) return;
  const std::string warning = NoteReplacedValuesUserFile(path, problems, WriterOf(io));
  if (!warning.empty()) prompter.warning(warning, kCaption);
}

bool SaveEmulatorSettings(const std::string& path, const TEmulatorInOut& io, Prompter& prompter) {
  const WriteResult written = WriteUserFile(path, WriterOf(io));
  if (!written.ok) prompter.warning("Could not save \"" + written.path + "\":\n" + written.reason, kCaption);
  return written.ok;
}

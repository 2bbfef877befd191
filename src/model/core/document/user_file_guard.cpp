/*
 * Keeps a per-user file that was refused, read only in part or read with values replaced from
 * being overwritten by what the program holds instead. The noting functions record, under the
 * file's path, the text that would be written at that moment. WriteUserFile later compares its own
 * output with that text and either skips the write or moves the file aside first. A path with no
 * record goes straight to the atomic write. The records are shared by the whole process behind one
 * mutex.
 */
#include "user_file_guard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "loaded_values.h"

namespace {

struct RefusedFiles {
  std::mutex mutex;
  std::map<std::string, std::string> standIns;  // path -> what stood in for it at start
};

RefusedFiles& Refused() {
  static RefusedFiles files;
  return files;
}

// A writer that fails yields an empty string, whatever it had put out before failing.
std::string Written(const FileWriter& writer) {
  std::ostringstream out;
  return writer(out) ? out.str() : std::string();
}

}  // namespace

// symlink_status does not follow a link, which is why a dangling one still counts as there. A path
// whose status cannot be had counts as absent.
bool UserFileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found &&
         !error;
}

namespace {

// True when the file was refused before in this run.
bool NoteStandIn(const std::string& path, const FileWriter& standIn) {
  RefusedFiles& refused = Refused();
  const std::lock_guard lock(refused.mutex);
  const bool known = refused.standIns.contains(path);
  refused.standIns[path] = Written(standIn);
  return known;
}

}  // namespace

std::string NoteRefusedUserFile(const std::string& path, const std::string& reason,
                                const FileWriter& standIn) {
  if (NoteStandIn(path, standIn)) return {};
  return "\"" + path + "\" could not be read (" + reason + "); it is left as it was.";
}

std::string NotePartlyReadUserFile(const std::string& path, const std::string& what,
                                   const FileWriter& standIn) {
  if (NoteStandIn(path, standIn)) return {};
  return "\"" + path + "\" was read only in part (" + what +
         "); it is left as it was until what it holds is changed.";
}

std::string NoteReplacedValuesUserFile(const std::string& path, const std::vector<std::string>& replaced,
                                       const FileWriter& standIn) {
  return RefusedValuesInFileText(path, replaced) + "\n" + NoteReplacedValuesKept(path, standIn, UserFileWrite::OnItsOwn);
}

std::string NoteReplacedValuesKept(const std::string& path, const FileWriter& standIn, UserFileWrite who) {
  // Said at every read: the file is read once a run (the default settings
  // at every new design, each time with what stands in for it).
  NoteStandIn(path, standIn);
  const char* until = who == UserFileWrite::Asked ? "it is saved again" : "what it holds is changed";
  return std::string("The file is left as it was until ") + until + "; it is then kept as \"" +
         KeptAsidePath(path) + "\".";
}

std::string CutTextUsed(std::string_view kept) {
  return "the text cut to " + std::to_string(kept.size()) + " characters";
}

// The result is a view into `line`, not a copy. "gain = 12 dB" gives "12"; when the value runs to
// the end, find_first_of returns npos and substr takes all that is left.
std::string_view HeldValueText(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view value = line.substr(eq + 1);
  const std::size_t start = value.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  value.remove_prefix(start);
  return value.substr(0, value.find_first_of(" \t\r\n"));
}

WriteResult WriteUserFile(const std::string& path, const FileWriter& writer, UserFileWrite who) {
  RefusedFiles& refused = Refused();
  // Held from the lookup to the erase, so that `found` stays valid and two writers cannot both
  // move the file aside. For a recorded path the writer runs under this non-recursive mutex, so it
  // must not note or write a user file itself.
  std::unique_lock lock(refused.mutex);
  const auto found = refused.standIns.find(path);
  if (found != refused.standIns.end()) {
    std::ostringstream out;
    if (!writer(out)) return {false, path, "nothing to write"};
    // Still the stand-in: the refused file holds more than it would.
    if (who == UserFileWrite::OnItsOwn && out.str() == found->second) return {true, path, {}};
    // A directory in the way is the user's own: neither moved nor replaced.
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::directory)
      return {false, path, "it is a directory"};
    // A file that has vanished since it was noted needs no moving, and the write goes ahead.
    if (UserFileExists(path) && std::rename(path.c_str(), KeptAsidePath(path).c_str()) != 0) {
      return {false, path, "the unread file could not be kept aside as \"" + KeptAsidePath(path) +
                               "\": " + std::strerror(errno)};
    }
    // Dropped only once nothing is left to keep: a failure above leaves the record, so the next
    // write tries again.
    refused.standIns.erase(found);
  }
  lock.unlock();
  return WriteFileAtomically(path, writer);
}


#include "user_file_guard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

namespace {

struct RefusedFiles {
  std::mutex mutex;
  std::map<std::string, std::string> standIns;  // path -> what stood in for it at start
};

RefusedFiles& Refused() {
  static RefusedFiles files;
  return files;
}

std::string Written(const FileWriter& writer) {
  std::ostringstream out;
  return writer(out) ? out.str() : std::string();
}

}  // namespace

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

std::string NoteReplacedValuesUserFile(const std::string& path, const std::vector<std::string>& keys,
                                       const FileWriter& standIn) {
  // Said at every read: the file is read once a run, at start.
  NoteStandIn(path, standIn);
  return ReplacedValuesText(path, keys) +
         "\nThe file is left as it was until these settings are changed; it is then kept as \"" +
         KeptAsidePath(path) + "\".";
}

WriteResult WriteUserFile(const std::string& path, const FileWriter& writer, UserFileWrite who) {
  RefusedFiles& refused = Refused();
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
    if (UserFileExists(path) && std::rename(path.c_str(), KeptAsidePath(path).c_str()) != 0) {
      return {false, path, "the unread file could not be kept aside as \"" + KeptAsidePath(path) +
                               "\": " + std::strerror(errno)};
    }
    refused.standIns.erase(found);
  }
  lock.unlock();
  return WriteFileAtomically(path, writer);
}

std::string ReplacedValuesText(const std::string& path, const std::vector<std::string>& replaced) {
  std::string text = "Values out of range were replaced in \"" + path + "\":";
  for (const std::string& value : replaced) text += "\n" + value;
  return text;
}

#include "recent_files.h"

#include <algorithm>
#include <sstream>

#include "core/document/damaged_lines.h"
#include "core/document/data_file.h"
#include "core/document/key_value.h"
#include "core/document/user_file_guard.h"
#include "shell_text.h"
#include "core/document/release_stamp.h"

std::string RecentFiles::LoadRecentFiles(const std::string& listPath) {
  recentFiles.clear();
  recentOut.clear();
  const auto refuse = [&](const std::string& reason) {
    return NoteRefusedUserFile(listPath, reason, [this](std::ostream& out) { return Write(out); });
  };
  std::string bytes;
  if (const DataFileRead read = ReadDataFile(listPath, bytes); !read) {
    return UserFileExists(listPath) ? refuse(read.reason) : std::string();
  }
  std::istringstream in(std::move(bytes));
  std::string line;
  if (!ReadLine(in, line) || !line.starts_with("release=")) return refuse("no recent-files list");
  // A path whose file is gone is dropped (the list names files that open);
  // a line too long for a path, or paths past the tenth, were not written
  // by this program: the list is then read only in part.
  // Each kind of line left out is named, the first of its kind.
  std::string leftOut;
  const auto leave = [&leftOut](const std::string& what, const std::string& kind) {
    if (leftOut.find(kind) == std::string::npos) leftOut += (leftOut.empty() ? "" : "; ") + what;
  };
  int number = 1;
  while (ReadLine(in, line)) {
    ++number;
    // A repeated path is the entry already taken.
    if (line.empty() || std::find(recentFiles.begin(), recentFiles.end(), line) != recentFiles.end()) continue;
    if (static_cast<int>(recentFiles.size()) == kMaxEntries) {
      leave("paths past the " + std::to_string(kMaxEntries) + "th left out", "paths past");
      break;
    }
    if (line.size() > kMaxLineLength) {
      leave("a line longer than " + std::to_string(kMaxLineLength) + " characters left out", "characters left out");
      continue;
    }
    // A NUL or another control byte is in no path this list wrote: the
    // file would open as the part before it, the title show the rest.
    if (HoldsDamagingByte(line)) {
      leave("line " + std::to_string(number) + " \"" + ShownDamagedLine(line) + "\" left out, a control byte",
            "a control byte");
      continue;
    }
    if (IsReadableRegularFile(line)) recentFiles.push_back(line);
  }
  recentOut = recentFiles;
  if (leftOut.empty()) return {};
  return NotePartlyReadUserFile(listPath, leftOut, [this](std::ostream& out) { return Write(out); });
}

void RecentFiles::AddRecentFile(const std::string& path) {
  // A line end inside a name would split it into two entries of the file;
  // another control byte would have the line left out at the next start.
  if (path.empty() || HoldsDamagingByte(path)) return;
  // Nor would the list read a path longer than its lines.
  if (path.size() > kMaxLineLength) return;
  auto found = std::find(recentOut.begin(), recentOut.end(), path);
  if (found != recentOut.end()) recentOut.erase(found);
  recentOut.insert(recentOut.begin(), path);
  if (static_cast<int>(recentOut.size()) > kMaxEntries) recentOut.resize(kMaxEntries);
}

bool RecentFiles::ForgetRecentFile(const std::string& path) {
  const auto out = std::erase(recentOut, path);
  return std::erase(recentFiles, path) + out > 0;
}

WriteResult RecentFiles::SaveRecentFiles(const std::string& listPath) const {
  return WriteUserFile(listPath, [this](std::ostream& out) { return Write(out); });
}

bool RecentFiles::Write(std::ostream& out) const {
  WriteKeyInts(out, "release", kRelease);
  for (const std::string& path : recentOut) out << path << '\n';
  return static_cast<bool>(out);
}

std::vector<RecentFiles::MenuItem> RecentFiles::BuildRecentFilesMenu() const {
  std::vector<MenuItem> items;
  for (std::size_t i = 0; i < recentFiles.size(); ++i) {
    items.push_back({static_cast<int>(i), RecentFileCaption(recentFiles[i]), recentFiles[i]});
  }
  return items;
}

#include "recent_files.h"

#include <algorithm>
#include <sstream>

#include "core/document/data_file.h"
#include "core/document/key_value.h"
#include "core/document/user_file_guard.h"
#include "shell_text.h"

namespace {

constexpr const char* kReleaseLine = "release=6 34 0 20080813";

}  // namespace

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
  while (static_cast<int>(recentFiles.size()) < kMaxEntries && ReadLine(in, line)) {
    if (line.size() > kMaxLineLength || !IsReadableRegularFile(line)) continue;
    recentFiles.push_back(line);
  }
  recentOut = recentFiles;
  return {};
}

void RecentFiles::AddRecentFile(const std::string& path) {
  // A line end inside a name would split it into two entries of the file.
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos) return;
  auto found = std::find(recentOut.begin(), recentOut.end(), path);
  if (found != recentOut.end()) recentOut.erase(found);
  recentOut.insert(recentOut.begin(), path);
  if (static_cast<int>(recentOut.size()) > kMaxEntries) recentOut.resize(kMaxEntries);
}

WriteResult RecentFiles::SaveRecentFiles(const std::string& listPath) const {
  return WriteUserFile(listPath, [this](std::ostream& out) { return Write(out); });
}

bool RecentFiles::Write(std::ostream& out) const {
  out << kReleaseLine << '\n';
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

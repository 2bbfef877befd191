#include "recent_files.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "core/document/data_file.h"
#include "core/document/key_value.h"
#include "shell_text.h"

namespace {

constexpr const char* kReleaseLine = "release=6 34 0 20080813";

}  // namespace

void RecentFiles::LoadRecentFiles(const std::string& listPath) {
  recentFiles.clear();
  recentOut.clear();
  std::string bytes;
  if (!ReadDataFile(listPath, bytes)) return;
  std::istringstream in(std::move(bytes));
  std::string line;
  if (!ReadLine(in, line)) return;  // the release line
  while (static_cast<int>(recentFiles.size()) < kMaxEntries && ReadLine(in, line)) {
    if (line.size() > kMaxLineLength || !IsReadableRegularFile(line)) continue;
    recentFiles.push_back(line);
  }
  recentOut = recentFiles;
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
  WriteResult result = WriteFileAtomically(listPath, [this](std::ostream& out) {
    out << kReleaseLine << '\n';
    for (const std::string& path : recentOut) out << path << '\n';
    return static_cast<bool>(out);
  });
  if (!result.ok) std::cerr << SaveFailureText(result) << '\n';
  return result;
}

std::vector<RecentFiles::MenuItem> RecentFiles::BuildRecentFilesMenu() const {
  std::vector<MenuItem> items;
  for (std::size_t i = 0; i < recentFiles.size(); ++i) {
    items.push_back({static_cast<int>(i), RecentFileCaption(recentFiles[i]), recentFiles[i]});
  }
  return items;
}

/*
 * Converts data-file names to and from a form relative to the project directory, and points names
 * of shipped files at the running program's folder. MakeRelativePath and MakeAbsolutePath work on
 * the text alone and never look at the disk: one writes a parent step for each folder to leave,
 * the other counts those steps and climbs. ResolveShippedFile and IsShippedFile do ask the file
 * system, and a query that fails counts as no.
 */
#include "project_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// One '/' anywhere decides for '/'; a directory without any, even an empty one, gives '\'.
char SeparatorOf(std::string_view projectDir) {
  return projectDir.find('/') != std::string_view::npos ? '/' : '\\';
}

// Letter case counts: "C:/p" matches "C:\p", but "c:/p" already differs at its first character.
bool SameCharacter(char a, char b) { return a == b || (IsSeparator(a) && IsSeparator(b)); }

std::string WithSeparator(std::string_view text, char sep) {
  std::string out(text);
  std::replace_if(out.begin(), out.end(), IsSeparator, sep);
  return out;
}

// The separator is required, so "..x" and a bare ".." are ordinary names.
bool IsParentStep(std::string_view path, std::size_t at) {
  return path.size() >= at + 3 && path[at] == '.' && path[at + 1] == '.' && IsSeparator(path[at + 2]);
}

// A drive letter and colon are enough, so "C:w.txt" counts as absolute too.
bool IsAbsolute(std::string_view path) {
  if (path.empty()) return false;
  if (IsSeparator(path[0])) return true;
  const unsigned char first = static_cast<unsigned char>(path[0]);
  const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return letter && path.size() >= 2 && path[1] == ':';
}

// Runs of separators count once: "a//b/" has two parts.
int CountParts(std::string_view text) {
  int parts = 0;
  bool inPart = false;
  for (char c : text) {
    if (IsSeparator(c)) {
      inPart = false;
    } else if (!inPart) {
      inPart = true;
      ++parts;
    }
  }
  return parts;
}

// projectDir (ending with its separator) climbed by `steps` parents. A
// relative directory climbs through its parts and then on with "../" (the
// project "p/" and the step "../" give the current directory, not "p");
// the root and a drive stay where they are.
std::string ClimbedDirectory(std::string_view projectDir, int steps, char sep) {
  std::string dir(projectDir);
  while (steps > 0 && !dir.empty()) {
    // Searching from size - 2 passes over the closing separator: in "/home/u/proj/" it finds index
    // 7, the part is "proj" and "/home/u/" remains. The size test keeps the subtraction from
    // wrapping.
    const std::size_t cut = dir.size() >= 2 ? dir.find_last_of("/\\", dir.size() - 2) : std::string::npos;
    const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    const std::string_view part = std::string_view(dir).substr(start, dir.size() - 1 - start);
    if (start == 0 && (part.empty() || part.back() == ':')) return dir;  // the root or a drive
    // Cutting off a ".." would lead down again, so the remaining steps are appended: "../" climbed
    // once is "../../".
    if (part == "..") break;
    const bool climbs = !part.empty() && part != ".";  // "//" and "./" climb nothing
    dir.resize(start);
    if (climbs) --steps;
  }
  for (; steps > 0; --steps) dir += std::string("..") + sep;
  return dir;
}

}  // namespace

void MakeRelativePath(std::string& path, std::string_view projectDir) {
  if (path.find('*') != std::string::npos) return;
  const char sep = SeparatorOf(projectDir);
  const std::string up = std::string("..") + sep;

  // The count runs over the shared characters, then goes back to a separator in path so that no
  // name is split: "/home/u/project2/w.txt" against "/home/u/proj/" shares 12 characters, returns
  // to index 7 and becomes "../project2/w.txt".
  std::size_t count = 0;
  const std::size_t limit = std::min(path.size(), projectDir.size());
  while (count < limit && SameCharacter(path[count], projectDir[count])) ++count;
  while (count > 0 && !(count < path.size() && IsSeparator(path[count]))) --count;
  // The count is now a separator's index: "/home/a/w.txt" against "/home/b/" ends at 5 and stays
  // absolute.
  if (count <= 5) return;
  if (IsSeparator(path[count]) && count + 1 < path.size()) ++count;

  std::string result;
  if (count < projectDir.size()) {
    const int steps = std::max(1, CountParts(projectDir.substr(count)));
    for (int i = 0; i < steps; ++i) result += up;
  }
  result += WithSeparator(std::string_view(path).substr(count), sep);
  path = std::move(result);
}

void MakeAbsolutePath(std::string& path, std::string_view projectDir) {
  if (path.find('*') != std::string::npos || path.empty() || projectDir.empty()) return;
  const char sep = SeparatorOf(projectDir);

  int steps = 0;
  std::size_t rest = 0;
  while (IsParentStep(path, rest)) {
    ++steps;
    rest += 3;
  }
  if (steps > 0) {
    // Only leading steps climb: "../data/w.txt" in "/home/u/proj/" gives "/home/u/data/w.txt".
    path = ClimbedDirectory(projectDir, steps, sep) + WithSeparator(std::string_view(path).substr(rest), sep);
    return;
  }
  if (IsAbsolute(path)) return;
  path = std::string(projectDir) + WithSeparator(path, sep);
}

namespace {

// The parts of a path between its separators, empty parts left out.
std::vector<std::string_view> PartsOf(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one past the end so that a last part without a separator after it is taken too.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    if (i > start) parts.push_back(path.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void ResolveShippedFile(std::string& path, std::string_view resourceDir) {
  if (path.empty() || resourceDir.empty() || path.find('*') != std::string::npos) return;
  const std::vector<std::string_view> parts = PartsOf(path);
  if (parts.size() < 2) return;
  const std::string_view file = parts.back();
  const std::string_view folder = parts[parts.size() - 2];
  const std::vector<std::string_view> own = PartsOf(resourceDir);
  // The folder "quenor" counts only directly under "share"; "resources" counts anywhere.
  const bool shippedPlace = folder == "resources" ||
                            (folder == "quenor" && parts.size() >= 3 && parts[parts.size() - 3] == "share") ||
                            (!own.empty() && folder == own.back());
  if (!shippedPlace || file == "." || file == ".." || IsRegularFile(path)) return;
  std::string shipped(resourceDir);
  if (!IsSeparator(shipped.back())) shipped += '/';
  // The part is a view into path, so path may be replaced only after this copy.
  shipped += file;
  if (IsRegularFile(shipped)) path = std::move(shipped);
}

bool IsShippedFile(std::string_view path, std::string_view resourceDir) {
  const std::string folder = DirectoryOfPath(path);
  if (folder.empty() || resourceDir.empty()) return false;
  // The same folder however it is spelled: "./", "..", a symbolic link.
  std::error_code ec;
  // The weak form also accepts a path whose last parts do not exist.
  const std::filesystem::path own = std::filesystem::weakly_canonical(std::string(resourceDir), ec);
  if (ec) return false;
  const std::filesystem::path of = std::filesystem::weakly_canonical(WithSeparator(folder, '/'), ec);
  if (ec) return false;
  // Appending an empty name gives both sides a closing separator, so resourceDir matches with or
  // without one. A file in a subfolder does not match.
  return (of / "").lexically_normal() == (own / "").lexically_normal();
}

std::string DirectoryOfPath(std::string_view path) {
  const std::size_t last = path.find_last_of("/\\");
  if (last == std::string_view::npos) return {};
  return std::string(path.substr(0, last + 1));
}

/*
 * Keeps one session with a private directory for the whole process, and splits or edits input
 * texts before a reader sees them. Session() resets the shared state on each call, so a harness
 * calls it before it reads anything. WriteCompanionFiles cuts an input at its marker lines and
 * writes the pieces through the session, while SetStringValue and ReplaceLine edit a text in place
 * through one shared line search.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "core/document/app_paths.h"
#include "core/document/program_values.h"
#include "kinds/all_kinds.h"

namespace {

// mkdtemp writes the final name over the X's of its argument, hence the writable copy with a
// closing zero. An unset or empty TMPDIR gives /tmp.
std::string MakePrivateDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/quenor-fuzz-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) std::abort();
  return name.data();
}

}  // namespace

FuzzSession::FuzzSession() : dir(MakePrivateDirectory()) {
  RegisterAllKinds();
  // The config and temp directories exist before the context is given their paths; the resources
  // path is only named, not created.
  std::filesystem::create_directories(dir + "/config");
  std::filesystem::create_directories(dir + "/temp");
  context = std::make_unique<HeadlessContext>(
      AppPaths(dir + "/resources", dir + "/config", dir + "/temp", true), prompter);
}

FuzzSession::~FuzzSession() {
  // Members outlive the destructor's body, so the context is released by hand before its directory
  // goes. The error code keeps a failed removal from throwing.
  context.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Truncation leaves no tail of a longer earlier input. The stream is flushed and closed on return,
// so the caller can open the path at once.
std::string FuzzSession::writeFile(const std::string& name, std::string_view bytes) const {
  const std::string path = file(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void FuzzSession::forgetMissingFiles() {
  context->missingFiles.clear();
  context->missingFileReasons.clear();
}

FuzzSession& Session() {
  // Built on the first call and destroyed at normal exit. Calling again in the middle of an input
  // would set its warning count back to 0.
  static FuzzSession session;
  ResetGlobals();
  session.forgetMissingFiles();
  session.prompter.warnings = 0;
  return session;
}

// Adding to a map does not move its entries, so a returned reference stays valid for later calls;
// a harness edits its own copy.
const std::string& TestDataText(const std::string& name) {
  static std::map<std::string, std::string> texts;
  auto found = texts.find(name);
  if (found != texts.end()) return found->second;
  std::ifstream in(std::string(QUENOR_FUZZ_TEST_DATA) + "/" + name, std::ios::binary);
  if (!in) std::abort();  // the harness is built for this source tree
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return texts.emplace(name, std::move(text)).first->second;
}

namespace {

constexpr std::string_view kCompanionMarker = "##FILE ";

// An empty name fails the dot test before front() is read. Without slashes or a leading dot no
// name leaves the directory: "a.frd" passes, "data", "..", and "a/b.txt" do not.
bool IsCompanionName(std::string_view name) {
  // A dot inside: never the directory's own "config" or "temp".
  if (name.size() > 32 || name.find('.') == std::string_view::npos || name.front() == '.') return false;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    if (!plain) return false;
  }
  return true;
}

// The next companion line at or after `from`: its start, and its name.
std::size_t FindCompanionLine(std::string_view input, std::size_t from, std::string_view& name) {
  for (std::size_t at = input.find(kCompanionMarker, from); at != std::string_view::npos;
       at = input.find(kCompanionMarker, at + 1)) {
    // The marker counts only at the start of a line; elsewhere it is ordinary text.
    if (at != 0 && input[at - 1] != '\n') continue;
    const std::size_t start = at + kCompanionMarker.size();
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    name = input.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
    // A rejected name stays in `name` while the search goes on, so callers may use it only when a
    // position is returned.
    if (IsCompanionName(name)) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view WriteCompanionFiles(FuzzSession& session, std::string_view input) {
  static std::vector<std::string> written;
  // Done before the early return below, so that an input without companions cannot find the files
  // of the previous one.
  for (const std::string& path : written) std::remove(path.c_str());
  written.clear();
  std::string_view name;
  const std::size_t first = FindCompanionLine(input, 0, name);
  if (first == std::string_view::npos) return input;
  std::size_t at = first;
  while (at != std::string_view::npos) {
    // The search for the next marker overwrites `name`, so the current one is kept first. For
    // "P\n##FILE a.txt\n1 2\n##FILE b.txt\n3", a.txt gets "1 2\n", b.txt gets "3" and "P\n" is
    // returned.
    const std::string_view thisName = name;
    std::size_t start = input.find('\n', at);
    start = start == std::string_view::npos ? input.size() : start + 1;
    const std::size_t next = FindCompanionLine(input, start, name);
    const std::size_t end = next == std::string_view::npos ? input.size() : next;
    written.push_back(session.writeFile(std::string(thisName), input.substr(start, end - start)));
    at = next;
  }
  // A view into the input, valid only as long as the caller's bytes.
  return input.substr(0, first);
}

namespace {

// The start of the first line that ends with `line`, or npos.
std::size_t FindLineEndingWith(const std::string& text, std::string_view line, std::string_view after) {
  std::size_t at = after.empty() ? 0 : text.find(after);
  if (at == std::string::npos) return at;
  while ((at = text.find(line, at)) != std::string::npos) {
    const std::size_t end = at + line.size();
    // Only the end of the line is tested, so indentation does not matter: "tFunc=" finds "
    // tFunc=" but not "tFunc=1".
    if (end == text.size() || text[end] == '\n' || text[end] == '\r') {
      const std::size_t start = text.rfind('\n', at);
      return start == std::string::npos ? 0 : start + 1;
    }
    at = end;
  }
  return std::string::npos;
}

}  // namespace

void SetStringValue(std::string& text, std::string_view key, std::string_view value,
                    std::string_view after) {
  const std::size_t keyLine = FindLineEndingWith(text, key, after);
  if (keyLine == std::string::npos) return;
  const std::size_t valueStart = text.find('\n', keyLine);
  if (valueStart == std::string::npos) return;
  const std::size_t valueEnd = text.find('\n', valueStart + 1);
  // The newline after the value stays. In "k=\nold\nnext" the three characters from position 3 are
  // replaced; a key on a last line without a newline changes nothing.
  text.replace(valueStart + 1, (valueEnd == std::string::npos ? text.size() : valueEnd) - valueStart - 1,
               value);
}

void ReplaceLine(std::string& text, std::string_view line, std::string_view replacement,
                 std::string_view after) {
  const std::size_t start = FindLineEndingWith(text, line, after);
  if (start == std::string::npos) return;
  const std::size_t end = text.find('\n', start);
  // The line goes with its indentation, so the replacement must bring its own; the newline stays.
  text.replace(start, (end == std::string::npos ? text.size() : end) - start, replacement);
}

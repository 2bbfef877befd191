#include "fuzz_support.h"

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
  std::filesystem::create_directories(dir + "/config");
  std::filesystem::create_directories(dir + "/temp");
  context = std::make_unique<HeadlessContext>(
      AppPaths(dir + "/resources", dir + "/config", dir + "/temp", true), prompter);
}

FuzzSession::~FuzzSession() {
  context.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

std::string FuzzSession::writeFile(const std::string& name, std::string_view bytes) const {
  const std::string path = file(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

FuzzSession& Session() {
  static FuzzSession session;
  ResetGlobals();
  return session;
}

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

// The start of the first line that ends with `line`, or npos.
std::size_t FindLineEndingWith(const std::string& text, std::string_view line, std::string_view after) {
  std::size_t at = after.empty() ? 0 : text.find(after);
  if (at == std::string::npos) return at;
  while ((at = text.find(line, at)) != std::string::npos) {
    const std::size_t end = at + line.size();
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
  text.replace(valueStart + 1, (valueEnd == std::string::npos ? text.size() : valueEnd) - valueStart - 1,
               value);
}

void ReplaceLine(std::string& text, std::string_view line, std::string_view replacement,
                 std::string_view after) {
  const std::size_t start = FindLineEndingWith(text, line, after);
  if (start == std::string::npos) return;
  const std::size_t end = text.find('\n', start);
  text.replace(start, (end == std::string::npos ? text.size() : end) - start, replacement);
}

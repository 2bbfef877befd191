/*
 * Finds, opens and picks apart the text of measured-curve files. ReadDataFileText turns a stored
 * name into the file's bytes, trying the name as given, then its base name in the project
 * directory, then a case-insensitive match there. The line helpers work on one line at a time:
 * SplitDataTokens cuts it into views, which ParseDataNumbers turns into numbers, while
 * ReadOffAxisAngles reads a block line's angles. The functions keep no state, and the tokens point
 * into the caller's line, so that text must outlive them.
 */
#include "data_text.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/document/data_file.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "core/document/typed_number.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, so bytes above 127 pass through unsigned char
  // first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The reason a data file did not read, in words for a message: a file past
// the size limit is said to be too large.
std::string DataFileFailureReason(const DataFileRead& read) {
  switch (read.error) {
    case DataFileError::None: return {};
    case DataFileError::TooLarge:
      return "it is larger than " + FmtInt(static_cast<int>(kMaxDataFileBytes >> 20)).str() +
             " MB, more than any measured curve";
    case DataFileError::NotAFile: return "it is not a regular file (a directory or device)";
    case DataFileError::Missing:
    case DataFileError::ReadFailed: break;
  }
  // A missing file or a failed read keeps the reader's own words.
  return read.reason;
}

}  // namespace

int SplitDataTokens(std::string_view line, std::string_view* tokens, int maxTokens) {
  std::size_t b = 0;
  std::size_t e = line.size();
  while (b < e && IsBlank(line[b])) ++b;
  while (e > b && IsBlank(line[e - 1])) --e;
  line = line.substr(b, e - b);
  // Decided after trimming, so blanks around "1000,85.2,-12" do not hide that it is
  // comma-separated; it gives three tokens.
  const bool commaSeparated = line.find_first_of(" \t") == std::string_view::npos;
  auto isSeparator = [commaSeparated](char c) { return commaSeparated ? c == ',' : IsBlank(c); };
  int n = 0;
  std::size_t i = 0;
  while (i < line.size() && n < maxTokens) {
    while (i < line.size() && isSeparator(line[i])) ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !isSeparator(line[i])) ++i;
    tokens[n++] = line.substr(start, i - start);
  }
  return n;
}

int ParseDataNumbers(std::string_view line, double (&numbers)[3]) {
  std::string_view tokens[3];
  const int n = SplitDataTokens(line, tokens, 3);
  // Entries past n keep what the caller had in them, so only the returned count tells which are
  // set.
  for (int k = 0; k < n; ++k) numbers[k] = ParseDouble(tokens[k]);
  // Only the leading frequency tells a comment from data: "629 nan" is a
  // data line whose level no reader takes, and it is named.
  if (n == 0 || !std::isfinite(numbers[0]) || !(numbers[0] > 0)) return 0;
  return n;
}

bool ReadOffAxisAngles(std::string_view line, double& h, double& v) {
  const std::size_t at = line.find(kOffAxisAnglesMarker);
  if (at == std::string_view::npos) return false;
  const std::string_view rest = line.substr(at + kOffAxisAnglesMarker.size());
  auto separates = [](char c) { return IsBlank(c) || c == ','; };
  // Collected locally, so a bad second angle returns false with h and v untouched.
  double angles[2] = {0, 0};
  int n = 0;
  std::size_t i = 0;
  while (n < 2 && i < rest.size()) {
    while (i < rest.size() && separates(rest[i])) ++i;
    const std::size_t start = i;
    while (i < rest.size() && !separates(rest[i])) ++i;
    if (i == start) continue;
    const std::optional<double> angle = readFileNumber(rest.substr(start, i - start));
    if (!angle) return false;
    angles[n++] = *angle;
  }
  h = angles[0];
  v = angles[1];
  return true;
}

std::string_view BaseFileName(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool ReadDataFileText(const std::string& name, const std::string& projectDir,
                      std::string& opened, std::string& text, std::string* why) {
  if (name.find('*') != std::string::npos) return false;
  const DataFileRead first = ReadDataFile(name, text);
  if (first) {
    opened = name;
    return true;
  }
  // Set before the retries and not cleared by them, so it can hold text even when the function
  // returns true.
  if (why) *why = DataFileFailureReason(first);
  if (name.size() <= 1 || projectDir.empty()) return false;
  const std::string base(BaseFileName(name));
  if (base.empty()) return false;
  std::string dir = projectDir;
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  if (ReadDataFile(dir + base, text)) {
    opened = dir + base;
    return true;
  }
  // A unique case-insensitive match: more than one would be a guess.
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return false;
  const std::string wanted = Lower(base);
  std::string match;
  int matches = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    const std::string candidate = it->path().filename().string();
    if (Lower(candidate) == wanted) {
      match = dir + candidate;
      ++matches;
    }
  }
  // With "A.txt" and "a.TXT" both present and "a.txt" wanted, matches is 2 and neither is taken.
  if (matches != 1 || !ReadDataFile(match, text)) return false;
  opened = match;
  return true;
}

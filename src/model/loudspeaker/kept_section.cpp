/*
 * Copies a braced section from a stream as unaltered lines, counting only braces that stand alone
 * on a line.
 */
#include "kept_section.h"

#include "core/document/key_value.h"

namespace {

std::string Trimmed(const std::string& line) {
  const std::size_t a = line.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = line.find_last_not_of(" \t");
  return line.substr(a, b - a + 1);
}

}  // namespace

std::string ReadKeptSection(const std::string& first, std::istream& in) {
  std::string text = first + '\n';
  std::string line;
  int depth = 0;
  while (ReadLine(in, line)) {
    text += line + '\n';
    const std::string t = Trimmed(line);
    if (t == "{") ++depth;
    // A closing brace with none open also ends the section.
    if (t == "}" && --depth <= 0) break;
  }
  return text;
}

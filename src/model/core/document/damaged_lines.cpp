#include "damaged_lines.h"

#include <algorithm>
#include <string_view>

#include "line_reader.h"
#include "loaded_values.h"

namespace {

constexpr int kNamedLines = 5;
constexpr std::size_t kShownBytes = 60;

bool IsDamagingByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

}  // namespace

bool HoldsDamagingByte(std::string_view line) { return std::any_of(line.begin(), line.end(), IsDamagingByte); }

std::string ShownDamagedLine(std::string_view line) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  for (char c : line.substr(0, kShownBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      shown += "\\0";
    } else if (IsDamagingByte(c)) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  if (line.size() > kShownBytes) shown += "...";
  return shown;
}

int BlankDamagedLines(std::string& text) {
  TextLines lines(text);
  std::string_view line;
  int number = 0;
  int damaged = 0;
  while (lines.Next(line)) {
    ++number;
    if (!HoldsDamagingByte(line)) continue;
    if (++damaged <= kNamedLines) NoteRefusal(ShownDamagedLine(line) + " (line " + std::to_string(number) + ", a damaged byte)");
    const std::size_t at = static_cast<std::size_t>(line.data() - text.data());
    std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(at), line.size(), ' ');
  }
  if (damaged > kNamedLines)
    NoteRefusal("and " + std::to_string(damaged - kNamedLines) + " more lines with damaged bytes");
  return damaged;
}

/*
 * Formats a number after a printf-like pattern without calling printf. The pattern is split by
 * hand into leading text, width, decimals and conversion letter, and whatever surrounds the
 * conversion is copied through.
 */
#include "param_text.h"

#include <algorithm>

#include "core/document/number_text.h"
#include "core/document/text_format.h"

namespace {

// Reads digits at pos; -1 when there are none.
int ReadNumber(std::string_view s, std::size_t& pos) {
  int n = -1;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    n = (n < 0 ? 0 : n) * 10 + (s[pos] - '0');
    // Capped after each digit, so a long run of digits cannot overflow the int: "1234" goes 1, 12,
    // 100, 100.
    if (n > 100) n = 100;
    ++pos;
  }
  return n;
}

}  // namespace

std::string FormatByPattern(std::string_view pattern, double value) {
  const std::size_t percent = pattern.find('%');
  if (percent == std::string_view::npos) return FmtE(value).str();
  std::size_t pos = percent + 1;
  // A missing width comes back as -1 and counts as 0. "%.f" therefore gives 0 decimals, while "%f"
  // keeps the default 6.
  const int width = std::max(0, ReadNumber(pattern, pos));
  int decimals = 6;
  if (pos < pattern.size() && pattern[pos] == '.') {
    ++pos;
    decimals = std::max(0, ReadNumber(pattern, pos));
  }
  if (pos >= pattern.size()) return FmtE(value).str();
  std::string text;
  switch (pattern[pos]) {
    case 'f': text = FixedText(value, width, decimals); break;
    case 'e': text = ExpText(value, width, decimals, false); break;
    case 'E': text = ExpText(value, width, decimals, true); break;
    default: return FmtE(value).str();
  }
  return std::string(pattern.substr(0, percent)) + text + std::string(pattern.substr(pos + 1));
}

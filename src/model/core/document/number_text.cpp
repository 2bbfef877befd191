#include "number_text.h"

#include <charconv>
#include <cctype>
#include <cmath>

#include "text_format.h"

namespace {

std::string Pad(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace

std::string FixedText(double v, int width, int decimals) {
  return Pad(FmtFixed(v, decimals).str(), width);
}

std::string ExpText(double v, int width, int decimals, bool upperCase) {
  std::string s;
  if (!std::isfinite(v)) {
    s = FmtE(v).str();  // "inf", "-inf", "nan" as printf writes them
  } else {
    // to_chars writes the exponent with its sign and at least two digits,
    // as printf does.
    char buf[352];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals);
    s.assign(buf, r.ptr);
  }
  if (upperCase) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return Pad(std::move(s), width);
}

std::string IntText(long long v, int width) { return Pad(FmtInt(v).str(), width); }

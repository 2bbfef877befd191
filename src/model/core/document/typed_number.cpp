#include "typed_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<TypedNumber> readNumberAndSuffix(std::string_view text) {
  text = TrimmedBlanks(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDecimalDigit(text[i])) ++i, ++digits;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    ++i;
    while (i < text.size() && IsDecimalDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  bool exponent = false;
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDecimalDigit(text[j])) {
      negativeExponent = text[j - 1] == '-';
      while (j < text.size() && IsDecimalDigit(text[j])) ++j;
      exponent = true;
      i = j;
    }
  }
  // from_chars takes no '+' and no comma: read a copy with a point.
  std::string number(text.substr(text[0] == '+' ? 1 : 0, text[0] == '+' ? i - 1 : i));
  for (char& c : number) {
    if (c == ',') c = '.';
  }
  double value = 0;
  const char* end = number.data() + number.size();
  const auto [stop, ec] = std::from_chars(number.data(), end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range && negativeExponent) {
    value = number[0] == '-' ? -0.0 : 0.0;
  } else if (ec != std::errc() || stop != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return TypedNumber{value, exponent, TrimmedBlanks(text.substr(i))};
}

std::optional<double> readTypedNumber(std::string_view text) {
  const std::optional<TypedNumber> n = readNumberAndSuffix(text);
  if (!n || !n->rest.empty()) return std::nullopt;
  return n->value;
}

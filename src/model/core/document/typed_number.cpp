#include "typed_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Where a number's text ends in `text`, from its start: sign, digits with
// a fraction (after a point, or a comma where `comma`), exponent.
struct NumberExtent {
  std::size_t end = 0;     // 0 when no number starts the text
  bool exponent = false;   // written with "e" or "E"
  bool nonZeroDigit = false;  // a mantissa digit other than 0
};

NumberExtent ScanNumber(std::string_view text, bool comma) {
  NumberExtent n;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  const auto digitRun = [&] {
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i, ++digits) n.nonZeroDigit = n.nonZeroDigit || text[i] != '0';
  };
  digitRun();
  if (i < text.size() && (text[i] == '.' || (comma && text[i] == ','))) {
    ++i;
    digitRun();
  }
  if (digits == 0) return {};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDecimalDigit(text[j])) {
      while (j < text.size() && IsDecimalDigit(text[j])) ++j;
      n.exponent = true;
      i = j;
    }
  }
  n.end = i;
  return n;
}

// The value of a scanned number's text; nullopt when it is too large for a
// double, or not 0 and too small for one.
std::optional<double> ValueOf(std::string_view number, const NumberExtent& extent) {
  // from_chars takes no '+' and no comma: a comma is read from a copy with
  // a point (only then, as a copy of a longer number is an allocation).
  std::string_view text = number.substr(number[0] == '+' ? 1 : 0);
  std::string copy;
  if (text.find(',') != std::string_view::npos) {
    copy.assign(text);
    for (char& c : copy) {
      if (c == ',') c = '.';
    }
    text = copy;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  if (value == 0 && extent.nonZeroDigit) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TypedNumber> readNumberAndSuffix(std::string_view text) {
  text = TrimmedBlanks(text);
  const NumberExtent extent = ScanNumber(text, true);
  if (extent.end == 0) return std::nullopt;
  const std::optional<double> value = ValueOf(text.substr(0, extent.end), extent);
  if (!value) return std::nullopt;
  return TypedNumber{*value, extent.exponent, TrimmedBlanks(text.substr(extent.end))};
}

std::optional<double> readTypedNumber(std::string_view text) {
  const std::optional<TypedNumber> n = readNumberAndSuffix(text);
  if (!n || !n->rest.empty()) return std::nullopt;
  return n->value;
}

std::optional<double> readFileNumber(std::string_view token) {
  const NumberExtent extent = ScanNumber(token, false);
  if (extent.end == 0 || extent.end != token.size()) return std::nullopt;
  return ValueOf(token, extent);
}

std::optional<int> readFileInteger(std::string_view token) {
  std::size_t i = token.starts_with('+') || token.starts_with('-') ? 1 : 0;
  if (i == token.size()) return std::nullopt;
  long long value = 0;
  for (; i < token.size(); ++i) {
    if (!IsDecimalDigit(token[i])) return std::nullopt;
    value = value * 10 + (token[i] - '0');
    if (value > std::numeric_limits<int>::max() + 1LL) return std::nullopt;
  }
  if (token[0] == '-') value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(value);
}

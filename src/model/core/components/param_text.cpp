#include "param_text.h"

#include <cmath>
#include <optional>

#include "core/document/number_text.h"

namespace {

// The first conversion of the pattern when it is a plain one; percent and
// end then bound it in the pattern.
std::optional<FloatConversion> PlainConversion(std::string_view pattern, std::size_t& percent,
                                               std::size_t& end) {
  percent = pattern.find('%');
  if (percent == std::string_view::npos) return std::nullopt;
  end = percent;
  std::optional<FloatConversion> c = ReadFloatConversion(pattern, end);
  // A leading 0 is a digit of the width here, not printf's zero padding.
  if (c) c->zeroPad = false;
  if (!c || c->hasFlags() || c->type == 'g' || c->type == 'G') return std::nullopt;
  return c;
}

// The value in the conversion; one that rounds to zero reads as zero, never
// "-0.0" (an optimised gain of -0.00001 dB is no cut).
std::string ShownValue(const FloatConversion& c, double value) {
  std::string text = ConversionText(c, value);
  if (!std::isfinite(value) || !std::signbit(value)) return text;
  const std::size_t minus = text.find('-');
  const std::size_t exponent = text.find_first_of("eE", minus);
  const std::string_view mantissa = std::string_view(text).substr(minus, exponent - minus);
  return mantissa.find_first_of("123456789") == std::string_view::npos ? ConversionText(c, 0.0) : text;
}

}  // namespace

std::string PatternText(std::string_view pattern, double value) {
  std::size_t percent = 0, end = 0;
  const std::optional<FloatConversion> c = PlainConversion(pattern, percent, end);
  if (!c) return FmtE(value).str();
  return std::string(pattern.substr(0, percent)) + ShownValue(*c, value) +
         std::string(pattern.substr(end));
}

std::string PatternTextUnpadded(std::string_view pattern, double value) {
  std::size_t percent = 0, end = 0;
  std::optional<FloatConversion> c = PlainConversion(pattern, percent, end);
  if (!c) return FmtFixed(value, 6).str();
  c->width = 0;
  return ShownValue(*c, value);
}

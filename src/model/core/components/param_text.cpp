#include "param_text.h"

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

}  // namespace

std::string PatternText(std::string_view pattern, double value) {
  std::size_t percent = 0, end = 0;
  const std::optional<FloatConversion> c = PlainConversion(pattern, percent, end);
  if (!c) return FmtE(value).str();
  return std::string(pattern.substr(0, percent)) + ConversionText(*c, value) +
         std::string(pattern.substr(end));
}

std::string PatternTextUnpadded(std::string_view pattern, double value) {
  std::size_t percent = 0, end = 0;
  std::optional<FloatConversion> c = PlainConversion(pattern, percent, end);
  if (!c) return FmtFixed(value, 6).str();
  c->width = 0;
  return ConversionText(*c, value);
}

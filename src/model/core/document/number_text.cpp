#include "number_text.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The most characters a conversion writes besides its precision's digits:
// the sign, 309 integer digits of 1e308, the point, an exponent.
constexpr std::size_t kLongestBesidesPrecision = 320;

// The digits of v as printf's f, e or g conversion writes them with the
// precision, without flags or width, into [first, last); returns the end.
// printf spells what is no number out with its sign; to_chars does the
// same, but spelt out here the text never depends on the library.
char* WriteNumber(char* first, char* last, double v, char type, int precision) {
  if (!std::isfinite(v)) {
    const std::string_view s = std::isnan(v) ? (std::signbit(v) ? "-nan" : "nan")
                                             : (v < 0 ? "-inf" : "inf");
    return first + s.copy(first, static_cast<std::size_t>(last - first));
  }
  const std::chars_format form = type == 'f'   ? std::chars_format::fixed
                                 : type == 'e' ? std::chars_format::scientific
                                               : std::chars_format::general;
  return std::to_chars(first, last, v, form, precision).ptr;
}

NumText WrittenNumText(double v, char type, int precision) {
  NumText n;
  n.len = static_cast<std::size_t>(WriteNumber(n.buf, n.buf + sizeof n.buf, v, type, precision) - n.buf);
  return n;
}

std::string WrittenText(double v, char type, int precision) {
  const std::size_t room = static_cast<std::size_t>(std::max(precision, 6)) + kLongestBesidesPrecision;
  // Every label and key of a design passes here: the usual precisions are
  // written on the stack, and only the text itself is kept.
  std::array<char, 512> local;
  std::string heap;
  char* first = local.data();
  if (room > local.size()) {
    heap.resize(room);
    first = heap.data();
  }
  return std::string(first, WriteNumber(first, first + room, v, type, precision));
}

// "%#g": the precision's significant digits, trailing zeros kept; exponent
// form when the exponent is below -4 or not below the precision.
std::string AlternateGeneral(double v, int precision) {
  const int digits = std::max(precision, 1);
  const std::string scientific = WrittenText(v, 'e', digits - 1);
  const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
  if (exponent < -4 || exponent >= digits) return scientific;
  return WrittenText(v, 'f', digits - 1 - exponent);
}

// The digits of a conversion with '#': always a decimal point.
std::string AlternateForm(double v, char type, int precision) {
  std::string text = type == 'g' ? AlternateGeneral(v, precision) : WrittenText(v, type, precision);
  if (text.find('.') == std::string::npos) text.insert(std::min(text.find('e'), text.size()), 1, '.');
  return text;
}

bool ReadFlag(char c, FloatConversion& conversion) {
  switch (c) {
    case '-': conversion.leftAlign = true; return true;
    case '+': conversion.plusSign = true; return true;
    case ' ': conversion.blankSign = true; return true;
    case '#': conversion.alternate = true; return true;
    case '0': conversion.zeroPad = true; return true;
    default: return false;
  }
}

int ReadCount(std::string_view s, std::size_t& pos) {
  int n = 0;
  for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos)
    n = std::min(n * 10 + (s[pos] - '0'), kLongestField);
  return n;
}

}  // namespace

NumText FmtE9(double v) { return WrittenNumText(v, 'e', 9); }
NumText FmtE(double v) { return WrittenNumText(v, 'e', 6); }
NumText FmtFixed(double v, int decimals) { return WrittenNumText(v, 'f', decimals); }
NumText FmtSci(double v, int decimals) { return WrittenNumText(v, 'e', decimals); }
NumText FmtGeneral(double v, int digits) { return WrittenNumText(v, 'g', digits); }

NumText FmtInt(long long v) {
  NumText n;
  n.len = static_cast<std::size_t>(std::to_chars(n.buf, n.buf + sizeof n.buf, v).ptr - n.buf);
  return n;
}

std::string FixedText(double v, int width, int decimals) {
  return ConversionText({.width = width, .precision = decimals, .type = 'f'}, v);
}

std::string ExpText(double v, int width, int decimals, bool upperCase) {
  return ConversionText({.width = width, .precision = decimals, .type = upperCase ? 'E' : 'e'}, v);
}

std::string IntText(long long v, int width) {
  std::string text = FmtInt(v).str();
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string NumberText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
    return FmtInt(static_cast<long long>(v)).str();
  return FmtE(v).str();
}

std::optional<FloatConversion> ReadFloatConversion(std::string_view format, std::size_t& pos) {
  FloatConversion c;
  std::size_t i = pos + 1;
  while (i < format.size() && ReadFlag(format[i], c)) ++i;
  c.width = ReadCount(format, i);
  if (i < format.size() && format[i] == '.') c.precision = ReadCount(format, ++i);
  if (i >= format.size()) return std::nullopt;
  c.type = format[i];
  if (c.type != 'f' && c.type != 'e' && c.type != 'E' && c.type != 'g' && c.type != 'G') return std::nullopt;
  pos = i + 1;
  return c;
}

std::string ConversionText(const FloatConversion& c, double v) {
  const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(c.type)));
  std::string digits = c.alternate && std::isfinite(v) ? AlternateForm(v, type, c.precision)
                                                       : WrittenText(v, type, c.precision);
  if (type != c.type) {
    for (char& ch : digits) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  std::string sign;
  if (!digits.empty() && digits.front() == '-') {
    sign = "-";
    digits.erase(0, 1);
  } else if (c.plusSign || c.blankSign) {
    sign = c.plusSign ? "+" : " ";
  }
  const std::size_t length = sign.size() + digits.size();
  const std::size_t fill = c.width > 0 && length < static_cast<std::size_t>(c.width)
                               ? static_cast<std::size_t>(c.width) - length
                               : 0;
  if (c.leftAlign) return sign + digits + std::string(fill, ' ');
  // Zeros go between the sign and the digits; "inf" and "nan" take blanks.
  if (c.zeroPad && std::isfinite(v)) return sign + std::string(fill, '0') + digits;
  return std::string(fill, ' ') + sign + digits;
}

std::string PrintfText(std::string_view format, double v) {
  std::string out;
  int conversions = 0;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      out += format[i++];
    } else if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
    } else if (const auto c = ReadFloatConversion(format, i); c && ++conversions == 1) {
      out += ConversionText(*c, v);
    } else {
      conversions = 0;  // not one floating conversion
      break;
    }
  }
  const bool ok = conversions == 1;
  assert(ok && "format must hold one floating conversion");
  if (!ok) return FmtGeneral(v, 6).str();
  return out;
}

#pragma once
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// printf-style number texts, the program's one home for them. Every text is
// byte-identical to C printf in the "C" locale whatever locale the process
// runs in (files are written with them): the digits come from std::to_chars,
// which never reads the locale.

// A text without allocation, for the file writers.
struct NumText {
  char buf[352];  // "%1.2f" of 1e308 needs 312 characters
  std::size_t len = 0;
  std::string_view view() const { return {buf, len}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
};
inline std::ostream& operator<<(std::ostream& os, const NumText& n) {
  return os.write(n.buf, static_cast<std::streamsize>(n.len));
}

NumText FmtE9(double v);                   // "%1.9e", the files' number form
// How far a number FmtE9 wrote may lie from the value it was, relative to
// that value: half a unit of its tenth significant digit. A value saved at
// a limit reads back this close to it, perhaps just outside.
inline constexpr double kWrittenRelativeError = 5e-10;
NumText FmtE(double v);                    // "%e"
NumText FmtFixed(double v, int decimals);  // "%.<decimals>f"
NumText FmtSci(double v, int decimals);    // "%.<decimals>e"
NumText FmtGeneral(double v, int digits);  // "%.<digits>g"
NumText FmtInt(long long v);               // "%d"

// With a field width, as the plots and labels print them ("%3.2f", "%1.4e",
// "%3.2E", "%1d"): shorter texts are padded with blanks on the left.
std::string FixedText(double v, int width, int decimals);
std::string ExpText(double v, int width, int decimals, bool upperCase = false);
std::string IntText(long long v, int width = 1);

// A value named in a message: a whole number below 1e15 as "%d", anything
// else (a fraction, a huge value, a non-number) as "%e".
std::string NumberText(double v);

// One floating conversion of a printf format:
// "%[flags][width][.precision]type", type one of f, e, E, g, G.
struct FloatConversion {
  bool leftAlign = false;  // '-'
  bool plusSign = false;   // '+'
  bool blankSign = false;  // ' '
  bool alternate = false;  // '#'
  bool zeroPad = false;    // '0'
  int width = 0;
  int precision = 6;  // printf's when the format gives none
  char type = 'f';
  bool hasFlags() const { return leftAlign || plusSign || blankSign || alternate || zeroPad; }
};
// Reads the conversion whose '%' is at format[pos] and moves pos past it;
// nullopt when it is no floating conversion. A width or precision above
// kLongestField reads as kLongestField.
constexpr int kLongestField = 100;
std::optional<FloatConversion> ReadFloatConversion(std::string_view format, std::size_t& pos);
// The value as the conversion writes it.
std::string ConversionText(const FloatConversion& conversion, double v);

// printf of a format holding exactly one floating conversion, with literal
// text (and "%%") around it. Any other format is a programming error and
// gives "%g".
std::string PrintfText(std::string_view format, double v);

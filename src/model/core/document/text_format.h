#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// Locale-independent number text, byte-identical to C printf in the "C"
// locale, and atof/atoi-style reading.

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

NumText FmtE9(double v);   // "%1.9e"
NumText FmtE(double v);    // "%e"
NumText FmtF2(double v);   // "%1.2f"
NumText FmtFixed(double v, int decimals);  // "%.<decimals>f"
NumText FmtSci(double v, int decimals);    // "%.<decimals>e"
NumText FmtInt(long long v);  // "%d"

// atof semantics in the "C" locale: leading white space, optional sign, the
// longest number prefix; anything that is not a number reads 0.
double ParseDouble(std::string_view text);
// atoi semantics: leading white space, optional sign, digits; saturates
// instead of overflowing.
int ParseInt(std::string_view text);

// Shows valid UTF-8 as it is and decodes anything else as Windows-1252.
std::string DisplayText(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
// Cuts a text to at most maxBytes bytes without splitting a UTF-8 character.
void CutText(std::string& text, std::size_t maxBytes);
// Cuts a text read or typed to its field: CutText, and a cut between CR and
// LF does not leave a lone CR behind.
void CutTextField(std::string& text, std::size_t maxBytes);

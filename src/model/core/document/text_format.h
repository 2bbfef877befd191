#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// atof/atoi-style reading of numbers, whatever the locale, and the text
// rules of bytes read from files (UTF-8 or Windows-1252, cutting).

// atof semantics in the "C" locale: leading white space, optional sign, the
// longest number prefix; anything that is not a number reads 0.
double ParseDouble(std::string_view text);
// atoi semantics: leading white space, optional sign, digits; saturates
// instead of overflowing.
int ParseInt(std::string_view text);

// The text without the blanks (spaces, tabs) around it.
inline std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Shows valid UTF-8 as it is and decodes anything else as Windows-1252.
std::string DisplayText(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
// Whether a byte is a control byte other than a tab (a NUL, an escape, a
// line end, DEL).
bool IsControlByte(char c);
// The text as a warning shows it: control bytes spelled out ("\0",
// "\x1b"), the rest as DisplayText shows it.
std::string SpelledOutText(std::string_view bytes);
// Cuts a text to at most maxBytes bytes without splitting a UTF-8 character.
void CutText(std::string& text, std::size_t maxBytes);
// Cuts a text read or typed to its field: CutText, and a cut between CR and
// LF does not leave a lone CR behind.
void CutTextField(std::string& text, std::size_t maxBytes);

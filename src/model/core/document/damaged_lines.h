#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A text file the program wrote holds no control bytes but tabs and line
// ends; a line with another one (a NUL from a damaged disk or transfer,
// "Re.val=6\0.2") cannot be trusted, since a number would read only up to
// the byte. Each such line is blanked in place (its key keeps its default).
struct DamagedLine {
  long long number = 0;
  std::string key;   // the text before its "=", without the indent
  std::string text;  // the value text after it, as held
};
// Blanks every damaged line of the text and returns them.
std::vector<DamagedLine> BlankDamagedLines(std::string& text);

// Names the damaged lines in the innermost RefusedValuesScope
// (loaded_values.h) in the one form of a refused value, with their numbers
// and what is used in their place once the file is read (`used` of the
// key; empty when the key names no value): "Re.val=6\0.200000000e+00
// (line 38, a damaged byte, 8.000000000e+00 is used)". After a few, the
// rest are counted in one note.
void NoteDamagedLines(const std::vector<DamagedLine>& lines,
                      const std::function<std::string(std::string_view key)>& used);

// Whether a line holds such a control byte (a line end counts as one).
bool HoldsDamagingByte(std::string_view line);
// The line as its note names it: control bytes spelled out, cut to a
// readable length.
std::string ShownDamagedLine(std::string_view line);

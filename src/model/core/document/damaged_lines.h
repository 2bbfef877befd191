#pragma once
#include <string>
#include <string_view>

// A text file the program wrote holds no control bytes but tabs and line
// ends; a line with another one (a NUL from a damaged disk or transfer,
// "Re.val=6\0.2") cannot be trusted, since a number would read only up to
// the byte. Each such line is blanked in place (its key keeps its default)
// and named in the innermost RefusedValuesScope (loaded_values.h) as the
// line with its control bytes written "\0", "\x1b"..., cut to a readable
// length, and its number; after a few, the rest are counted in one note.
// Returns how many lines were blanked.
int BlankDamagedLines(std::string& text);

// Whether a line holds such a control byte (a line end counts as one).
bool HoldsDamagingByte(std::string_view line);
// The line as its note names it: control bytes spelled out, cut to a
// readable length.
std::string ShownDamagedLine(std::string_view line);

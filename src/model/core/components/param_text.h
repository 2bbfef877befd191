#pragma once
#include <string>
#include <string_view>

// A parameter's value in the parameter's own printf-style pattern ("%1.4f",
// "%1.3e", "%2.1fdB"), locale-independent. A pattern speaks a plain subset
// of printf: its first conversion, with a width and a precision and f, e or
// E, and no flags; the rest of the pattern is text as it stands. A value
// that rounds to zero in the conversion shows without a minus sign.

// The value in the pattern, its text around it. A pattern without a plain
// conversion gives the value in exponent form ("%e").
std::string PatternText(std::string_view pattern, double value);
// The value in the pattern's conversion alone, without its width or the
// text around it, for places that line values up themselves. A pattern
// without a plain conversion gives "%f".
std::string PatternTextUnpadded(std::string_view pattern, double value);

#pragma once
#include <string>
#include <string_view>

// A value in a parameter's own printf-style format ("%1.4f", "%1.3e"),
// locale-independent. A pattern without a %f, %e or %E conversion gives the
// value in exponent form (FmtE, as "%e").
std::string FormatByPattern(std::string_view pattern, double value);

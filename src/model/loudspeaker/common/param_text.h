#pragma once
#include <string>
#include <string_view>

// A value in a parameter's own printf-style format ("%1.4f", "%1.3e"),
// locale-independent. Other formats fall back to "%g"-like text.
std::string FormatByPattern(std::string_view pattern, double value);

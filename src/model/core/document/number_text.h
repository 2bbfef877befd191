#pragma once
#include <string>

// Number texts with a field width, as the plots and labels print them
// ("%3.2f", "%1.4e", "%3.2E", "%1d"): locale-independent and byte-identical
// to C printf in the "C" locale. Shorter texts are padded with blanks on
// the left up to width.
std::string FixedText(double v, int width, int decimals);
std::string ExpText(double v, int width, int decimals, bool upperCase = false);
std::string IntText(long long v, int width = 1);

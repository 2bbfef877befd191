#pragma once
#include <istream>
#include <string>

// A section a driver keeps as text until the code that reads it exists
// (the emulator filter's "DFilter"): the first line and the lines after it
// until its braces close, each ending with '\n'.
std::string ReadKeptSection(const std::string& first, std::istream& in);

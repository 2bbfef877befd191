#pragma once
#include <optional>
#include <string_view>

#include "text_format.h"

// How a number is read wherever the program takes one from a person or a
// file: a dialog field, a grid's in-place editor, a table editor, a line of
// an imported parameter file, a value token of a project, unit or settings
// file.
//
// A number is an optional sign, digits with an optional fraction, an
// optional exponent. A number too large for a double is refused, and so is
// a number that is not 0 but too small for a double (it would read as 0);
// "inf", "nan" and hexadecimal floats are no numbers.

// Typed text: the whole text must be the number, blanks around it allowed;
// one comma is read as the decimal point (many users type one).

// The number and what follows it (blanks around both skipped): a caller that
// knows unit suffixes checks the rest itself.
struct TypedNumber {
  double value = 0;
  bool exponent = false;  // written with "e" or "E"
  std::string_view rest;
};
std::optional<TypedNumber> readNumberAndSuffix(std::string_view text);

// The whole text as one number; nullopt when it is not one.
std::optional<double> readTypedNumber(std::string_view text);

// A value token of a file, in the files' C notation (a point, no comma,
// no blanks): the whole token must be the number, else nullopt ("12abc",
// "1e5x", "0x1p+1023", "8ohm", "inf").
std::optional<double> readFileNumber(std::string_view token);
// The same for a whole number: an optional sign and digits, within int.
std::optional<int> readFileInteger(std::string_view token);

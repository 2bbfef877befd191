#pragma once
#include <optional>
#include <string_view>

#include "text_format.h"

// How a number the user typed is read, wherever it is typed: a dialog field,
// a grid's in-place editor, a table editor, a line of an imported parameter
// file. The whole text must be the number, blanks around it allowed: an
// optional sign, digits with an optional fraction, an optional exponent. One
// comma is read as the decimal point (many users type one). Anything else,
// and a number too large for a double, is refused; a number too small for one
// reads as 0. Project and unit files keep their own rule (ParseDouble).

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

#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How a polynomial's coefficient text is read (the B and A texts of the
// B(s)/A(s) and B(z)/A(z) kinds), typed or from a file: numbers separated by
// any white space (blanks, tabs, line ends, as pasted from a spreadsheet),
// each token a whole finite decimal number ("1e-3", "+2", "-1.5E2"). A token
// that is anything else (a decimal comma, "inf", "nan", hex, "1x") is never
// skipped: it makes the whole text unusable, and is named.
struct CoefficientText {
  std::vector<double> numbers;  // in order; empty when refused
  std::string badToken;         // the first token that is not a number

  bool refused() const { return !badToken.empty(); }
  // Numbers, all of them 0: as a denominator no filter (it divides by
  // nothing), so the block passes the signal unchanged.
  bool onlyZeros() const;
};
CoefficientText ReadCoefficientText(std::string_view text);

// The at most this many coefficients a polynomial keeps.
inline constexpr std::size_t kMaxCoefficients = 100;

// Why `text`, typed as the coefficients of `polynomial` ("B", "A"), is not
// taken: a token that is not a number, more than kMaxCoefficients numbers,
// or an A of zeros alone; empty when it is taken.
std::string TypedCoefficientsRefusal(std::string_view polynomial, std::string_view text);

// A token as a message quotes it: shown readable, long ones cut.
std::string QuotedToken(std::string_view token);

/*
 * Splits a coefficient text at white space into doubles, all or nothing, and words the refusal of
 * a typed one. The refusal is built from that same reading: a bad token is tested first, then the
 * count, then an A of zeros. An empty string means accepted.
 */
#include "coefficient_text.h"

#include <algorithm>
#include <optional>

#include "core/document/number_text.h"
#include "core/document/text_format.h"
#include "core/document/typed_number.h"

namespace {

// Blank, tab, line feed, vertical tab, form feed, carriage return: every
// separator a typed, pasted or saved text may hold.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

constexpr std::size_t kQuotedBytes = 24;

}  // namespace

CoefficientText ReadCoefficientText(std::string_view text) {
  CoefficientText read;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(kWhiteSpace, pos);
    if (start == std::string_view::npos) break;
    // The last token may end with the text: find_first_of then gives npos, which min turns into
    // the text's size.
    const std::size_t end = std::min(text.find_first_of(kWhiteSpace, start), text.size());
    const std::string_view token = text.substr(start, end - start);
    const std::optional<double> v = readFileNumber(token);
    if (!v) {
      // Numbers before the bad token go too: "1 2 x" leaves an empty list and "x".
      read.numbers.clear();
      read.badToken = std::string(token);
      return read;
    }
    read.numbers.push_back(*v);
    pos = end;
  }
  return read;
}

bool CoefficientText::onlyZeros() const {
  // all_of is true for an empty list, hence the separate test.
  return !numbers.empty() && std::all_of(numbers.begin(), numbers.end(), [](double v) { return v == 0; });
}

std::string QuotedToken(std::string_view token) {
  std::string shown(token);
  CutText(shown, kQuotedBytes);
  // Lengths are compared on the text before DisplayText, so the dots depend on the cut alone.
  return "\"" + DisplayText(shown) + (shown.size() < token.size() ? "...\"" : "\"");
}

std::string TypedCoefficientsRefusal(std::string_view polynomial, std::string_view text) {
  const CoefficientText read = ReadCoefficientText(text);
  const std::string name(polynomial);
  if (read.refused())
    return name + ": " + QuotedToken(read.badToken) + " is not a number; the coefficients are not changed";
  if (read.numbers.size() > kMaxCoefficients)
    return name + ": " + FmtInt(static_cast<long long>(read.numbers.size())).str() + " numbers, more than the " +
           FmtInt(static_cast<long long>(kMaxCoefficients)).str() + " used; the coefficients are not changed";
  if (name == "A" && read.onlyZeros()) return name + ": only zeros, no denominator; the coefficients are not changed";
  return {};
}

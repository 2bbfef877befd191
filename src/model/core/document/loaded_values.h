#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Numbers read from a file that the program cannot use (not finite, or
// outside the range the value can have) are refused: the field keeps what
// it held, its default for a freshly made object, and the refusal is noted
// as "key=value" for the load warning of the file being read.

// The values a number may take; by default every finite one.
struct ValueRange {
  double lo = -std::numeric_limits<double>::max();
  double hi = std::numeric_limits<double>::max();
  bool Holds(double v) const { return v >= lo && v <= hi; }  // false for NaN
};

// The refusals noted on this thread while the scope is the innermost one
// open go to `into`; a reader of a file opens one and reports what it
// holds, naming the file. Without an open scope a refusal is not reported
// (the value is refused all the same).
class RefusedValuesScope {
 public:
  explicit RefusedValuesScope(std::vector<std::string>& into);
  ~RefusedValuesScope();
  RefusedValuesScope(const RefusedValuesScope&) = delete;
  RefusedValuesScope& operator=(const RefusedValuesScope&) = delete;

 private:
  std::vector<std::string>* outer_;
};

// Notes "key=value" in the innermost open scope.
void NoteRefusedValue(std::string_view key, double value);
// Notes a value as the file holds it, with what the program keeps in its
// place: "key=<text> (<kept> is used)". A text longer than
// kLongestNamedText is named by its start and end and its length:
// "key=1000000000...0000000000 (401 characters, 1.000000000e+00 is used)".
void NoteRefusedText(std::string_view key, std::string_view text, std::string_view kept);
inline constexpr std::size_t kLongestNamedText = 40;
// The note NoteRefusedText makes, for readers that gather their own.
std::string RefusedTextNote(std::string_view key, std::string_view text, std::string_view kept);
// Notes a text of its own ("nPoint=5000 (1000 used)"); false, noting
// nothing, when no scope is open.
bool NoteRefusal(std::string note);

// Reads a number key (ReadKeyDouble); a value outside `range` leaves `field`
// as it was and is noted with its text (NoteRefusedText). True when the key
// matched.
bool ReadKeyChecked(std::string& line, std::string_view key, double& field, ValueRange range = {});

// The load warning of a file: "The file "<path>" holds values that cannot
// be used: <notes>.\nThe defaults are used instead."
std::string RefusedValuesInFileText(std::string_view path, const std::vector<std::string>& notes);

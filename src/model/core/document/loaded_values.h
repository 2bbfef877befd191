#pragma once
#include <cstddef>
#include <limits>
#include <span>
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

// The numbered choices a key may hold: lo..hi, every one in between (a
// flag holds 0 or 1).
struct ChoiceRange {
  int lo = 0;
  int hi = 0;
  bool Holds(long long v) const { return v >= lo && v <= hi; }
};
inline constexpr ChoiceRange kFlagChoices{0, 1};

// Reads a numbered choice: a value that is not one integer of `choices`
// leaves `field` as it was and is noted with what is used
// ("mapColor=7 (0 is used)"). True when the key matched. Every key whose
// value is one of a list is read here (flags by ReadKeyBools, texts by
// TakeTextChoice), so an unknown choice is never taken as another.
bool ReadKeyChoice(std::string& line, std::string_view key, int& field, ChoiceRange choices);
template <typename T>
bool ReadKeyChoice(std::string& line, std::string_view key, T& field, ChoiceRange choices) {
  int value = static_cast<int>(field);
  if (!ReadKeyChoice(line, key, value, choices)) return false;
  field = static_cast<T>(value);
  return true;
}

// Takes a text that names one of `names` into `field` (its index). A text
// that is no name but part of one (a shortened name) takes the first name
// that holds it; a text no name holds leaves `field` as it was. Either is
// noted with the name used ("gsType=HP Filter (LP filter is used)").
void TakeTextChoice(std::string_view key, std::string_view text, std::span<const char* const> names,
                    int& field);

// The load warning of a file: "The file "<path>" holds values that cannot
// be used: <notes>.\nThe defaults are used instead."
std::string RefusedValuesInFileText(std::string_view path, const std::vector<std::string>& notes);

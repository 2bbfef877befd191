#pragma once
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lent_buffer.h"

// Numbers read from a file that the program cannot use (not finite, or
// outside the range the value can have) are refused: the field keeps what
// it held, its default for a freshly made object, and the refusal is noted
// as "key=value" for the load warning of the file being read.

// The values a number may take; by default every finite one.
struct ValueRange {
  double lo = -std::numeric_limits<double>::max();
  double hi = std::numeric_limits<double>::max();
  bool Holds(double v) const { return v >= lo && v <= hi; }  // false for NaN
  // The value a file's number stands for: v itself when held; the limit
  // when v lies beyond it no further than the file's written digits can
  // put a value saved at it (kWrittenRelativeError); else none.
  std::optional<double> Taken(double v) const;
};

// The value texts the key readers read, by key, the last one each. Every
// key every reader reads is recorded, so a record makes no allocation of
// its own: keys and texts sit in one run of bytes, their places in one
// array, found through a table by the key's hash, all three lent
// (Lent): a part's scope finds the room the one before it made (a node
// per key, then two strings per key, were a tenth of a design harness's
// run under the sanitizers).
class HeldKeyTexts {
 public:
  void Set(std::string_view key, std::string_view text);
  // The text last set for the key; none when none was. It stands until
  // the next Set.
  std::optional<std::string_view> Find(std::string_view key) const;

 private:
  struct Entry {
    std::size_t keyAt = 0, keySize = 0, textAt = 0, textSize = 0;
  };
  std::string_view KeyOf(const Entry& entry) const { return std::string_view(*bytes_).substr(entry.keyAt, entry.keySize); }
  std::size_t SlotOf(std::string_view key) const;
  Lent<std::string> bytes_;
  Lent<std::vector<Entry>> entries_;
  Lent<std::vector<std::size_t>> slots_;  // entry index + 1, 0 for a free slot; a power of two long
};

// The refusals noted on this thread while the scope is the innermost one
// open go to `into`; a reader of a file opens one and reports what it
// holds, naming the file. Without an open scope a refusal is not reported
// (the value is refused all the same). A scope opened with the file's path
// names it to the scopes opened inside it (ReadingFile): a part's section
// names its design's file.
class RefusedValuesScope {
 public:
  explicit RefusedValuesScope(std::vector<std::string>& into, std::string file = {});
  ~RefusedValuesScope();
  RefusedValuesScope(const RefusedValuesScope&) = delete;
  RefusedValuesScope& operator=(const RefusedValuesScope&) = delete;

  // The value texts the key readers read while this scope was the
  // innermost, by key (the last one each), for checks made after reading
  // that name a value as the file held it (NoteHeldValue).
  HeldKeyTexts held;
  const std::string file;
  std::vector<std::string>& notes() const { return *into_; }
  const RefusedValuesScope* outer() const { return outer_; }

 private:
  std::vector<std::string>* into_;
  RefusedValuesScope* outer_;
};

// The path of the file the innermost scope that names one reads; empty
// when none does (a paste, a text read from memory).
std::string ReadingFile();

// The one form of every note of a value a reader could not use as the
// file held it: "key=<text as held> (<details>, <used> is used)". The
// text is shown as held, its control bytes spelled out ("\0", "\x1b");
// one longer than kLongestNamedText by its start and end and its length:
// "key=1000000000...0000000000 (401 characters, 1.000000000e+00 is used)".
// `details` (a line number, why) come first when given.
std::string RefusedTextNote(std::string_view key, std::string_view text, std::string_view used,
                            std::string_view details = {});
inline constexpr std::size_t kLongestNamedText = 40;
// The note of a line whose key itself names nothing the reader holds
// ("aCoeff[30]=7", an index past the table): the key as held, a long one
// by its start, and the text after its "=".
std::string RefusedLineNote(std::string_view line, std::string_view used, std::string_view details);
// Notes RefusedTextNote(key, text, used) in the innermost open scope.
void NoteRefusedText(std::string_view key, std::string_view text, std::string_view used);
// Notes a value a check after reading could not use: as the file held it
// when a key reader of the innermost scope read it, else as `read`.
void NoteHeldValue(std::string_view key, double read, std::string_view used);
// The note NoteHeldValue makes, for readers that gather their own:
// `readText` is the value as read, for a key no key reader read.
std::string HeldValueNote(std::string_view key, std::string_view readText, std::string_view used);
// The text the key held as read in the innermost scope, else `otherwise`.
std::string HeldTextOr(std::string_view key, std::string_view otherwise);
// The same without a copy, none when the scope holds none: valid until the
// scope next records a text.
std::optional<std::string_view> HeldText(std::string_view key);
// Records the value text of a key read in the innermost scope (the key
// readers do this themselves).
void RememberHeldText(std::string_view key, std::string_view text);
// Notes a text of its own ("the file ends early, ..."); false, noting
// nothing, when no scope is open.
bool NoteRefusal(std::string note);
// How many notes the innermost open scope holds (0 without one): a reader
// tells by it whether a line it offered its keys was noted.
std::size_t NotesNoted();
// Notes a note of `own` (a reader's own list, which a scope of its own may
// be filling) in the innermost open scope that does not fill `own`; false
// when there is none.
bool NoteRefusalBeyond(const std::vector<std::string>& own, const std::string& note);

// Reads a number key (ReadKeyDouble); a value outside `range` leaves `field`
// as it was and is noted with its text (NoteRefusedText). True when the key
// matched.
bool ReadKeyChecked(std::string& line, std::string_view key, double& field, ValueRange range = {});
// The same, taking `alsoTaken` too though it lies outside `range`: a
// record's own default that says "not given" (a unit's Pmax 1e-12).
bool ReadKeyChecked(std::string& line, std::string_view key, double& field, ValueRange range,
                    double alsoTaken);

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
// be used: <notes>." Each note says what is used in its place.
std::string RefusedValuesInFileText(std::string_view path, const std::vector<std::string>& notes);

// The load warning of a part of a design: "The component <who> (line
// <line> of "<file>") holds invalid values: <notes>."; without a file (a
// paste) "The component <who> holds invalid values: <notes>.".
std::string PartValuesWarningText(std::string_view who, std::string_view file, long long line,
                                  const std::vector<std::string>& notes);

/*
 * Reads checked numbers and choices from key lines and collects a note for each text it refuses. A
 * RefusedValuesScope opened around the read becomes the thread's innermost scope, and notes go to
 * its list, except that NoteRefusalBeyond may pass one further out. ReadKeyChecked also stores the
 * text it reads in that scope, so a later check can quote the file's own wording instead of a
 * reformatted number. With no scope open, fields are set or kept just the same but the notes are
 * dropped. The last two functions turn a finished list into a message.
 */
#include "loaded_values.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "key_value.h"
#include "number_text.h"
#include "text_format.h"
#include "typed_number.h"

namespace {

// Head of a chain linked through outer(), one per thread, so reads on different threads do not mix
// their notes.
thread_local RefusedValuesScope* openScope = nullptr;

// The key as a note names it: without its indent and "=".
std::string_view NamedKey(std::string_view key) {
  while (!key.empty() && (key.back() == '=' || key.back() == ' ')) key.remove_suffix(1);
  // For an empty key the search gives npos; the min turns that into 0, which remove_prefix needs.
  key.remove_prefix(std::min(key.find_first_not_of(' '), key.size()));
  return key;
}

std::string NoteList(const std::vector<std::string>& notes) {
  std::string list;
  for (const std::string& note : notes) list += (list.empty() ? "" : ", ") + note;
  return list;
}

}  // namespace

// Gives the key's slot, or the empty slot where it would go. Slots hold an entry's index plus 1,
// with 0 for empty. The mask needs a power-of-two slot count above zero, and the probe ends only
// because Set keeps empty slots.
std::size_t HeldKeyTexts::SlotOf(std::string_view key) const {
  const std::size_t mask = slots_->size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(key) & mask;
  while ((*slots_)[slot] != 0 && KeyOf((*entries_)[(*slots_)[slot] - 1]) != key) slot = (slot + 1) & mask;
  return slot;
}

void HeldKeyTexts::Set(std::string_view key, std::string_view text) {
  // At most half the slots taken: a probe ends within a few steps.
  std::vector<Entry>& entries = *entries_;
  std::vector<std::size_t>& slots = *slots_;
  // With 32 slots the 17th entry makes 2 * 17 = 34 > 32, so the table doubles to 64. Every entry
  // is then placed again, as its slot depends on the mask; for the same reason the key's slot is
  // looked up only afterwards.
  if (2 * (entries.size() + 1) > slots.size()) {
    slots.assign(std::max<std::size_t>(32, 2 * slots.size()), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) slots[SlotOf(KeyOf(entries[i]))] = i + 1;
  }
  std::string& bytes = *bytes_;
  const std::size_t slot = SlotOf(key);
  if (slots[slot] != 0) {
    // A text no longer than the one it replaces takes its place; a longer
    // one goes after the rest.
    Entry& entry = entries[slots[slot] - 1];
    if (text.size() > entry.textSize) {
      entry.textAt = bytes.size();
      bytes.append(text);
    } else {
      // Equal lengths are swapped, so the offsets of all other entries stay right.
      bytes.replace(entry.textAt, text.size(), text);
    }
    entry.textSize = text.size();
    return;
  }
  Entry entry;
  // Entries keep offsets rather than views, since appending may move the bytes.
  entry.keyAt = bytes.size();
  entry.keySize = key.size();
  bytes.append(key);
  entry.textAt = bytes.size();
  entry.textSize = text.size();
  bytes.append(text);
  entries.push_back(entry);
  slots[slot] = entries.size();
}

// The view points into the shared bytes, so it holds only until the next Set.
std::optional<std::string_view> HeldKeyTexts::Find(std::string_view key) const {
  if (slots_->empty()) return std::nullopt;
  const std::size_t slot = SlotOf(key);
  if ((*slots_)[slot] == 0) return std::nullopt;
  const Entry& entry = (*entries_)[(*slots_)[slot] - 1];
  return std::string_view(*bytes_).substr(entry.textAt, entry.textSize);
}

RefusedValuesScope::RefusedValuesScope(std::vector<std::string>& into, std::string file)
    : file(std::move(file)), into_(&into), outer_(openScope) {
  openScope = this;
}

// Scopes must end in the reverse order of their opening, or the chain would lead to one already
// gone.
RefusedValuesScope::~RefusedValuesScope() { openScope = outer_; }

// An inner scope without a file name takes that of the nearest outer scope that has one.
std::string ReadingFile() {
  for (const RefusedValuesScope* scope = openScope; scope; scope = scope->outer())
    if (!scope->file.empty()) return scope->file;
  return {};
}

// Key "  val=", text "abc" and used "5" give "val=abc (5 is used)"; details go before the used
// value, and a shortened text also has its full length stated.
std::string RefusedTextNote(std::string_view key, std::string_view text, std::string_view used,
                            std::string_view details) {
  // Made in one string: a load with many refused lines makes many notes,
  // and each text put together on the way cost a run under the sanitizers.
  const std::string_view named = NamedKey(key);
  const bool whole = text.size() <= kLongestNamedText;
  std::string note;
  note.reserve(named.size() + std::min(text.size(), kLongestNamedText) + details.size() + used.size() + 48);
  note.append(named);
  note += '=';
  if (whole) {
    note += SpelledOutText(text);
  } else {
    // Both ends: a long run of digits differs at its end ("0.000...0001").
    constexpr std::size_t kEnd = kLongestNamedText / 2 - 2;
    note += SpelledOutText(text.substr(0, kEnd));
    note += "...";
    note += SpelledOutText(text.substr(text.size() - kEnd));
  }
  note += " (";
  note.append(details);
  if (!details.empty()) note += ", ";
  if (!whole) {
    note += FmtInt(static_cast<long long>(text.size())).str();
    note += " characters, ";
  }
  note.append(used);
  note += " is used)";
  return note;
}

std::string RefusedLineNote(std::string_view line, std::string_view used, std::string_view details) {
  // Without "=" the whole line counts as the key and the held text is empty.
  const std::size_t eq = std::min(line.find('='), line.size());
  const std::string_view key = TrimmedBlanks(line.substr(0, eq));
  const std::string_view held = eq < line.size() ? TrimmedBlanks(line.substr(eq + 1)) : std::string_view();
  if (key.size() <= kLongestNamedText) return RefusedTextNote(key, held, used, details);
  std::string cut = SpelledOutText(key.substr(0, kLongestNamedText));
  cut += "...";
  return RefusedTextNote(cut, held, used, details);
}

void NoteRefusedText(std::string_view key, std::string_view text, std::string_view used) {
  if (openScope) openScope->notes().push_back(RefusedTextNote(key, text, used));
}

void RememberHeldText(std::string_view key, std::string_view text) {
  if (!openScope) return;
  // Stored under the bare key, so "  val=" and "val" reach the same entry.
  openScope->held.Set(NamedKey(key), text);
}

// Looks in the innermost scope only; texts remembered in outer scopes are not found.
std::optional<std::string_view> HeldText(std::string_view key) {
  if (!openScope) return std::nullopt;
  return openScope->held.Find(NamedKey(key));
}

std::string HeldTextOr(std::string_view key, std::string_view otherwise) {
  return std::string(HeldText(key).value_or(otherwise));
}

std::string HeldValueNote(std::string_view key, std::string_view readText, std::string_view used) {
  return RefusedTextNote(key, HeldTextOr(key, readText), used);
}

void NoteHeldValue(std::string_view key, double read, std::string_view used) {
  if (openScope) openScope->notes().push_back(HeldValueNote(key, FmtE9(read).str(), used));
}

// Scopes are skipped by the address of their list, not its contents, so a caller can pass its own
// note outward without adding it to its own list again. False means no other list is open.
bool NoteRefusalBeyond(const std::vector<std::string>& own, const std::string& note) {
  const RefusedValuesScope* scope = openScope;
  while (scope && &scope->notes() == &own) scope = scope->outer();
  if (!scope) return false;
  scope->notes().push_back(note);
  return true;
}

// The list belongs to whoever opened the scope and may already hold notes, so compare two counts
// within one scope rather than testing for zero.
std::size_t NotesNoted() { return openScope ? openScope->notes().size() : 0; }

bool NoteRefusal(std::string note) {
  if (!openScope) return false;
  openScope->notes().push_back(std::move(note));
  return true;
}

// A number just outside a limit, by no more than the relative error, becomes that limit. The slack
// scales with the limit, so a lower limit of 0 has none.
std::optional<double> ValueRange::Taken(double v) const {
  if (Holds(v)) return v;
  for (const double limit : {lo, hi})
    if (std::fabs(v - limit) <= kWrittenRelativeError * std::fabs(limit)) return limit;
  return std::nullopt;
}

namespace {

bool ReadChecked(std::string& line, std::string_view key, double& field, ValueRange range,
                 std::optional<double> alsoTaken) {
  // Most lines offered are another key's: they go before the line is looked
  // at further.
  if (!KeyMatches(line, key)) return false;
  // Asked before ReadKeyText, which may cut the line; afterwards "val=" could not be told from a
  // line an earlier key took.
  const bool noValue = HoldsEmptyValue(line, key);
  Lent<std::string> lent;
  std::string& text = *lent;
  if (!ReadKeyText(line, key, text)) return false;
  if (text.empty() && !noValue) return true;  // a line an earlier key took
  // Remembered before the check, so accepted values can be quoted later too.
  RememberHeldText(key, text);
  std::optional<double> value = readFileNumber(text);
  // The extra value must match exactly and skips the range check.
  if (value && !(alsoTaken && *value == *alsoTaken)) value = range.Taken(*value);
  if (value) {
    field = *value;
  } else {
    NoteRefusedText(key, text, FmtE9(field).str());
  }
  // True means the line was this key's, even when its value was refused.
  return true;
}

}  // namespace

bool ReadKeyChecked(std::string& line, std::string_view key, double& field, ValueRange range) {
  return ReadChecked(line, key, field, range, std::nullopt);
}

bool ReadKeyChecked(std::string& line, std::string_view key, double& field, ValueRange range,
                    double alsoTaken) {
  return ReadChecked(line, key, field, range, alsoTaken);
}

bool ReadKeyChoice(std::string& line, std::string_view key, int& field, ChoiceRange choices) {
  if (!KeyMatches(line, key)) return false;
  Lent<std::string> lent;
  std::string& text = *lent;
  if (!ReadKeyText(line, key, text)) return false;
  if (text.empty()) return true;  // no value: the field keeps its own
  const std::optional<int> value = readFileInteger(text);
  // A text that is no whole number and a number outside the choices end alike: the field stays and
  // the note names it.
  if (value && choices.Holds(*value)) {
    field = *value;
  } else {
    NoteRefusedText(key, text, FmtInt(field).str());
  }
  return true;
}

void TakeTextChoice(std::string_view key, std::string_view text, std::span<const char* const> names,
                    int& field) {
  const auto count = static_cast<int>(names.size());
  // Exact names go first: with names "AB" and "B", the text "B" must give 1, while the search
  // below would stop at 0.
  for (int k = 0; k < count; ++k) {
    if (text != names[static_cast<std::size_t>(k)]) continue;
    field = k;
    return;
  }
  // Takes the first name containing the text, and this guess is still noted. An empty text is
  // contained in any name, so it picks the first; if nothing fits, the field stays.
  for (int k = 0; k < count; ++k) {
    if (std::string_view(names[static_cast<std::size_t>(k)]).find(text) == std::string_view::npos) continue;
    field = k;
    break;
  }
  const std::string_view used = field >= 0 && field < count ? names[static_cast<std::size_t>(field)] : "";
  NoteRefusedText(key, text, used);
}

std::string RefusedValuesInFileText(std::string_view path, const std::vector<std::string>& notes) {
  return "The file \"" + std::string(path) + "\" holds values that cannot be used: " + NoteList(notes) + ".";
}

std::string PartValuesWarningText(std::string_view who, std::string_view file, long long line,
                                  const std::vector<std::string>& notes) {
  std::string where;
  // The line number appears only together with a file name, and only when above 0.
  if (!file.empty()) {
    where = " (";
    if (line > 0) where += "line " + FmtInt(line).str() + " of ";
    where += "\"" + std::string(file) + "\")";
  }
  return "The component " + std::string(who) + where + " holds invalid values: " + NoteList(notes) + ".";
}

#include "loaded_values.h"

#include "key_value.h"
#include "number_text.h"
#include "text_format.h"
#include "typed_number.h"

namespace {

thread_local std::vector<std::string>* openScope = nullptr;

// The key as a note names it: without its indent and "=".
std::string NamedKey(std::string_view key) {
  std::string name(key);
  while (!name.empty() && (name.back() == '=' || name.back() == ' ')) name.pop_back();
  name.erase(0, name.find_first_not_of(' '));
  return name;
}

}  // namespace

RefusedValuesScope::RefusedValuesScope(std::vector<std::string>& into) : outer_(openScope) { openScope = &into; }

RefusedValuesScope::~RefusedValuesScope() { openScope = outer_; }

void NoteRefusedValue(std::string_view key, double value) {
  if (!openScope) return;
  openScope->push_back(NamedKey(key) + "=" + FmtE(value).str());
}

std::string RefusedTextNote(std::string_view key, std::string_view text, std::string_view kept) {
  std::string note = NamedKey(key) + "=";
  std::string length;
  if (text.size() <= kLongestNamedText) {
    note += DisplayText(text);
  } else {
    // Both ends: a long run of digits differs at its end ("0.000...0001").
    constexpr std::size_t kEnd = kLongestNamedText / 2 - 2;
    note += DisplayText(text.substr(0, kEnd)) + "..." + DisplayText(text.substr(text.size() - kEnd));
    length = FmtInt(static_cast<long long>(text.size())).str() + " characters, ";
  }
  return note + " (" + length + std::string(kept) + " is used)";
}

void NoteRefusedText(std::string_view key, std::string_view text, std::string_view kept) {
  if (openScope) openScope->push_back(RefusedTextNote(key, text, kept));
}

bool NoteRefusal(std::string note) {
  if (!openScope) return false;
  openScope->push_back(std::move(note));
  return true;
}

bool ReadKeyChecked(std::string& line, std::string_view key, double& field, ValueRange range) {
  // Most lines offered are another key's: they go before the line is looked
  // at further.
  if (!KeyMatches(line, key)) return false;
  const bool noValue = HoldsEmptyValue(line, key);
  std::string text;
  if (!ReadKeyText(line, key, text)) return false;
  if (text.empty() && !noValue) return true;  // a line an earlier key took
  const std::optional<double> value = readFileNumber(text);
  if (value && range.Holds(*value)) {
    field = *value;
  } else {
    NoteRefusedText(key, text, FmtE9(field).str());
  }
  return true;
}

bool ReadKeyChoice(std::string& line, std::string_view key, int& field, ChoiceRange choices) {
  std::string text;
  if (!ReadKeyText(line, key, text)) return false;
  if (text.empty()) return true;  // no value: the field keeps its own
  const std::optional<int> value = readFileInteger(text);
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
  for (int k = 0; k < count; ++k) {
    if (text != names[static_cast<std::size_t>(k)]) continue;
    field = k;
    return;
  }
  for (int k = 0; k < count; ++k) {
    if (std::string_view(names[static_cast<std::size_t>(k)]).find(text) == std::string_view::npos) continue;
    field = k;
    break;
  }
  const std::string_view used = field >= 0 && field < count ? names[static_cast<std::size_t>(field)] : "";
  NoteRefusedText(key, text, used);
}

std::string RefusedValuesInFileText(std::string_view path, const std::vector<std::string>& notes) {
  std::string list;
  for (const std::string& note : notes) list += (list.empty() ? "" : ", ") + note;
  return "The file \"" + std::string(path) + "\" holds values that cannot be used: " + list +
         ".\nThe defaults are used instead.";
}

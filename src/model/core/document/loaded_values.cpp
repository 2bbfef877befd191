#include "loaded_values.h"

#include "key_value.h"
#include "number_text.h"

namespace {

thread_local std::vector<std::string>* openScope = nullptr;

}  // namespace

RefusedValuesScope::RefusedValuesScope(std::vector<std::string>& into) : outer_(openScope) { openScope = &into; }

RefusedValuesScope::~RefusedValuesScope() { openScope = outer_; }

void NoteRefusedValue(std::string_view key, double value) {
  if (!openScope) return;
  std::string note(key);
  while (!note.empty() && (note.back() == '=' || note.back() == ' ')) note.pop_back();
  note.erase(0, note.find_first_not_of(' '));
  openScope->push_back(note + "=" + FmtE(value).str());
}

bool NoteRefusal(std::string note) {
  if (!openScope) return false;
  openScope->push_back(std::move(note));
  return true;
}

bool ReadKeyChecked(std::string& line, std::string_view key, double& field, ValueRange range) {
  double value = field;
  if (!ReadKeyDouble(line, key, value)) return false;
  if (range.Holds(value)) {
    field = value;
  } else {
    NoteRefusedValue(key, value);
  }
  return true;
}

std::string RefusedValuesInFileText(std::string_view path, const std::vector<std::string>& notes) {
  std::string list;
  for (const std::string& note : notes) list += (list.empty() ? "" : ", ") + note;
  return "The file \"" + std::string(path) + "\" holds values that cannot be used: " + list +
         ".\nThe defaults are used instead.";
}

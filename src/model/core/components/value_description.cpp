/*
 * Reads a whole number from its key line, taking it only within the described range and otherwise
 * noting the refused text beside the value kept.
 */
#include "value_description.h"

#include <optional>

#include "core/document/key_value.h"
#include "core/document/number_text.h"
#include "core/document/typed_number.h"

bool ReadKeyChecked(std::string& line, const ValueDescription& description, int& field) {
  std::string text;
  // False means another key's line; a refused value still returns true.
  if (!ReadKeyText(line, description.key, text)) return false;
  if (text.empty()) return true;  // no value: the field keeps its own
  const std::optional<int> value = readFileInteger(text);
  if (value && description.range.Holds(*value)) {
    field = *value;
  } else {
    NoteRefusedText(description.key, text, FmtInt(field).str());
  }
  return true;
}

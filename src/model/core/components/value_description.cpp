#include "value_description.h"

#include <optional>

#include "core/document/key_value.h"
#include "core/document/number_text.h"
#include "core/document/typed_number.h"

bool ReadKeyChecked(std::string& line, const ValueDescription& spec, int& field) {
  std::string text;
  if (!ReadKeyText(line, spec.key, text)) return false;
  if (text.empty()) return true;  // no value: the field keeps its own
  const std::optional<int> value = readFileInteger(text);
  if (value && spec.range.Holds(*value)) {
    field = *value;
  } else {
    NoteRefusedText(spec.key, text, FmtInt(field).str());
  }
  return true;
}

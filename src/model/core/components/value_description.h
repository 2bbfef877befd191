#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/components/num_field.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"

// One numeric value of a part, block or setting as the program knows it:
// its file key, the range it may take and how an editor shows and steps it.
// The editors that change the value and the reader that takes it from a
// file all use this one description, so they cannot disagree.
struct ValueDescription {
  const char* key;             // as the file names it
  ValueRange range;            // in the stored unit
  const char* format = "%g";   // how an editor shows it
  double step = 1;             // arrow keys, in the shown unit
  double bigStep = 1;          // with Ctrl
  double scale = 1;            // shown = stored * scale
  EMode mode = EMode::Additive;
};

// A field set up as the description says: limits, steps, format and scale.
inline void InitField(NumField& field, const ValueDescription& description) {
  field.init(description.format, description.range.lo, description.range.hi, description.step, description.bigStep, description.mode);
  field.setScale(description.scale);
}

// Reads the value's key; a number outside its range is refused and named
// with the file's text and the value kept (ReadKeyChecked).
inline bool ReadKeyChecked(std::string& line, const ValueDescription& description, double& field) {
  return ReadKeyChecked(line, description.key, field, description.range);
}
// The same for a key that holds one value per unit ("dX=0.1 0.2 0 0").
inline bool ReadKeyChecked(std::string& line, const ValueDescription& description, std::span<double> fields) {
  return ReadKeyDoubles(line, description.key, fields, description.range);
}
// The same for a whole number: a text that is no integer is refused too.
bool ReadKeyChecked(std::string& line, const ValueDescription& description, int& field);

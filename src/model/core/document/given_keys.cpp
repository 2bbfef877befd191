#include "given_keys.h"

#include "braced_block.h"
#include "key_value.h"
#include "loaded_values.h"
#include "text_format.h"
#include "unread_lines.h"

void GivenKeys::CheckTaken() {
  if (!pending_) return;
  pending_ = false;
  // A key no key reader read (one of a later release) is not named here,
  // nor a value the reader refused: its own note names what is used.
  const Again& again = again_.back();
  if (NotesNoted() > notesBefore_ || again.value.empty() || HeldTextOr(again.key, {}) != again.value)
    again_.pop_back();
}

void GivenKeys::See(std::istream& in, std::string_view line) {
  CheckTaken();
  const std::string_view text = TrimmedBlanks(line);
  if (text == "{") {
    blocks_.emplace_back();
    return;
  }
  if (text == "}") {
    if (blocks_.size() > 1) blocks_.pop_back();
    return;
  }
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos || StartsMultiLineValue(line)) return;
  const std::string key(TrimmedBlanks(text.substr(0, eq)));
  if (key.empty()) return;
  const long long at = LinesRead(in);
  auto [given, first] = blocks_.back().try_emplace(key, Given{at, std::string(line)});
  if (first) return;
  again_.push_back({key, given->second, at, std::string(TrimmedBlanks(text.substr(eq + 1)))});
  given->second = {at, std::string(line)};
  notesBefore_ = NotesNoted();
  pending_ = true;
}

void GivenKeys::NoteAll() {
  CheckTaken();
  for (const Again& again : again_) {
    NoteRefusal(RefusedLineNote(again.earlier.text, again.value,
                                "line " + std::to_string(again.earlier.line) + ", given again at line " +
                                    std::to_string(again.line)));
  }
  again_.clear();
}

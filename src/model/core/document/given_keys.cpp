#include "given_keys.h"

#include <algorithm>

#include "braced_block.h"
#include "key_value.h"
#include "loaded_values.h"
#include "text_format.h"
#include "unread_lines.h"

namespace {

// A multi-line text as the note names what is used: quoted, its control
// bytes spelled out, a long one by its start.
std::string UsedText(std::string_view text) {
  if (text.size() <= kLongestNamedText) return "\"" + SpelledOutText(text) + "\"";
  return "\"" + SpelledOutText(text.substr(0, kLongestNamedText)) + "...\"";
}

// The text a multi-line key holds until its reader reads it: no read text
// is one CR (a line ends at one, and a text's lines are joined by LF).
constexpr std::string_view kNotYetRead = "\r";

}  // namespace

void GivenKeys::TakeMultiLine() {
  if (multiKey_.empty()) return;
  const std::string key = std::move(multiKey_);
  multiKey_.clear();
  const std::string text = HeldTextOr(key, {});
  // A key no reader read keeps its line as the file holds it, and the
  // text held before.
  if (text == kNotYetRead) {
    RememberHeldText(key, heldBefore_);
    return;
  }
  blocks_.back()[key].text = key + "=" + text;
  if (pending_) {
    again_.back().value = UsedText(text);
    again_.back().multiLine = true;
  }
}

void GivenKeys::CheckTaken() {
  TakeMultiLine();
  if (!pending_) return;
  pending_ = false;
  // A key no key reader read (one of a later release) is not named here,
  // nor a value the reader refused: its own note names what is used.
  const Again& again = again_.back();
  const bool taken = again.multiLine || (!again.value.empty() && HeldTextOr(again.key, {}) == again.value);
  if (NotesNoted() > notesBefore_ || !taken) again_.pop_back();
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
  if (eq == std::string_view::npos) return;
  const std::string key(TrimmedBlanks(text.substr(0, eq)));
  if (key.empty() || std::find(listed_.begin(), listed_.end(), key) != listed_.end()) return;
  const long long at = LinesRead(in);
  const bool multiLine = StartsMultiLineValue(line);
  if (multiLine) {
    multiKey_ = key;
    heldBefore_ = HeldTextOr(key, {});
    RememberHeldText(key, kNotYetRead);
  }
  auto [given, first] = blocks_.back().try_emplace(key, Given{at, std::string(line)});
  if (first) return;
  again_.push_back({key, given->second, at, multiLine ? std::string() : std::string(TrimmedBlanks(text.substr(eq + 1)))});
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

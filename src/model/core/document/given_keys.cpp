#include "given_keys.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "braced_block.h"
#include "key_value.h"
#include "loaded_values.h"
#include "text_format.h"
#include "unread_lines.h"

namespace {

// Room made at a block's first key: most blocks fit in it.
constexpr std::size_t kFirstKeys = 32;
constexpr std::size_t kFirstLineBytes = 512;
// Up to this many keys a search reads them all, past it a hash finds them.
constexpr std::size_t kScannedKeys = 16;
constexpr std::size_t kFirstBuckets = 64;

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
  const std::string_view text = HeldText(key).value_or(std::string_view());
  // A key no reader read keeps its line as the file holds it, and the
  // text held before.
  if (text == kNotYetRead) {
    RememberHeldText(key, heldBefore_);
    return;
  }
  if (const std::size_t found = Find(key, std::hash<std::string_view>{}(key)); found != kNone) {
    Key& given = (*keys_)[found];
    given.lineAt = Hold(key);
    lines_->append("=").append(text);
    given.lineSize = lines_->size() - given.lineAt;
    given.keyOffset = 0;
  }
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

std::size_t GivenKeys::Find(std::string_view key, std::size_t hash) const {
  if (buckets_->empty()) {
    for (std::size_t at = keys_->size(); at-- > innermost_;)
      if ((*keys_)[at].keySize != kMark && (*keys_)[at].hash == hash && KeyOf((*keys_)[at]) == key) return at;
    return kNone;
  }
  // A chain runs from the newest entry to older ones: past the innermost
  // block's first entry it holds only the keys of blocks around it.
  for (std::size_t at = (*buckets_)[hash & (buckets_->size() - 1)]; at != kNone && at >= innermost_;
       at = (*keys_)[at].next) {
    if ((*keys_)[at].hash == hash && KeyOf((*keys_)[at]) == key) return at;
  }
  return kNone;
}

std::size_t GivenKeys::Hold(std::string_view line) {
  if (lines_->capacity() < kFirstLineBytes) lines_->reserve(kFirstLineBytes);
  const std::size_t at = lines_->size();
  lines_->append(line);
  return at;
}

void GivenKeys::Link(std::size_t entry) {
  std::size_t& head = (*buckets_)[(*keys_)[entry].hash & (buckets_->size() - 1)];
  (*keys_)[entry].next = head;
  head = entry;
}

void GivenKeys::Rehash(std::size_t buckets) {
  buckets_->assign(buckets, kNone);
  // Oldest first, so that each chain again runs from the newest entry.
  for (std::size_t k = 0; k < keys_->size(); ++k)
    if ((*keys_)[k].keySize != kMark) Link(k);
}

void GivenKeys::MakeRoom() {
  if (keys_->capacity() < kFirstKeys) keys_->reserve(kFirstKeys);
}

void GivenKeys::OpenBlock() {
  MakeRoom();
  Key mark;
  mark.lineAt = lines_->size();
  mark.keySize = kMark;
  mark.next = innermost_;
  keys_->push_back(mark);
  innermost_ = keys_->size();
  ++opened_;
}

void GivenKeys::CloseBlock() {
  // The block's keys are the newest, each at the head of its chain.
  while (keys_->size() > innermost_) {
    const Key& last = keys_->back();
    if (!buckets_->empty()) (*buckets_)[last.hash & (buckets_->size() - 1)] = last.next;
    keys_->pop_back();
  }
  const Key mark = keys_->back();
  keys_->pop_back();
  innermost_ = mark.next;
  lines_->resize(mark.lineAt);
  --opened_;
}

void GivenKeys::See(std::istream& in, std::string_view line) {
  CheckTaken();
  const std::string_view text = TrimmedBlanks(line);
  if (text == "{") {
    OpenBlock();
    return;
  }
  if (text == "}") {
    if (opened_ > 0) CloseBlock();
    return;
  }
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return;
  const std::string_view key = TrimmedBlanks(text.substr(0, eq));
  if (key.empty() || std::find(listed_.begin(), listed_.end(), key) != listed_.end()) return;
  const long long at = LinesRead(in);
  const bool multiLine = StartsMultiLineValue(line);
  if (multiLine) {
    multiKey_.assign(key);
    heldBefore_.assign(HeldText(key).value_or(std::string_view()));
    RememberHeldText(key, kNotYetRead);
  }
  const std::size_t hash = std::hash<std::string_view>{}(key);
  const auto keyOffset = static_cast<std::size_t>(key.data() - line.data());
  const std::size_t found = Find(key, hash);
  if (found == kNone) {
    MakeRoom();
    keys_->push_back({Hold(line), line.size(), keyOffset, key.size(), kNone, hash, at});
    if (!buckets_->empty()) Link(keys_->size() - 1);
    if (keys_->size() > std::max(buckets_->size(), kScannedKeys))
      Rehash(std::max(buckets_->size() * 2, kFirstBuckets));
    return;
  }
  Key& given = (*keys_)[found];
  again_.push_back({std::string(key), {given.lineNumber, std::string(LineOf(given))}, at,
                    multiLine ? std::string() : std::string(TrimmedBlanks(text.substr(eq + 1)))});
  // The later line stands for the key from now on; the earlier one's
  // bytes stay in lines_ until the block closes.
  given.lineAt = Hold(line);
  given.lineSize = line.size();
  given.keyOffset = keyOffset;
  given.lineNumber = at;
  notesBefore_ = NotesNoted();
  pending_ = true;
}

std::string GivenAgainText(long long earlier, long long later) {
  // One string, no temporaries: a damaged file can give many keys twice.
  constexpr std::string_view kLine = "line ";
  constexpr std::string_view kAgain = ", given again at line ";
  char digits[2][24];
  const auto earlierEnd = std::to_chars(digits[0], digits[0] + sizeof digits[0], earlier).ptr;
  const auto laterEnd = std::to_chars(digits[1], digits[1] + sizeof digits[1], later).ptr;
  std::string text;
  text.reserve(kLine.size() + kAgain.size() + static_cast<std::size_t>(earlierEnd - digits[0]) +
               static_cast<std::size_t>(laterEnd - digits[1]));
  text.append(kLine);
  text.append(digits[0], earlierEnd);
  text.append(kAgain);
  text.append(digits[1], laterEnd);
  return text;
}

void GivenKeys::NoteAll() {
  CheckTaken();
  for (const Again& again : again_) {
    NoteRefusal(RefusedLineNote(again.earlier.text, again.value, GivenAgainText(again.earlier.line, again.line)));
  }
  again_.clear();
}

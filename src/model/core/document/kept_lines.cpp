#include "kept_lines.h"

#include <optional>

#include "braced_block.h"
#include "text_format.h"
#include "key_value.h"
#include "line_reader.h"
#include "loaded_values.h"

namespace {

// Whether a line could end the block a text stands in (a closing line,
// which readers tell by its start, or an opening one), or begin another
// value: a text running on over it would take the block's own lines.
bool EndsTextSearch(std::string_view line) {
  const std::string_view t = TrimmedBlanks(line);
  return t == "{" || t.starts_with('}') || EndsMultiLineValue(line) || StartsMultiLineValue(line);
}

// The lines of the text the key line ReadLine read last from `in` opens, up
// to and with its end marker, read from `in`; nothing read when the marker
// does not come before what could end its block.
std::optional<std::vector<std::string>> ReadKeptText(std::istream& in) {
  StreamPlace place(in);
  if (!place.CanReturn()) return std::nullopt;
  std::vector<std::string> text;
  std::string line;
  while (ReadLine(in, line)) {
    if (line.find(kEndOfString) != std::string::npos || line.find(kEndOfData) != std::string::npos) {
      text.push_back(std::move(line));
      return text;
    }
    if (EndsTextSearch(line)) break;
    text.push_back(std::move(line));
  }
  place.Return();
  return std::nullopt;
}

}  // namespace

void KeptLines::Keep(std::istream& in, const std::string& line) {
  if (line.find('=') == std::string::npos || line.find_first_not_of(' ') < shallowest_) {
    NameUnkept(in, line);
    return;
  }
  if (!StartsMultiLineValue(line)) {
    KeepOnce(line);
    return;
  }
  const long long at = LinesRead(in);
  std::optional<std::vector<std::string>> text = ReadKeptText(in);
  if (!text) {
    NoteRefusal(RefusedLineNote(line, "nothing of it",
                                "line " + std::to_string(at) +
                                    ", a key this release does not know, its text without an end marker in its "
                                    "block; the lines after it are read as the block's own"));
    return;
  }
  lines_.push_back(line);
  lines_.insert(lines_.end(), std::make_move_iterator(text->begin()), std::make_move_iterator(text->end()));
}

void KeptLines::KeepOnce(const std::string& line) {
  // The key with its blanks and "=": a line of another depth is another
  // block's key.
  const std::size_t keySize = line.find('=') + 1;
  if (keyAt_.empty() && !lines_.empty()) {
    bool inText = false;
    for (std::size_t at = 0; at < lines_.size(); ++at) {
      if (inText) {
        inText = !EndsMultiLineValue(lines_[at]);
      } else if (StartsMultiLineValue(lines_[at])) {
        inText = true;
      } else {
        keyAt_.try_emplace(lines_[at].substr(0, lines_[at].find('=') + 1), at);
      }
    }
  }
  const auto [found, added] = keyAt_.try_emplace(line.substr(0, keySize), lines_.size());
  if (added) {
    lines_.push_back(line);
    return;
  }
  // Given again: the later value is the one kept, and the block's
  // GivenKeys names the earlier line as it names a key a reader took.
  lines_[found->second] = line;
  const std::string_view text(line);
  RememberHeldText(TrimmedBlanks(text.substr(0, keySize - 1)), TrimmedBlanks(text.substr(keySize)));
}

void KeptLines::NameUnkept(std::istream& in, const std::string& line) {
  // A blank line holds nothing, a lone brace is the blocks' own (its reader
  // reads or names it), a lone end marker too (writers end some runs of
  // keys with one), and a text's opening key is left as it was.
  const std::string_view held = TrimmedBlanks(line);
  if (held.empty() || held == "{" || held == "}" || EndsMultiLineValue(line) || StartsMultiLineValue(line)) return;
  UnreadLines unread;
  if (line.find('=') == std::string::npos) {
    unread.SkipKeyless(in, line);
  } else {
    unread.SkipShallowKey(in, line);
  }
  unread.NoteAll();
}

void KeptLines::Write(std::ostream& out) const {
  for (const std::string& line : lines_) out << line << '\n';
}

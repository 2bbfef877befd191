#include "kept_lines.h"

#include "braced_block.h"
#include "text_format.h"

void KeptLines::Keep(std::istream& in, const std::string& line) {
  if (line.find('=') == std::string::npos || StartsMultiLineValue(line) ||
      line.find_first_not_of(' ') < shallowest_) {
    NameUnkept(in, line);
    return;
  }
  lines_.push_back(line);
}

void KeptLines::NameUnkept(std::istream& in, const std::string& line) {
  // A blank line holds nothing, a lone brace is the blocks' own (its reader
  // reads or names it), and a text's opening key is left as it was.
  const std::string_view held = TrimmedBlanks(line);
  if (held.empty() || held == "{" || held == "}" || StartsMultiLineValue(line)) return;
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

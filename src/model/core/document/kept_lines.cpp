#include "kept_lines.h"

#include "braced_block.h"
#include "key_value.h"
#include "line_reader.h"
#include "text_format.h"

void KeptLines::Keep(std::istream& in, const std::string& line) {
  const std::string_view held = TrimmedBlanks(line);
  if (held.empty() || held == "{" || held == "}") return;
  lines_.push_back(line);
  if (!StartsMultiLineValue(line)) return;
  std::string text;
  while (ReadLine(in, text)) {
    lines_.push_back(text);
    if (EndsMultiLineValue(text)) return;
  }
  // The file ended inside the text (its reader names the end): the text is
  // closed when written, so the lines written after it stay apart.
  lines_.push_back(" " + std::string(kEndOfString) + " ");
}

void KeptLines::Write(std::ostream& out) const {
  for (const std::string& line : lines_) out << line << '\n';
}

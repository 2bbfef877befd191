#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "given_keys.h"
#include "given_records.h"
#include "kept_lines.h"
#include "lent_buffer.h"
#include "key_scalar_writers.h"
#include "key_value.h"
#include "loaded_values.h"
#include "number_text.h"
#include "text_format.h"
#include "unread_lines.h"

// Line helpers shared by the records of the "GenSettings" block.

inline bool Contains(std::string_view line, std::string_view text) {
  return line.find(text) != std::string_view::npos;
}

// A numbered section header: " <name><number>" must end the line, so that
// header 1 does not also open section 10 and header 10 not section 1.
bool IsNumberedHeader(std::string_view line, std::string_view name, int number);

// Reads the lines of a sub-block up to its closing line ("  }") or the end
// of the file, handing each to offer(line). The closing line stays in line.
template <typename Offer>
void ReadSubBlockLines(std::string& line, std::istream& in, Offer offer);
// The same for a record's sub-block, whose lines no key took are kept in
// `kept` (KeptLines::KeepUntaken; what it held before goes).
template <typename Offer>
void ReadSubBlockLines(std::string& line, std::istream& in, KeptLines& kept, Offer offer);

// Reads the sub-blocks of the block, from the line after their opening
// line ("  {") to the block's closing line (" }", left in line; false when
// the file ended first). A sub-block's header line (two blanks in, a name)
// goes to read(line, in), which reads the sub-blocks it takes and leaves
// their closing line in line; one it leaves is passed over to its closing
// line. What stands there that is no sub-block's (the rest of one a stray
// closing line ended early) is named, as is a closing line that closes
// nothing.
template <typename Read>
bool ReadSubBlocks(std::string& line, std::istream& in, Read read);

// Indents of the block: sub-block headers and braces, and their key lines.
inline constexpr std::string_view kSubIndent = "  ";
inline constexpr std::string_view kKeyIndent = "   ";

// Header line, "  {"; and the closing "  }".
inline void WriteSubBlockOpen(std::ostream& out, std::string_view header) {
  out << kSubIndent << header << "\n  {\n";
}
// The same for a numbered sub-block, "<name><number>", written as it goes.
inline void WriteSubBlockOpen(std::ostream& out, std::string_view name, int number) {
  out << kSubIndent << name << FmtInt(number) << "\n  {\n";
}
inline void WriteSubBlockClose(std::ostream& out) { out << "  }\n"; }
// The closing line after the record's lines kept.
inline void WriteSubBlockClose(std::ostream& out, const KeptLines& kept) {
  kept.Write(out);
  WriteSubBlockClose(out);
}

template <typename Offer>
void ReadSubBlockLines(std::string& line, std::istream& in, Offer offer) {
  // Blank lines are ordinary lines here: only the closing line or the end of
  // the file ends a sub-block. A closing line standing at another depth
  // closes nothing: it is named, and the lines after it are read.
  UnreadLines unread;
  GivenKeys keys;
  while (ReadLine(in, line) && !BeginsWith(line, "  }")) {
    if (TrimmedBlanks(line) == "}") {
      unread.SkipStrayClosing(in, line);
      continue;
    }
    keys.See(in, line);
    offer(line);
  }
  unread.NoteAll();
  keys.NoteAll();
}

template <typename Offer>
void ReadSubBlockLines(std::string& line, std::istream& in, KeptLines& kept, Offer offer) {
  kept.clear();
  ReadSubBlockLines(line, in, [&](std::string& l) { kept.KeepUntaken(in, l, offer); });
}

// A sub-block's header: two blanks in, a name.
inline bool IsSubBlockHeader(std::string_view line) {
  return BeginsWith(line, "  ") && !BeginsWith(line, "   ") && line.find('=') == std::string_view::npos &&
         TrimmedBlanks(line) != "{" && TrimmedBlanks(line) != "}";
}

template <typename Read>
bool ReadSubBlocks(std::string& line, std::istream& in, Read read) {
  UnreadLines unread;
  // The sub-blocks' own closing line ("  }") stands before the block's; one
  // with a sub-block after it closed nothing.
  long long closingAt = 0;
  std::string closing;
  GivenRecords taken;  // a record read twice: the later one's values stand
  bool more = false;
  bool lineHeld = false;  // the line after a header no reader took
  while ((lineHeld || (more = ReadLine(in, line))) && !BeginsWith(line, " }")) {
    lineHeld = false;
    const std::string_view text = TrimmedBlanks(line);
    if (text.empty()) continue;
    if (IsSubBlockHeader(line)) {
      unread.EndRun();
      if (closingAt > 0) unread.SkipStrayClosing(closingAt, closing);
      closingAt = 0;
      Lent<std::string> header;
      header->assign(line);
      const long long headerAt = LinesRead(in);
      read(line, in);
      if (line != *header) {
        taken.See(*header, headerAt);
        continue;
      }
      // A sub-block not read here (of a later release, or not chosen) is
      // passed over whole; a name without a block is no header.
      if (!(more = ReadLine(in, line))) break;
      if (TrimmedBlanks(line) == "{") {
        ReadSubBlockLines(line, in, [](std::string&) {});
      } else {
        unread.SkipNameWithoutBlock(headerAt, *header);
        lineHeld = true;
      }
    } else if (text == "}" && !unread.InRun()) {
      if (closingAt > 0) {
        unread.SkipStrayClosing(in, line);
      } else {
        closingAt = LinesRead(in);
        closing = line;
      }
    } else {
      unread.Skip(in, line);
    }
  }
  unread.NoteAll();
  return more;
}

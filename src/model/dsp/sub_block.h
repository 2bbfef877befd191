#pragma once
#include <istream>
#include <string>
#include <string_view>

#include "core/components/active_shared.h"
#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/unread_lines.h"

// The named sub-blocks inside a processor's section (filters and bands):
// a line holding the name opens one, and it ends at a line that begins
// "    }".

// A processor's channel keys and its sub-blocks' headers and closing lines
// stand four blanks in; the sub-blocks' keys deeper (SubBlockRest).
inline constexpr std::size_t kChannelIndent = 4;

inline bool LineNames(const std::string& line, std::string_view name) {
  return line.find(name) != std::string::npos;
}

// Hands every line after the name line to offer, up to the block's closing
// line. False when the section's end (consumed) or the end of the file came
// first, so that the section's reader stops too; the values read so far stay.
// The sub-block stands in its channel's block: a lone brace that opens or
// closes nothing among its lines is named and not read.
template <typename Offer>
bool ReadSubBlock(std::istream& in, Offer offer) {
  std::string line;
  LoneBraces braces(kInOwnBlock);
  GivenKeys keys;
  bool closed = false;
  while (ReadLine(in, line)) {
    if (braces.Stray(in, line)) continue;
    if ((closed = line.starts_with("    }")) || IsSectionEnd(line)) break;
    keys.See(in, line);
    offer(line);
  }
  braces.NoteAll();
  keys.NoteAll();
  return closed;
}

// The same, a line no key took kept in `kept` (KeptLines::KeepUntaken; what
// it held before goes).
template <typename Offer>
bool ReadSubBlock(std::istream& in, KeptLines& kept, Offer offer) {
  kept.clear();
  return ReadSubBlock(in, [&](std::string& line) { kept.KeepUntaken(in, line, offer); });
}

// The sub-block's closing line, after the lines it kept.
inline void WriteSubBlockEnd(std::ostream& out, const KeptLines& kept) {
  kept.Write(out);
  out << "    }\n";
}

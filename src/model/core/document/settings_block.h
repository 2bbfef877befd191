#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "key_scalar_writers.h"
#include "key_value.h"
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

// Indents of the block: sub-block headers and braces, and their key lines.
inline constexpr std::string_view kSubIndent = "  ";
inline constexpr std::string_view kKeyIndent = "   ";

// Header line, "  {"; and the closing "  }".
inline void WriteSubBlockOpen(std::ostream& out, std::string_view header) {
  out << kSubIndent << header << "\n  {\n";
}
inline void WriteSubBlockClose(std::ostream& out) { out << "  }\n"; }

template <typename Offer>
void ReadSubBlockLines(std::string& line, std::istream& in, Offer offer) {
  // Blank lines are ordinary lines here: only the closing line or the end of
  // the file ends a sub-block. A closing line standing at another depth
  // closes nothing: it is named, and the lines after it are read.
  UnreadLines unread;
  while (ReadLine(in, line) && !BeginsWith(line, "  }")) {
    if (TrimmedBlanks(line) == "}") {
      unread.SkipStrayClosing(in, line);
      continue;
    }
    offer(line);
  }
  unread.NoteAll();
}

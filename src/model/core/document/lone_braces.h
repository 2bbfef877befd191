#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "unread_lines.h"

// The lone braces ("   {", "   }") among the lines a part's reader reads to
// its section's end. A block's lines stand deeper than its braces, so an
// opening line opens a block when the lines after it are deeper, and a
// closing line closes the block its depth opened when no deeper line of it
// follows. One that does neither where it stands is no line of the file's
// blocks: it is named (UnreadLines) and the reader passes over it, so the
// keys around it are read as without it:
// - an opening line where a block its depth opened is open still, or where
//   a line of the block it stands in follows (OpensNothing);
// - a closing line where no block its depth opened is open, or where a
//   deeper line follows (its block goes on);
// - an opening line whose block a shallower closing line closed, or the
//   section's end, before a closing line of its own did.
// Lines one blank in or none are the section's and the design's: their
// readers end there, and none is named here.
// The depth (blanks in) of the innermost block open as a part's reader
// begins, those around it open too: its values' ("  {", whose opening line
// LoadHeader reads), or its kind's own block's inside them ("   {").
inline constexpr std::size_t kInPartValues = 2;
inline constexpr std::size_t kInOwnBlock = 3;

class LoneBraces {
 public:
  // The blocks from the values' to `innermost` are open.
  explicit LoneBraces(std::size_t innermost);
  // True when the line ReadLine read last from `in` is a lone brace that
  // opens or closes nothing: named, and not to be read. Any other line is
  // false, a lone brace that opens or closes a block too.
  bool Stray(std::istream& in, const std::string& line);
  // For a reader of a block whose braces stand `depth` blanks in (a
  // driver's setup, unit or filter), from the line after its header: true
  // when the line ReadLine read last from `in` ends it, its closing line (a
  // line beginning so), which closes it. A lone one before the block's
  // opening line, with that line after it, closes nothing (Stray names it).
  bool Ends(std::istream& in, const std::string& line, std::size_t depth);
  // The blocks from the values' to `innermost` open again: a values block
  // given again, another reader having read its lines up to there.
  void Reopen(std::size_t innermost);
  // Whether a block is open at `depth`.
  bool IsOpen(std::size_t depth) const;
  // Notes them in the innermost RefusedValuesScope, with the opening lines
  // whose blocks never closed.
  void NoteAll();

 private:
  struct Open {
    std::size_t depth;
    long long at;  // its opening line; 0 for a block open as the reader began
    std::string line;
  };
  // Names the opening lines of the blocks from `from` on, those the reader
  // saw open.
  void NameUnclosed(std::size_t from);

  // Whether the line after the closing line ReadLine read last, past blank
  // lines, is a line of the block open at `depth`: deeper than it.
  bool BlockGoesOn(std::istream& in, std::size_t depth) const;
  // Closes the block open at `depth`, naming those opened inside it.
  void Close(std::size_t depth);

  std::vector<Open> open_;
  UnreadLines unread_;
};

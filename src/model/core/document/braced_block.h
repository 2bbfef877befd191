#pragma once
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A block of a project file read without understanding it, by the brace
// rule the component stand-ins follow: after its header line, a line "{"
// opens a level and a line "}" closes one (blanks around them aside); the
// block ends when the level is back at zero. Lines of multi-line texts and
// data blocks (from a key line ending in "=" up to the end marker) never
// count, so a text such as "}" cannot end the block early.
struct BracedBlock {
  std::vector<std::string> lines;     // as read, without line ends
  bool complete = false;              // false: the file ended inside it
  // A first line that is not "{" does not belong to the block; it is handed
  // back for the caller to read.
  std::optional<std::string> strayLine;
};

// Reads the block that follows the header line just read. Blank lines
// before its "{" are skipped.
BracedBlock ReadBracedBlock(std::istream& in);

// Whether a key line introduces a multi-line text or data block.
bool StartsMultiLineValue(std::string_view line);
// Whether a line ends a multi-line text or data block.
bool EndsMultiLineValue(std::string_view line);

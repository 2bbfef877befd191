/*
 * Keeps a stack of the open blocks, outermost first, and judges each brace line against that stack
 * and the lines after it. Stray pushes a block for an opening line that fits; Stray and Ends both
 * pop through Close. Lines that fit nowhere go to unread_, and NoteAll adds the openings still
 * unclosed before it has them noted.
 */
#include "lone_braces.h"

#include <algorithm>

#include "line_reader.h"
#include "text_format.h"

namespace {

bool IsLoneBrace(std::string_view line) {
  const std::string_view held = TrimmedBlanks(line);
  return held == "{" || held == "}";
}

// Reads the next line that is not blank.
bool ReadNextHeld(std::istream& in, std::string& line) {
  bool read = ReadLine(in, line);
  while (read && TrimmedBlanks(line).empty()) read = ReadLine(in, line);
  return read;
}

}  // namespace

LoneBraces::LoneBraces(std::size_t innermost) { Reopen(innermost); }

void LoneBraces::Reopen(std::size_t innermost) {
  NameUnclosed(0);
  open_.clear();
  for (std::size_t depth = kInPartValues; depth <= innermost; ++depth) open_.push_back({depth, 0, {}});
}

bool LoneBraces::IsOpen(std::size_t depth) const {
  return std::any_of(open_.begin(), open_.end(), [&](const Open& o) { return o.depth == depth; });
}

bool LoneBraces::Stray(std::istream& in, const std::string& line) {
  if (!IsLoneBrace(line)) return false;
  const bool opening = TrimmedBlanks(line) == "{";
  const std::size_t depth = line.find_first_not_of(" \t");
  if (depth < 2) return false;
  if (opening) {
    if (IsOpen(depth) || OpensNothing(in, depth)) {
      unread_.SkipStrayOpening(in, line);
      return true;
    }
    open_.push_back({depth, LinesRead(in), line});
    return false;
  }
  if (!IsOpen(depth) || BlockGoesOn(in, depth)) {
    unread_.SkipStrayClosing(in, line);
    return true;
  }
  Close(depth);
  return false;
}

bool LoneBraces::Ends(std::istream& in, const std::string& line, std::size_t depth) {
  // A line of blanks alone gives npos, which differs from depth, so compare is not given a start
  // past the line's end.
  if (line.find_first_not_of(' ') != depth || line.compare(depth, 1, "}") != 0) return false;
  if (!IsOpen(depth) && TrimmedBlanks(line) == "}") {
    std::string next;
    if (PeekLine(in, next) && TrimmedBlanks(next) == "{" && next.find('{') == depth) return false;
  }
  Close(depth);
  return true;
}

bool LoneBraces::BlockGoesOn(std::istream& in, std::size_t depth) const {
  StreamPlace place(in);
  // Where the stream cannot go back nothing is read ahead, and the block counts as ended.
  if (!place.CanReturn()) return false;
  std::string next;
  bool goesOn = ReadNextHeld(in, next) && IsDeeperLine(next, depth);
  if (goesOn && IsLoneBrace(next)) {
    // A lone brace may be a stray one itself: only the closing line of a
    // block open inside it, or an opening line with a deeper line after
    // it, is a line of the block.
    const std::size_t at = next.find_first_not_of(" \t");
    // For a block at depth 3, a "}" five blanks in continues it only if a block is open at 5.
    goesOn = TrimmedBlanks(next) == "}" ? IsOpen(at) : ReadNextHeld(in, next) && IsDeeperLine(next, at);
  }
  place.Return();
  return goesOn;
}

void LoneBraces::Close(std::size_t depth) {
  const auto closed =
      std::find_if(open_.rbegin(), open_.rend(), [&](const Open& o) { return o.depth == depth; });
  if (closed == open_.rend()) return;
  // Blocks opened inside it that no closing line of their own closed.
  const std::size_t at = static_cast<std::size_t>(open_.rend() - closed) - 1;
  // With depths 2, 3 and 4 open and 3 closing, at is 1: the block at 4 is named, then both go and
  // 2 stays.
  NameUnclosed(at + 1);
  open_.erase(open_.begin() + static_cast<long>(at), open_.end());
}

void LoneBraces::NameUnclosed(std::size_t from) {
  for (std::size_t k = from; k < open_.size(); ++k)
    if (open_[k].at > 0) unread_.SkipStrayOpening(open_[k].at, open_[k].line);
}

void LoneBraces::NoteAll() {
  NameUnclosed(0);
  open_.clear();
  unread_.NoteAll();
}

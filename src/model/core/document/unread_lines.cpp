#include "unread_lines.h"

#include "braced_block.h"
#include "line_reader.h"
#include "loaded_values.h"
#include "text_format.h"

namespace {

constexpr std::string_view kEndedEarly = " ended its block early";
constexpr std::string_view kEndedEarlyRun = " ended their block early";
constexpr std::string_view kMissingEnd = " has no end marker: it ends at line ";
constexpr std::string_view kClosesNothing = ": a closing line that closes no block";
constexpr std::string_view kOpensNothing = ": an opening line that opens no block";
constexpr std::string_view kNoBlock = ": a name with no block after it";
constexpr std::string_view kLineNotRead = " was not read (\"";
constexpr std::string_view kLinesNotRead = " were not read (from \"";
constexpr std::string_view kRunsNotRead = " more runs of lines were not read: ";
constexpr std::string_view kHoldsNoKey = ": a line that holds no key";
constexpr std::string_view kShallowKey = ": a key standing shallower than its block's keys";

// The sections the file being read on this thread ended inside, innermost
// first; EndsEarlyNote takes them.
thread_local std::string cutTrail;

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The first line of a run as the warning shows it: a long one by its start.
std::string ShownText(std::string_view line) {
  if (line.size() <= kLongestNamedText) return DisplayText(line);
  return DisplayText(line.substr(0, kLongestNamedText)) + "...";
}

}  // namespace

bool IsDeeperLine(std::string_view line, std::size_t ownIndent) {
  const std::size_t indent = line.find_first_not_of(" \t");
  return indent != std::string_view::npos && indent > ownIndent;
}

void UnreadLines::Skip(std::istream& in, const std::string& line) {
  const std::string_view trimmed = TrimmedBlanks(line);
  if (loneBracesHoldNothing_ && !open_ && (trimmed == "{" || trimmed == "}")) return;
  Add(in, line);
}

void UnreadLines::Add(long long number, const std::string& line) {
  const bool closing = TrimmedBlanks(line) == "}";
  if (!open_) {
    open_ = true;
    // Past the runs named one by one, a run is only counted.
    if (runs_.size() < kMostRunsNamed) {
      runs_.push_back({number, number, line, {}});
    } else {
      ++runsNotNamed_;
      ++outsideRunsNotNamed_;
      lastCountedClosing_ = false;
    }
  }
  if (runsNotNamed_ == 0) {
    runs_.back().last = number;
    runs_.back().holdsClosing |= closing;
  } else if (closing && !lastCountedClosing_) {
    lastCountedClosing_ = true;
    --outsideRunsNotNamed_;
  }
}

std::string_view UnreadLines::WhyRun(const Run& run) const {
  if (!outside_.empty() && !run.holdsClosing) return outside_;
  return {};
}

void UnreadLines::Add(std::istream& in, const std::string& line) {
  Add(LinesRead(in), line);
  if (!StartsMultiLineValue(line)) return;
  const bool named = runsNotNamed_ == 0;
  std::string text;
  while (ReadLine(in, text)) {
    if (named) runs_.back().last = LinesRead(in);
    if (EndsMultiLineValue(text)) break;
  }
}

void UnreadLines::SkipStrayClosing(std::istream& in, const std::string& line) {
  SkipStrayClosing(LinesRead(in), line);
}

void UnreadLines::SkipStrayClosing(long long number, const std::string& line) { SkipStray(number, line, kClosesNothing); }

void UnreadLines::SkipStrayOpening(std::istream& in, const std::string& line) {
  SkipStrayOpening(LinesRead(in), line);
}

void UnreadLines::SkipStrayOpening(long long number, const std::string& line) { SkipStray(number, line, kOpensNothing); }

void UnreadLines::SkipNameWithoutBlock(long long number, const std::string& line) {
  SkipStray(number, line, kNoBlock);
}

void UnreadLines::SkipKeyless(std::istream& in, const std::string& line) {
  SkipStray(LinesRead(in), line, kHoldsNoKey);
}

void UnreadLines::SkipShallowKey(std::istream& in, const std::string& line) {
  SkipStray(LinesRead(in), line, kShallowKey);
}

void UnreadLines::SkipStray(long long number, const std::string& line, std::string_view why) {
  EndRun();
  const std::size_t named = runs_.size();
  Add(number, line);
  if (runs_.size() > named) runs_.back().stray = why;
  EndRun();
}

std::vector<std::string> UnreadLines::Notes() const {
  std::vector<std::string> notes;
  for (const Run& run : runs_) {
    const std::string from = "\"" + ShownText(run.text) + "\"";
    if (!run.stray.empty()) {
      notes.push_back("line " + std::to_string(run.first) + " was not read (" + from + ")" + std::string(run.stray));
    } else if (const std::string_view why = WhyRun(run); !why.empty()) {
      notes.push_back(run.first == run.last
                          ? "line " + std::to_string(run.first) + std::string(kLineNotRead) + ShownText(run.text) +
                                "\"): " + std::string(why)
                          : "lines " + std::to_string(run.first) + " to " + std::to_string(run.last) +
                                std::string(kLinesNotRead) + ShownText(run.text) + "\"): " + std::string(why));
    } else if (run.first == run.last) {
      notes.push_back("line " + std::to_string(run.first) + " was not read (" + from + "): a closing line before it" +
                      std::string(kEndedEarly));
    } else {
      notes.push_back("lines " + std::to_string(run.first) + " to " + std::to_string(run.last) +
                      " were not read (from " + from + "): a closing line before them" + std::string(kEndedEarlyRun));
    }
  }
  const long long outsideNotNamed = outside_.empty() ? 0 : outsideRunsNotNamed_;
  if (runsNotNamed_ > outsideNotNamed)
    notes.push_back(std::to_string(runsNotNamed_ - outsideNotNamed) +
                    " more runs of lines were not read: closing lines before them" + std::string(kEndedEarlyRun));
  if (outsideNotNamed > 0)
    notes.push_back(std::to_string(outsideNotNamed) + std::string(kRunsNotRead) + std::string(outside_));
  return notes;
}

bool IsUnreadLinesNote(std::string_view note) {
  // A run outside every block is told by its form, whatever its why.
  const bool outsideRun = (note.starts_with("line ") && note.find(kLineNotRead) != std::string_view::npos) ||
                          (note.starts_with("lines ") && note.find(kLinesNotRead) != std::string_view::npos) ||
                          note.find(kRunsNotRead) != std::string_view::npos;
  return outsideRun || note.ends_with(kEndedEarly) || note.ends_with(kEndedEarlyRun) ||
         note.ends_with(kClosesNothing) || note.ends_with(kOpensNothing) || note.ends_with(kNoBlock) ||
         note.ends_with(kHoldsNoKey) || note.ends_with(kShallowKey) ||
         note.find(kMissingEnd) != std::string_view::npos;
}

std::string MissingEndMarkerNote(std::string_view block, long long number, std::string_view line,
                                 std::string_view where) {
  return std::string(block) + std::string(kMissingEnd) + std::to_string(number) + " (\"" + ShownText(line) +
         "\"), " + std::string(where);
}

void UnreadLines::NoteAll() const {
  for (std::string& note : Notes()) NoteRefusal(std::move(note));
}

bool SubBlockRest::Skip(std::istream& in, const std::string& line) {
  if (IsBlankLine(line)) return false;
  if (IsDeeperLine(line, ownIndent_)) {
    unread_.Skip(in, line);
    return true;
  }
  const bool ownDepth = line.find_first_not_of(" \t") == ownIndent_;
  if (ownDepth && TrimmedBlanks(line) == "}") {
    // It closes the rest before it, else nothing.
    if (unread_.InRun()) {
      unread_.Skip(in, line);
      unread_.EndRun();
    } else {
      unread_.SkipStrayClosing(in, line);
    }
    return true;
  }
  unread_.EndRun();
  return false;
}

bool OpensNothing(std::istream& in, std::size_t indent) {
  // Blank lines hold nothing: the line that tells is the first after them.
  StreamPlace place(in);
  if (!place.CanReturn()) return false;
  std::string next;
  bool read = ReadLine(in, next);
  while (read && IsBlankLine(next)) read = ReadLine(in, next);
  place.Return();
  if (!read) return false;
  const std::size_t at = next.find_first_not_of(" \t");
  if (at > indent) return false;
  // A shallower opening line tells nothing: it opens nothing either.
  if (next[at] == '{') return at == indent;
  return next.find('=', at) != std::string::npos;
}

bool NoteUnreadRest(std::istream& in, std::string_view outside) {
  UnreadLines unread = UnreadLines::Outside(outside);
  std::string line;
  while (ReadLine(in, line))
    if (!IsBlankLine(line)) unread.Skip(in, line);
  unread.NoteAll();
  return !unread.empty();
}

bool SkipDeeperLines(std::istream& in, std::string& line, std::size_t ownIndent) {
  UnreadLines unread;
  bool more = false;
  while ((more = ReadLine(in, line))) {
    if (IsBlankLine(line)) continue;
    // A lone opening line is the block's own, ended before it began.
    if (!IsDeeperLine(line, ownIndent) && TrimmedBlanks(line) != "{") break;
    unread.Skip(in, line);
  }
  unread.NoteAll();
  return more;
}

void NoteCutInside(std::string_view section) {
  cutTrail += (cutTrail.empty() ? "inside " : ", in ") + std::string(section);
}

void ForgetCutTrail() { cutTrail.clear(); }

std::string EndsEarlyNote(std::string_view ending, long long lastLine, std::string_view more) {
  std::string note = std::string(ending) + ": it ends at line " + std::to_string(lastLine);
  if (!cutTrail.empty()) note += ", " + cutTrail;
  cutTrail.clear();
  note += "; the values after it keep their defaults";
  if (!more.empty()) note += ", " + std::string(more);
  return note;
}

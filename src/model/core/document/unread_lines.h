#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// A block of a file ends at its closing line. A stray closing line ("}" or
// " }" where none belongs) ends it early, and the lines of the block after it
// then stand where its reader's parent reads: they are no part of anything
// it reads. The readers name such lines here rather than pass over them, by
// line number and the text the first one holds, for the load warning of the
// file, the way a file cut short is named.

// How many lines ReadLine (line_reader.h) has read from the stream: the
// number of the line it read last.
long long LinesRead(std::istream& in);
// Makes ReadLine number the lines it reads from `in` on from `linesRead` + 1:
// a stream of lines a reader held back (HeldLines) numbers them as the file
// does.
void SetLinesRead(std::istream& in, long long linesRead);

// A reader's lines deeper than its own: a block reader whose lines start
// with `ownIndent` blanks meets a line starting with more blanks only when
// the block it belonged to had ended early.
bool IsDeeperLine(std::string_view line, std::size_t ownIndent);

// Runs of lines a reader did not read, each named once.
class UnreadLines {
 public:
  // `loneBracesHoldNothing`: for readers of sections some of whose kinds'
  // readers stop at their last inner closing line and leave it to them; a
  // lone brace then starts no run.
  explicit UnreadLines(bool loneBracesHoldNothing = false) : loneBracesHoldNothing_(loneBracesHoldNothing) {}
  // For a reader of blocks that stand one after another (the optimizer
  // presets, a project's designs, a design's sections) or of a file holding
  // one block: its runs stand outside every block, and `why` says so ("not
  // inside any preset"). A run holding a closing line is the rest of a
  // block a stray closing line ended early, and is named as such.
  static UnreadLines Outside(std::string_view why, bool loneBracesHoldNothing = false) {
    UnreadLines unread(loneBracesHoldNothing);
    unread.outside_ = why;
    return unread;
  }
  // Adds the line ReadLine last read from `in`; a line opening a multi-line
  // text or data block takes the block's lines with it, so none of them is
  // read as a line of the reader's own.
  void Skip(std::istream& in, const std::string& line);
  // Adds a line read before, at line `number`, that opens no text block.
  void Skip(long long number, const std::string& line) { Add(number, line); }
  // Adds a closing line that closes nothing where it stands (its block
  // reads on after it): named on its own, as such.
  void SkipStrayClosing(std::istream& in, const std::string& line);
  // The same for one read before, at line `number`: a reader that knows
  // only later that it closed nothing.
  void SkipStrayClosing(long long number, const std::string& line);
  // An opening line that opens nothing where it stands (the lines after it
  // are its block's own): "line 9 was not read ("  {"): an opening line
  // that opens no block".
  void SkipStrayOpening(std::istream& in, const std::string& line);
  // The same for one read before, at line `number`.
  void SkipStrayOpening(long long number, const std::string& line);
  // A record's name at line `number` with no block after it: "line 52 was
  // not read ("  Stray"): a name with no block after it".
  void SkipNameWithoutBlock(long long number, const std::string& line);
  // A line no key of its block took and KeptLines could not keep: one
  // holding no key ("line 7 was not read ("d"): a line that holds no key"),
  // or a key standing shallower than its block's keys, which written back
  // among them would change the blocks around it.
  void SkipKeyless(std::istream& in, const std::string& line);
  void SkipShallowKey(std::istream& in, const std::string& line);
  // A line the reader did read ends the run before it.
  void EndRun() { open_ = false; }
  // Whether the line read last was added to a run.
  bool InRun() const { return open_; }
  bool empty() const { return runs_.empty(); }
  // Runs named one by one; those after them are counted in one note.
  static constexpr std::size_t kMostRunsNamed = 20;
  // One note per run: "lines 12 to 23 were not read (from "  {"): a
  // closing line before them ended their block early"; "line 9 was not
  // read (" }"): a closing line that closes no block" for a stray one;
  // "line 30 was not read ("junk"): not inside any preset" outside.
  std::vector<std::string> Notes() const;
  // Notes every run in the innermost RefusedValuesScope (loaded_values.h).
  void NoteAll() const;

 private:
  struct Run {
    long long first = 0;
    long long last = 0;
    std::string text;
    std::string_view stray;  // why a stray line stands alone; empty for a run
    bool holdsClosing = false;
  };
  // Why a run of an Outside reader was not read.
  std::string_view WhyRun(const Run& run) const;
  // A stray line named on its own, with why it is not read.
  void SkipStray(long long number, const std::string& line, std::string_view why);
  // Adds the line to the open run, or opens one with it.
  void Add(std::istream& in, const std::string& line);
  void Add(long long number, const std::string& line);

  std::vector<Run> runs_;
  long long runsNotNamed_ = 0;
  long long outsideRunsNotNamed_ = 0;  // of runsNotNamed_, those holding no closing line
  bool lastCountedClosing_ = false;    // the run counted last holds one
  bool open_ = false;
  std::string_view outside_;
  bool loneBracesHoldNothing_;
};

// What a section's own loop meets of a sub-block a stray closing line ended
// early: the section's keys and its sub-blocks' headers and closing lines
// stand `ownIndent` blanks in, the sub-blocks' keys deeper. A deeper line
// is the rest of such a sub-block, up to its closing line; a closing line
// at the section's own depth with no such rest before it closes nothing.
// Both are named (UnreadLines) and not read.
class SubBlockRest {
 public:
  explicit SubBlockRest(std::size_t ownIndent) : ownIndent_(ownIndent) {}
  // True when the line ReadLine read last from `in` is such a line: the
  // loop passes over it.
  bool Skip(std::istream& in, const std::string& line);
  // After the loop: notes them in the innermost RefusedValuesScope.
  void NoteAll() const { unread_.NoteAll(); }

 private:
  UnreadLines unread_;
  std::size_t ownIndent_;
};

// Whether the opening line ReadLine read last, `indent` blanks in where a
// block's inner block opens, opens nothing: the line after it, past blank
// lines, is a line of the block itself (a key line no deeper than it, or an
// opening line as deep). The block's reader names it (SkipStrayOpening) and reads
// on.
bool OpensNothing(std::istream& in, std::size_t indent);

// A block read without its end marker, ended at line `number` (holding
// `line`), where something else begins: "value set 1 "First" has no end
// marker: it ends at line 40 ("ComponentList"), where the next value set
// begins".
std::string MissingEndMarkerNote(std::string_view block, long long number, std::string_view line,
                                 std::string_view where);

// Whether a note is one of UnreadLines or MissingEndMarkerNote: a part's
// reader hands such notes on to the file's warning, which names lines,
// rather than keep them in its own.
bool IsUnreadLinesNote(std::string_view note);

// The note of a file cut short after line `lastLine`: `ending` (a reader's
// kEndsEarlyNote), where it ends, the sections it ended in (NoteCutInside)
// and what is used: "the file ends early, without the unit's closing brace:
// it ends at line 40; the values after it keep their defaults". `more`
// names what else a reader keeps ("and the design has only its default
// driver set").
std::string EndsEarlyNote(std::string_view ending, long long lastLine, std::string_view more = {});
// Names a section the file being read ended inside (the stream failed while
// it was read): called innermost first as the readers return, each joining
// the trail the next EndsEarlyNote names ("inside the section of R1 (line
// 25), in value set 1 "First"").
void NoteCutInside(std::string_view section);
// Drops a trail no note took (a paste ended inside a part), before a file's
// reading begins.
void ForgetCutTrail();

// Reads what is left of `in` after the reader's block closed; its lines that
// are not blank are noted as not read, those after the block's own closing
// line with `outside` ("after the unit's end"). True when there were any.
bool NoteUnreadRest(std::istream& in, std::string_view outside);

// Reads the lines that follow a block's closing line while they are deeper
// than `ownIndent` (the rest of a block the closing line ended early, with
// a lone opening line when it ended the block before its opening; blank
// lines pass), naming them as not read. `line` is then the first line that
// is not deeper; false when the stream ended first.
bool SkipDeeperLines(std::istream& in, std::string& line, std::size_t ownIndent);

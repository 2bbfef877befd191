#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The one line-end rule of every text reader, over streams, text in memory
// and the merge tool's file reader alike.
//
// Line ends: LF; CR LF, and any run of CRs before an LF (CR CR LF, a
// text-mode writer's doubling); a lone CR (old Mac files), each further CR
// of a run not followed by an LF ending an empty line of its own. The line
// end is not part of the line; text after the last line end is a last line.
//
// A run of CRs is read once: the empty lines it still owes are counted, not
// found again at the next call, so splitting is linear in the text however
// its CRs fall.

// How the line that Next split off ended.
enum class LineEnd {
  None,       // no line: the text had ended
  Break,      // a line end
  EndOfText,  // the end of the text, without a line end
};

class LineSplitter {
 public:
  explicit LineSplitter(long long owedEmptyLines = 0) : owed_(owedEmptyLines) {}

  // Splits the next line off a source, which offers:
  //   int Peek();      the next byte (0..255), or -1 at the end
  //   void Skip();     drops the byte Peek returned
  //   void TakeText(); moves the bytes up to the next CR or LF (or the end)
  //                    into the line
  // The caller starts every line empty.
  template <class Source>
  LineEnd Next(Source& source);

  // Empty lines a run of lone CRs still owes.
  long long owedEmptyLines() const { return owed_; }

 private:
  long long owed_;
};

template <class Source>
LineEnd LineSplitter::Next(Source& source) {
  if (owed_ > 0) {
    --owed_;
    return LineEnd::Break;
  }
  if (source.Peek() < 0) return LineEnd::None;
  source.TakeText();
  const int end = source.Peek();
  if (end < 0) return LineEnd::EndOfText;
  source.Skip();
  if (end == '\n') return LineEnd::Break;
  long long crs = 1;
  while (source.Peek() == '\r') {
    source.Skip();
    ++crs;
  }
  if (source.Peek() == '\n') {
    source.Skip();
  } else {
    owed_ = crs - 1;
  }
  return LineEnd::Break;
}

// The lines of a text in memory, as views into it.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  // The next line; false at the end of the text.
  bool Next(std::string_view& line);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  LineSplitter splitter_;
};

// Every line of a text a field holds (a note, a description, a name), the
// part after the last line end included even when empty: "" is one empty
// line, "a\n" the lines "a" and "".
std::vector<std::string_view> TextFieldLines(std::string_view text);

// Reads one whole line of a stream. False at the end of the stream when
// nothing was read (eof and fail set); a last line without a line end sets
// eof. The empty lines a run of lone CRs owes are kept with the stream, for
// as long as it stays where the run ended.
bool ReadLine(std::istream& in, std::string& line);
// The line ReadLine would read next, leaving the stream where it was (its
// place, line count and owed empty lines); false at the end, or when the
// stream cannot go back to its place.
bool PeekLine(std::istream& in, std::string& line);

// Where a stream stands for ReadLine (its place, line count and owed empty
// lines), for a reader that reads ahead and may go back.
class StreamPlace {
 public:
  explicit StreamPlace(std::istream& in);
  // False when the stream cannot go back to its place (it has failed, or
  // cannot seek).
  bool CanReturn() const { return at_ != std::streampos(-1); }
  // Puts the stream back where it stood, its error state cleared.
  void Return();

 private:
  std::istream& in_;
  std::streampos at_{-1};
  long words_[3] = {};
};

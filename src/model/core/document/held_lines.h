#pragma once
#include <istream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lent_buffer.h"
#include "line_reader.h"
#include "unread_lines.h"

// Lines a block's reader meets before it can tell how to read them (a G(s)
// block's lines, whose kind its last kind line decides): it holds them as
// they stand and reads them once it can. They are read from streams that
// number them as the file does, so a note about one names its own line, and
// a key line that opens a text reads the text's lines from it.
class HeldLines {
 public:
  // Holds the line ReadLine read last from `in`.
  void Hold(std::istream& in, const std::string& line) {
    const long long at = LinesRead(in);
    if (runs_.empty() || at != nextAt_) runs_.push_back({at, text_.size()});
    nextAt_ = at + 1;
    text_.append(line).push_back('\n');
  }
  // Hands the lines held, in order, to `read(stream, line)`, which may read
  // on from the stream (a text's lines) up to the end of the run of lines
  // that follow one another in the file; afterwards none is held.
  template <typename Read>
  void Replay(Read read) {
    const std::string text = std::exchange(text_, {});
    const std::vector<Run> runs = std::exchange(runs_, {});
    Lent<std::string> lent;
    std::string& line = *lent;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const std::size_t end = r + 1 < runs.size() ? runs[r + 1].offset : text.size();
      std::istringstream in(text.substr(runs[r].offset, end - runs[r].offset));
      SetLinesRead(in, runs[r].firstAt - 1);
      while (ReadLine(in, line)) read(in, line);
    }
  }

 private:
  struct Run {
    long long firstAt;   // its first line's number in the file
    std::size_t offset;  // where its lines begin in text_
  };
  std::string text_;
  std::vector<Run> runs_;
  long long nextAt_ = 0;  // the number a line continuing the last run has
};

#pragma once
#include <istream>
#include <sstream>
#include <string>
#include <utility>

#include "lent_buffer.h"
#include "line_reader.h"
#include "unread_lines.h"

// Lines a block's reader meets before it can tell how to read them (a G(s)
// block's lines before its kind line, which decides what its keys are): it
// holds them as they stand and reads them once it can, as if they came
// there. They are read from a stream that numbers them as the file does, so
// a note about one names its own line, and a key line that opens a text
// reads the text's lines from it.
class HeldLines {
 public:
  // Holds the line ReadLine read last from `in`; held lines follow one
  // another in the file.
  void Hold(std::istream& in, const std::string& line) {
    if (!held_) firstAt_ = LinesRead(in);
    held_ = true;
    text_.append(line).push_back('\n');
  }
  // Hands the lines held, in order, to `read(stream, line)`, which may read
  // on from the stream (a text's lines); afterwards none is held.
  template <typename Read>
  void Replay(Read read) {
    if (!held_) return;
    held_ = false;
    std::istringstream in(std::exchange(text_, {}));
    SetLinesRead(in, firstAt_ - 1);
    Lent<std::string> lent;
    std::string& line = *lent;
    while (ReadLine(in, line)) read(in, line);
  }

 private:
  std::string text_;
  long long firstAt_ = 0;  // the first held line's number
  bool held_ = false;
};

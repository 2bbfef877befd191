#include "line_reader.h"
#include "unread_lines.h"

#include <algorithm>
#include <climits>
#include <ios>
#include <streambuf>

namespace {

// Text in memory: the line is a view into it.
struct MemorySource {
  std::string_view text;
  std::size_t pos;
  std::string_view line;

  int Peek() const { return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1; }
  void Skip() { ++pos; }
  void TakeText() {
    const std::size_t begin = pos;
    while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') ++pos;
    line = text.substr(begin, pos - begin);
  }
};

// The bytes a stream buffer holds ready to be read (its get area), which
// only a derived class may name.
struct GetArea : std::streambuf {
  static const char* Next(const std::streambuf& b) { return (b.*&GetArea::gptr)(); }
  static const char* End(const std::streambuf& b) { return (b.*&GetArea::egptr)(); }
  static void Advance(std::streambuf& b, std::size_t n) {
    for (; n > 0; n -= std::min<std::size_t>(n, INT_MAX))
      (b.*&GetArea::gbump)(static_cast<int>(std::min<std::size_t>(n, INT_MAX)));
  }
};

// A stream through its buffer: the stream is left just after the line end,
// where the next reader of the stream expects it.
struct StreamSource {
  using Traits = std::streambuf::traits_type;
  std::streambuf& buffer;
  std::string& line;

  int Peek() const {
    const int c = buffer.sgetc();
    return c == Traits::eof() ? -1 : c;
  }
  void Skip() { buffer.sbumpc(); }
  // The text is taken a held run of bytes at a time rather than byte by
  // byte; a buffer that holds none is read a byte at a time.
  void TakeText() {
    for (;;) {
      const char* begin = GetArea::Next(buffer);
      const char* end = GetArea::End(buffer);
      const char* stop = begin;
      while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
      if (stop != begin) {
        line.append(begin, stop);
        GetArea::Advance(buffer, static_cast<std::size_t>(stop - begin));
      }
      if (stop < end) return;
      const int c = buffer.sgetc();  // refills the held bytes
      if (c == Traits::eof() || c == '\n' || c == '\r') return;
      if (GetArea::Next(buffer) == GetArea::End(buffer)) {
        line.push_back(static_cast<char>(c));
        buffer.sbumpc();
      }
    }
  }
};

// The empty lines a stream's last run of lone CRs owes, and where the run
// ended, as the bytes its buffer then held after it: a stream moved since
// (a seek) owes nothing. The readers' streams hold their whole text, so the
// bytes left tell the place.
int OwedSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}
int OwedAtSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}
int LinesReadSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

long Place(std::streambuf& buffer) { return static_cast<long>(buffer.in_avail()); }

}  // namespace

bool TextLines::Next(std::string_view& line) {
  MemorySource source{text_, pos_, {}};
  const LineEnd end = splitter_.Next(source);
  pos_ = source.pos;
  line = source.line;
  return end != LineEnd::None;
}

std::vector<std::string_view> TextFieldLines(std::string_view text) {
  std::vector<std::string_view> lines;
  MemorySource source{text, 0, {}};
  LineSplitter splitter;
  LineEnd last = LineEnd::Break;
  while (true) {
    source.line = {};
    const LineEnd end = splitter.Next(source);
    if (end == LineEnd::None) break;
    lines.push_back(source.line);
    last = end;
  }
  if (last == LineEnd::Break) lines.emplace_back();
  return lines;
}

bool ReadLine(std::istream& in, std::string& line) {
  line.clear();
  const std::istream::sentry ready(in, true);
  if (!ready) return false;
  std::streambuf& buffer = *in.rdbuf();
  // The stream's words grow to the highest slot first: a reference taken
  // before a later slot grew them would dangle.
  long& owed = in.iword(OwedSlot());
  long& owedAt = in.iword(OwedAtSlot());
  if (owed > 0 && Place(buffer) != owedAt) owed = 0;
  LineSplitter splitter(owed);
  StreamSource source{buffer, line};
  const LineEnd end = splitter.Next(source);
  owed = static_cast<long>(splitter.owedEmptyLines());
  if (owed > 0) owedAt = Place(buffer);
  if (end == LineEnd::None) in.setstate(std::ios::eofbit | std::ios::failbit);
  if (end == LineEnd::EndOfText) in.setstate(std::ios::eofbit);
  if (end != LineEnd::None) ++in.iword(LinesReadSlot());
  return end != LineEnd::None;
}

long long LinesRead(std::istream& in) { return in.iword(LinesReadSlot()); }

void SetLinesRead(std::istream& in, long long linesRead) { in.iword(LinesReadSlot()) = static_cast<long>(linesRead); }

StreamPlace::StreamPlace(std::istream& in) : in_(in) {
  if (!in) return;
  at_ = in.tellg();
  words_[0] = in.iword(OwedSlot());
  words_[1] = in.iword(OwedAtSlot());
  words_[2] = in.iword(LinesReadSlot());
}

void StreamPlace::Return() {
  in_.clear();
  in_.seekg(at_);
  in_.iword(OwedSlot()) = words_[0];
  in_.iword(OwedAtSlot()) = words_[1];
  in_.iword(LinesReadSlot()) = words_[2];
}

bool PeekLine(std::istream& in, std::string& line) {
  StreamPlace place(in);
  if (!place.CanReturn()) return false;
  const bool read = ReadLine(in, line);
  place.Return();
  return read;
}

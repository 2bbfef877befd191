// The one line-end rule over its three readers: a stream, text in memory and
// a file read piece by piece.
#include "core/document/line_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/document/text_line_file.h"
#include "recording_context.h"

namespace {

using Lines = std::vector<std::string>;

Lines FromStream(std::istream& in) {
  Lines lines;
  std::string line;
  while (ReadLine(in, line)) lines.push_back(line);
  return lines;
}

Lines FromMemory(std::string_view text) {
  Lines lines;
  TextLines split(text);
  for (std::string_view line; split.Next(line);) lines.emplace_back(line);
  return lines;
}

Lines FromFile(const std::string& path) {
  Lines lines;
  TextLineFile file;
  if (!file.Open(path)) return {"<not opened>"};
  for (std::string_view line; file.Next(line);) lines.emplace_back(line);
  return lines;
}

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A stream buffer that hands out one byte at a time and counts every byte
// it hands out (again after a put-back), so a reader that reads a byte more
// than once shows it in the count.
class OneByteAtATime : public std::streambuf {
 public:
  explicit OneByteAtATime(std::string text) : text_(std::move(text)) {}
  long long handedOut = 0;

 protected:
  int_type underflow() override {
    const std::size_t at = Offset();
    if (at >= text_.size()) return traits_type::eof();
    char* p = text_.data() + at;
    setg(p, p, p + 1);
    ++handedOut;
    return traits_type::to_int_type(*p);
  }
  int_type pbackfail(int_type c) override {
    const std::size_t at = Offset();
    if (at == 0) return traits_type::eof();
    char* p = text_.data() + at - 1;
    setg(p, p, p + 1);
    return c;
  }
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override {
    if (off != 0 || dir != std::ios::cur) return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(Offset()));
  }

 private:
  std::size_t Offset() const { return gptr() ? static_cast<std::size_t>(gptr() - text_.data()) : 0; }
  std::string text_;
};

TEST(LineReader, EveryReaderSplitsEveryLineEndAlike) {
  const std::size_t chunk = 1 << 16;  // the file reader's piece
  const std::string fill(chunk - 1, 'a');
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"LF", "a=1\nb=2\n", {"a=1", "b=2"}},
      {"CR LF", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
      {"lone CR", "a=1\rb=2\r", {"a=1", "b=2"}},
      {"CR CR LF, a text-mode writer's doubling", "a\r\r\nb\r\r\r\n", {"a", "b"}},
      {"mixed", "a\nb\r\nc\rd\r\r\ne", {"a", "b", "c", "d", "e"}},
      {"empty lines of each end", "\n\r\n\r\rx\n\n", {"", "", "", "", "x", ""}},
      {"a run of lone CRs owes its empty lines", "a\r\r\r\rb", {"a", "", "", "", "b"}},
      {"no final line end", "a\nlast", {"a", "last"}},
      {"only a CR", "\r", {""}},
      {"two CRs", "\r\r", {"", ""}},
      {"empty text", "", {}},
      {"CR LF across the file's pieces", fill + "\r\nb", {fill, "b"}},
      {"CR CR LF across the file's pieces", fill + "\r\r\nb", {fill, "b"}},
      {"lone CRs across the file's pieces", fill + "\r\r\rb", {fill, "", "", "b"}},
      {"a CR as the last byte of a piece and of the text", fill + "\r", {fill}},
      {"an LF as the first byte of a piece", fill + "a\nb", {fill + "a", "b"}},
  };
  const std::string dir = MakeTestDir("line_reader");
  int k = 0;
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    EXPECT_EQ(FromStream(in), c.lines) << c.what << " (stream)";
    EXPECT_TRUE(in.eof()) << c.what;
    OneByteAtATime bytes(c.text);
    std::istream byByte(&bytes);
    EXPECT_EQ(FromStream(byByte), c.lines) << c.what << " (stream, a byte at a time)";
    EXPECT_EQ(FromMemory(c.text), c.lines) << c.what << " (memory)";
    EXPECT_EQ(FromFile(WriteFile(dir, "case" + std::to_string(k++), c.text)), c.lines) << c.what << " (file)";
  }
}

TEST(LineReader, AStreamMovedAfterARunOfCrsOwesNoLines) {
  std::istringstream in("head\r\r\rrest");
  std::string line;
  ASSERT_TRUE(ReadLine(in, line));
  EXPECT_EQ(line, "head");
  in.clear();
  in.seekg(0);
  EXPECT_EQ(FromStream(in), (Lines{"head", "", "", "rest"}));
}

TEST(LineReader, AStreamKeepsItsPlaceForTheNextReader) {
  std::istringstream in("a\r\nb\rc");
  std::string line;
  ASSERT_TRUE(ReadLine(in, line));
  EXPECT_EQ(in.tellg(), 3);
  ASSERT_TRUE(ReadLine(in, line));
  EXPECT_EQ(line, "b");
  EXPECT_EQ(in.tellg(), 5);
}

// A source for the splitter the three readers share, over text in memory,
// that counts every look at a byte (Peek, and each byte TakeText passes or
// stops at).
struct CountingSource {
  explicit CountingSource(std::string_view t) : text(t) {}
  std::string_view text;
  std::size_t pos = 0;
  std::string line;
  long long looks = 0;

  int Peek() {
    ++looks;
    return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1;
  }
  void Skip() { ++pos; }
  void TakeText() {
    while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') {
      line.push_back(text[pos++]);
      ++looks;
    }
    ++looks;
  }
};

// Before, a run of lone CRs was read again at every line it ended (the
// stream put the run back, the text reader looked along it for an LF): a
// 200 kB project took over 20 s. Each byte is now read once: the work is
// counted, and a reader that looks along the run again at each of its lines
// does about n*n/2 looks here, a thousand times the bound.
TEST(LineReader, LoneCrRunsAreReadOnce) {
  const std::size_t n = 3000;
  const std::string crs(n, '\r');
  const struct {
    const char* what;
    std::string text;
    std::size_t lines;
  } cases[] = {
      {"a run between two lines", "x\r" + crs + "y", n + 2},
      {"a run that ends in an LF", "x" + crs + "\ny", 2},
      {"a run at the start", crs + "y", n + 1},
      {"a run at the end", "x" + crs, n},
      {"only CRs", crs, n},
  };
  for (const auto& c : cases) {
    CountingSource source(c.text);
    LineSplitter splitter;
    std::size_t lines = 0;
    while (splitter.Next(source) != LineEnd::None) ++lines;
    EXPECT_EQ(lines, c.lines) << c.what;
    // At most two looks a byte, and a few a line for its end.
    EXPECT_LE(source.looks, static_cast<long long>(2 * c.text.size() + 8)) << c.what;
    // Every reader splits the run alike.
    EXPECT_EQ(FromMemory(c.text).size(), c.lines) << c.what;
  }

  // The stream reader, byte by byte through a stream buffer that counts what
  // it hands out: every byte once.
  const std::string runs = "x\r" + crs + "y" + std::string(n / 2, '\r');
  OneByteAtATime bytes(runs);
  std::istream in(&bytes);
  const Lines lines = FromStream(in);
  ASSERT_EQ(lines.size(), n + n / 2 + 1);  // x, n empty lines, y, n/2 - 1 empty lines
  EXPECT_EQ(lines[n + 1], "y");
  EXPECT_LE(bytes.handedOut, static_cast<long long>(runs.size()) + 1);

  // The file reader, over a run that spans its pieces.
  const std::string across(3 << 16, '\r');
  const std::string dir = MakeTestDir("line_reader_runs");
  EXPECT_EQ(FromFile(WriteFile(dir, "crs", across)).size(), across.size());
}

TEST(LineReader, TheFileReaderRefusesWhatNoReaderReads) {
  const std::string dir = MakeTestDir("line_reader_bounds");
  TextLineFile tooLarge;
  const std::string path = WriteFile(dir, "big", std::string(2000, 'x'));
  EXPECT_EQ(tooLarge.Open(path, 1999).error, DataFileError::TooLarge);
  TextLineFile fits;
  EXPECT_TRUE(fits.Open(path, 2000));
  TextLineFile directory;
  EXPECT_EQ(directory.Open(dir).error, DataFileError::NotAFile);
  TextLineFile missing;
  EXPECT_EQ(missing.Open(dir + "/none").error, DataFileError::Missing);
}

// A field's text keeps the empty line after its last line end, so that
// the lines joined again give the text back.
TEST(LineReader, AFieldsTextKeepsItsLastEmptyLine) {
  const struct {
    const char* text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\n", {"a", ""}},
      {"a\r\n", {"a", ""}},
      {"a\r\nb\r\nc", {"a", "b", "c"}},
      {"a\rb", {"a", "b"}},
      {"a\r\r\nb", {"a", "b"}},
      {"a\r\r", {"a", "", ""}},
      {"\n\n", {"", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextFieldLines(c.text), c.lines) << c.text;
}

}  // namespace

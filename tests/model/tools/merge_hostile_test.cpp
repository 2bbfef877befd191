// Hostile measurement files: every call returns, every value stays finite,
// and the tool goes on working.
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "core/document/data_file.h"
#include "merge_fixture.h"

namespace {

// Each test loads a damaged or odd file, checks what became of it and hands the item to
// ExpectFinite(), which also runs the whole tool once more.
class merge_hostile : public MergeFixture {
 protected:
  // The item is checked as it was loaded, before Recompute() carries it into the total. One NaN at
  // a grid point would spoil the sum there even with good items beside it.
  void ExpectFinite(const TDataK& d) {
    for (int i = 0; i < 500; ++i) {
      ASSERT_TRUE(std::isfinite(d.data[i].real()) && std::isfinite(d.data[i].imag())) << i;
      ASSERT_TRUE(std::isfinite(d.dB[i]) && std::isfinite(d.phase[i])) << i;
    }
    tool().Recompute();
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(std::isfinite(tool().add.totalDb[i])) << i;
  }
  const std::string kPlain = "20 80 10\n100 86 5\n1000 90 -20\n10000 84 -170\n20000 78 170\n";
};

TEST_F(merge_hostile, LongCommentAfterOnePoint) {
  // The junk is one line of 100000 characters, far longer than any line of numbers. The single
  // good point must still hold over the whole grid.
  TAddData& d = AddText("long", "1000 90 0\n" + std::string(100000, 'x') + "\n");
  for (int i = 0; i < 500; ++i) ASSERT_NEAR(Db(d.data[i]), 90, 1e-9);
  ExpectFinite(d);
}

TEST_F(merge_hostile, NonFiniteAndNegativeLinesAreSkipped) {
  TAddData& plain = AddText("plain", kPlain);
  // Without the lines for -5, nan and 1e999, which overflows to infinity, this is kPlain, so the
  // data must be equal bit for bit.
  TAddData& bad = AddText("bad", "-5 80 0\n20 80 10\nnan 80 0\n100 86 5\n1e999 90 0\n"
                                 "1000 90 -20\n10000 84 -170\n20000 78 170\n");
  for (int i = 0; i < 500; ++i) ASSERT_EQ(bad.data[i], plain.data[i]) << i;
  ExpectFinite(bad);
  // A line with a frequency holds numbers: "1000 nan 0" refuses the file.
  const std::size_t before = prompter().shown.size();
  TAddData& nanLevel = AddText("nan level", "20 80 10\n1000 nan 0\n20000 78 170\n");
  ASSERT_EQ(prompter().shown.size(), before + 1);
  EXPECT_NE(prompter().shown.back().text.find("line 2"), std::string::npos) << prompter().shown.back().text;
  ExpectFinite(nanLevel);
}

TEST_F(merge_hostile, HugePhaseReturnsAtOnce) {
  // Taking off 360 degrees at a time would never end: doubles near 1e20 lie 16384 apart, so the
  // subtraction changes nothing.
  TAddData& d = AddText("phase", "100 80 0\n1000 90 1e20\n2000 90 -1e300\n");
  ExpectFinite(d);
  // The largest phases whose radians would overflow, in the merger too.
  TAddData& edge = AddText("edge", "100 80 5\n200 0 1e308\n300 90 -1.7e308\n");
  ExpectFinite(edge);
  ASSERT_TRUE(tool().merge.AddItem(TMerge::Lower, dir + "/edge"));
  tool().SetPage(1);
  tool().Recompute();
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(std::isfinite(tool().merge.resultDb[i])) << i;
}

TEST_F(merge_hostile, RandomBytesStayBounded) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(27);
  std::string bytes(1 << 20, '\0');
  for (char& c : bytes) {
    const unsigned v = rng() % 64;
    // Digits, blanks, line ends and number signs are frequent enough for some lines to parse as
    // numbers; the other 41 of 64 draws are raw bytes.
    c = v < 10 ? static_cast<char>('0' + v) : v < 14 ? ' ' : v < 16 ? '\n' : v < 18 ? '\0'
        : v < 20 ? '.' : v < 22 ? '-' : v < 23 ? 'e' : static_cast<char>(rng());
  }
  TAddData& d = AddText("random", bytes);
  for (int i = 0; i < 500; ++i) {
    ASSERT_LE(std::abs(Db(d.data[i])), 200 + 1e-9) << i;
  }
  ExpectFinite(d);
}

TEST_F(merge_hostile, DirectoryFifoAndMissingPathWarn) {
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading blocks until there is a writer, and /dev/zero never ends, so both
  // must be refused before any read.
  for (const std::string& path : {dir, fifo, dir + "/none", std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    prompter().shown.clear();
    TAddData& d = AddFile(path);
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].text, "Could not open file.\nCheck if path and filename is correct.");
    ExpectFinite(d);
    tool().add.RemoveItem(0);
  }
}

// A 20 GB sparse file was read for 113 s before "No data found": a file
// larger than any reader reads is refused at once, by its size.
TEST_F(merge_hostile, AFileLargerThanAnyReaderReadsIsRefused) {
  const std::string sparse = dir + "/sparse.frd";
  std::ofstream(sparse) << kPlain;
  // This extends the file with a hole to one byte over the limit. Its start stays a valid
  // measurement, so the flat value below shows that nothing was read.
  ASSERT_EQ(::truncate(sparse.c_str(), static_cast<off_t>(kMaxDataFileBytes) + 1), 0);
  TAddData& d = AddFile(sparse);
  ASSERT_EQ(prompter().shown.size(), 1u);
  EXPECT_EQ(prompter().shown[0].text, "Could not open file.\nThe file is larger than 64 MB.");
  EXPECT_EQ(d.data[10], TComplex(1, 0));
  ExpectFinite(d);
}

TEST_F(merge_hostile, LongUtf8PathLoads) {
  std::string name;
  while (name.size() < 400 - dir.size() - 1) name += "Mess ü ";
  name.resize(400 - dir.size() - 1 - 4);
  name += ".frd";
  // A name part is limited to 255 bytes: split it into two directories.
  const std::string sub = dir + "/" + name.substr(0, 152);
  std::filesystem::create_directories(sub);
  const std::string path = sub + "/" + name.substr(152);
  std::ofstream(path) << kPlain;
  TAddData& d = AddFile(path);
  EXPECT_TRUE(prompter().shown.empty());
  EXPECT_EQ(tool().add.ListEntries()[0].text, path);
  EXPECT_NEAR(Db(d.data[0]), 80, 1e-9);
}

}  // namespace

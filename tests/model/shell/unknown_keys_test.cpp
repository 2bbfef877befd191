// A key line a block's reader does not know (a key a newer release added) is
// kept with its block and written back at the end of the block's own lines,
// and the load names nothing for it; an opening line where no block opens
// is named with its line.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/gen_filter.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/support/random.h"
#include "file_bytes.h"
#include "recording_context.h"
#include "schematic_fixture.h"

namespace {

struct Reading {
  std::vector<std::string> shown;  // warnings and refusals
  std::string saved;               // what a save of what was read writes
};

Reading ReadAndSave(const std::string& text, const std::string& dir) {
  ResetGlobals();
  ProgramRandom().Seed(1);
  RecordingContext ctx;
  Reading r;
  std::string refusal;
  std::vector<std::unique_ptr<TGenFilter>> designs;
  {
    const RefusedValuesScope scope(r.shown, dir + "/unknown_keys.kav");
    std::istringstream in(text);
    designs = ReadProjectStream(in, ctx, dir, &refusal);
  }
  for (const auto& s : ctx.script().shown) r.shown.push_back(s.text);
  if (!refusal.empty()) r.shown.push_back(refusal);
  for (auto& d : designs) {
    d->storeSets = true;
    std::ostringstream out;
    d->Save(out);
    r.saved += out.str();
  }
  ResetGlobals();
  return r;
}

std::string Fixture(const std::string& name) { return FileBytes(TestDataPath(name)); }
std::string FixtureDir(const std::string& name) {
  const std::string path = TestDataPath(name);
  return path.substr(0, path.rfind('/'));
}

// The text with `line` put in after the first line at or after `from` that
// is `anchor` (whole lines).
std::string InsertAfter(const std::string& text, const std::string& from, const std::string& anchor,
                        const std::string& line) {
  const std::size_t start = text.find(from);
  EXPECT_NE(start, std::string::npos) << from;
  const std::size_t at = text.find("\n" + anchor + "\n", start);
  EXPECT_NE(at, std::string::npos) << anchor;
  const std::size_t end = at + 1 + anchor.size() + 1;
  return text.substr(0, end) + line + "\n" + text.substr(end);
}

// The line number (from 1) of the line that begins at `pos`.
long long LineAt(const std::string& text, std::size_t pos) {
  long long line = 1;
  for (std::size_t k = 0; k < pos; ++k) line += text[k] == '\n';
  return line;
}

struct UnknownLine {
  const char* block;  // what holds it
  const char* fixture;
  const char* from;        // the text its part's section begins with
  const char* readAfter;   // the line of the file it is put after
  const char* savedAfter;  // the line of the save it stands after: its block's last own line
  const char* line;
  const char* savedFrom = nullptr;  // where to look for savedAfter, when not at `from`
};

class UnknownKeys : public ::testing::TestWithParam<UnknownLine> {};

TEST_P(UnknownKeys, AreKeptInTheirBlockThroughOpenAndSave) {
  const UnknownLine& c = GetParam();
  const std::string text = Fixture(c.fixture);
  const std::string dir = FixtureDir(c.fixture);
  const Reading plain = ReadAndSave(text, dir);
  ASSERT_TRUE(plain.shown.empty()) << plain.shown.front();

  const Reading read = ReadAndSave(InsertAfter(text, c.from, c.readAfter, c.line), dir);
  EXPECT_TRUE(read.shown.empty()) << c.block << ": " << (read.shown.empty() ? "" : read.shown.front());
  EXPECT_EQ(read.saved, InsertAfter(plain.saved, c.savedFrom ? c.savedFrom : c.from, c.savedAfter, c.line))
      << c.block;

  // A newer file keeps it however often it is opened and saved.
  const Reading again = ReadAndSave(read.saved, dir);
  EXPECT_TRUE(again.shown.empty()) << c.block;
  EXPECT_EQ(again.saved, read.saved) << c.block;
}

// rc_lowpass: the generator (an active part), then a ground and the
// resistor; e2e_baffle: a closed box with its kind block.
INSTANTIATE_TEST_SUITE_P(
    Blocks, UnknownKeys,
    ::testing::Values(
        UnknownLine{"a passive part's header", "rc_lowpass.kav", " Component 21\n", "  pt[0]=36 12", "  optM=0",
                    "  futureKey=1 2"},
        UnknownLine{"an empty key in a header", "rc_lowpass.kav", " Component 21\n", "  release=6 34 0 20080813",
                    "  optM=0", "  =5"},
        UnknownLine{"an active part's header", "rc_lowpass.kav", " Component 40\n", "  pt[1]=-4 0", "  page=0",
                    "  foo=bar"},
        UnknownLine{"a ground's header", "rc_lowpass.kav", " Component 4\n", "  num=1", "  optM=0",
                    "  futureFlag=1"},
        UnknownLine{"a passive part's body", "rc_lowpass.kav", " Component 21\n", "   val=8.000000000e+00",
                    "   tol.tdown=-1.000000000e-01", "   futureKey=3"},
        UnknownLine{"a ground's body", "rc_lowpass.kav", " Component 4\n", "  {", "  {", "   futureKey=3"},
        UnknownLine{"an active part's body", "rc_lowpass.kav", " Component 40\n", "   showz=1",
                    "   cCurve=14741504 0 1", "   futureKey=4"},
        UnknownLine{"a box's own lines", "loudspeaker/e2e_baffle.kav", "   Ql.tol.tdown=-1.000000000e-01\n   {\n    lockSumVolume",
                    "   {", "    pressure=9470064 0 2", "    futureKey=5"},
        UnknownLine{"the settings' own keys", "rc_lowpass.kav", " GenSettings\n", "  infDist=1", "  powerRespRMS=1",
                    "  futureKey=8"},
        UnknownLine{"a record of the settings", "rc_lowpass.kav", "  SplSettings\n", "   range=3.000000000e+01",
                    "   lockValue=9.000000000e+01", "   futureKey=7"},
        UnknownLine{"an empty key in a record", "rc_lowpass.kav", "  XferSettings\n", "   showPhase=1",
                    "   showRef=0", "   =5"},
        UnknownLine{"the design block", "rc_lowpass.kav", "GenFilter\n", " page=0", " <##++--ENDOFSTRING--++##> ",
                    " futureKey=6", " P_CURRENT.callOutText=\n"}));

// A header's key among a part's values (two blanks in) is not kept there:
// written back first among the values, it would make their opening line
// read as a stray one in the header. What a save writes reads back the same.
TEST(UnknownKeysInValues, AHeaderKeyAmongAPartsValuesIsNotKept) {
  const std::string dir = FixtureDir("rc_lowpass.kav");
  const std::string text = InsertAfter(Fixture("rc_lowpass.kav"), " Component 4\n", "  {", "  813\n  pt[0]=18 22");
  const Reading read = ReadAndSave(text, dir);
  const Reading again = ReadAndSave(read.saved, dir);
  EXPECT_TRUE(again.shown.empty()) << again.shown.front();
  EXPECT_EQ(again.saved, read.saved);
}

// A line no key of its block takes and the block cannot keep is named with
// its line, and the save, which drops it, reads back the same: a line that
// holds no key, and a key shallower than its block's keys.
struct UnkeptLine {
  const char* block;  // what holds it
  const char* fixture;
  const char* from;       // the text its part's section begins with
  const char* readAfter;  // the line of the file it is put after
  const char* line;
  const char* why;
};

class UnkeptLines : public ::testing::TestWithParam<UnkeptLine> {};

TEST_P(UnkeptLines, AreNamedAndTheSaveReadsBackTheSame) {
  const UnkeptLine& c = GetParam();
  const std::string text = Fixture(c.fixture);
  const std::string dir = FixtureDir(c.fixture);
  const Reading plain = ReadAndSave(text, dir);
  const std::string damaged = InsertAfter(text, c.from, c.readAfter, c.line);
  const std::string inserted = "\n" + std::string(c.readAfter) + "\n" + c.line + "\n";
  const long long line = LineAt(damaged, damaged.find(inserted, text.find(c.from)) + 1) + 1;
  const Reading read = ReadAndSave(damaged, dir);
  ASSERT_EQ(read.shown.size(), 1u) << c.block;
  EXPECT_NE(read.shown.front().find("line " + std::to_string(line) + " was not read (\"" + c.line + "\"): " + c.why),
            std::string::npos)
      << c.block << ": " << read.shown.front();
  EXPECT_EQ(read.saved, plain.saved) << c.block;

  const Reading again = ReadAndSave(read.saved, dir);
  EXPECT_TRUE(again.shown.empty()) << c.block;
  EXPECT_EQ(again.saved, read.saved) << c.block;
}

constexpr const char* kHoldsNoKey = "a line that holds no key";
constexpr const char* kShallowKey = "a key standing shallower than its block's keys";
constexpr const char* kBoxOwnBlock = "   Ql.tol.tdown=-1.000000000e-01\n   {\n    lockSumVolume";

INSTANTIATE_TEST_SUITE_P(
    Blocks, UnkeptLines,
    ::testing::Values(
        UnkeptLine{"a passive part's header", "rc_lowpass.kav", " Component 21\n", "  pt[0]=36 12", "  d", kHoldsNoKey},
        UnkeptLine{"a passive part's values", "rc_lowpass.kav", " Component 21\n", "   val=8.000000000e+00", "d",
                   kHoldsNoKey},
        UnkeptLine{"a header key among a part's values", "rc_lowpass.kav", " Component 21\n",
                   "   val=8.000000000e+00", "  pt[0]=18 22", kShallowKey},
        UnkeptLine{"an active part's values", "rc_lowpass.kav", " Component 40\n", "   showz=1", "   some text",
                   kHoldsNoKey},
        UnkeptLine{"a box's own block", "loudspeaker/e2e_baffle.kav", kBoxOwnBlock, "   {", "d", kHoldsNoKey},
        UnkeptLine{"an empty key at the start of a box's own block", "loudspeaker/e2e_baffle.kav", kBoxOwnBlock,
                   "    lockSumVolume=0", "=1", kShallowKey},
        UnkeptLine{"a record of the settings", "rc_lowpass.kav", "  SplSettings\n", "   range=3.000000000e+01", "d",
                   kHoldsNoKey}));

// A KLIPPEL transducer model's own block holds no key of its own: an empty
// key at the line's start kept there was written back as the block's first
// line, and the next open read the block's opening line as a stray one and
// the lines after it as the part's values. Named and dropped, the save reads
// back the same.
TEST(UnkeptLines, AKlippelModelsOwnBlockKeepsNoShallowKey) {
  const std::string text = "GenFilter\n{\n Component 100\n {\n  {\n   {\nd\n=1\n }\n}\n";
  const std::string dir = FixtureDir("rc_lowpass.kav");
  const Reading read = ReadAndSave(text, dir);
  EXPECT_EQ(read.shown, (std::vector<std::string>{
                            "line 7 was not read (\"d\"): a line that holds no key",
                            "line 8 was not read (\"=1\"): a key standing shallower than its block's keys"}));
  EXPECT_EQ(read.saved.find("\n=1\n"), std::string::npos) << read.saved;

  const Reading again = ReadAndSave(read.saved, dir);
  EXPECT_TRUE(again.shown.empty()) << again.shown.front();
  EXPECT_EQ(again.saved, read.saved);
}

// A line "{" among a part's header lines where no block opens: named with
// its line, and nothing else of the part is lost.
TEST(StrayOpeningInHeader, IsNamedWithItsLine) {
  const std::string text = Fixture("rc_lowpass.kav");
  const std::string dir = FixtureDir("rc_lowpass.kav");
  const Reading plain = ReadAndSave(text, dir);
  const std::string strays[] = {"{", "   {", "    {"};
  for (const std::string& stray : strays) {
    const std::string damaged = InsertAfter(text, " Component 21\n", "  pt[0]=36 12", stray);
    const long long line = LineAt(damaged, damaged.find("\n" + stray + "\n", damaged.find(" Component 21\n")) + 1);
    const Reading read = ReadAndSave(damaged, dir);
    ASSERT_EQ(read.shown.size(), 1u) << "\"" << stray << "\"";
    EXPECT_NE(read.shown.front().find("line " + std::to_string(line) + " was not read (\"" + stray +
                                      "\"): an opening line that opens no block"),
              std::string::npos)
        << read.shown.front();
    EXPECT_EQ(read.saved, plain.saved) << "\"" << stray << "\"";
  }
}

// Opened as a file, the warning names the file and the line.
TEST(StrayOpeningInHeader, TheWarningNamesTheFile) {
  const std::string path = MakeTestDir("stray-opening") + "/header.kav";
  {
    std::ofstream out(path, std::ios::binary);
    out << InsertAfter(Fixture("rc_lowpass.kav"), " Component 21\n", "  pt[0]=36 12", "   {");
  }
  RecordingContext ctx;
  const ProjectReadResult read = ReadProjectFile(path, ctx);
  ResetGlobals();
  ASSERT_EQ(read.designs.size(), 1u);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  const std::string& text = ctx.script().shown.front().text;
  EXPECT_NE(text.find(path), std::string::npos) << text;
  EXPECT_NE(text.find("line 567 was not read (\"   {\"): an opening line that opens no block"), std::string::npos)
      << text;
}

// A pasted copy of a part takes the lines its section kept, as it takes
// its values, and writes them where the part it copies does.
class PastedUnknownKeys : public SchematicFixture {};

TEST_F(PastedUnknownKeys, APastedPartKeepsTheLinesOfItsCopy) {
  controller.copyPath = MakeTestDir("unknown-keys-paste") + "/copy.kav";
  {
    std::ofstream out(controller.copyPath, std::ios::binary);
    out << " Component 21\n {\n  release=6 34 0 20080813\n  pt[0]=10 10\n  num=4\n  futureKey=1\n  {\n"
           "   val=8.000000000e+00\n   futureValue=2 3\n  }\n }\n";
  }
  design.editMode = true;
  controller.Press(Button::Left, false, 600, 600);
  controller.Release(Button::Left, false, 600, 600);
  controller.Paste();
  TComponentBase* pasted = Last();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->headerKept.lines(), std::vector<std::string>{"  futureKey=1"});
  EXPECT_EQ(pasted->bodyKept.lines(), std::vector<std::string>{"   futureValue=2 3"});
  std::ostringstream saved;
  pasted->Save(saved);
  EXPECT_NE(saved.str().find("  futureKey=1\n  {\n"), std::string::npos) << saved.str();
  EXPECT_NE(saved.str().find("   futureValue=2 3\n  }\n }\n"), std::string::npos) << saved.str();
}

}  // namespace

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
#include "project_read_back.h"
#include "recording_context.h"
#include "schematic_fixture.h"

namespace {

using Reading = ProjectReadBack;

Reading ReadAndSave(const std::string& text, const std::string& dir) {
  return ReadProjectTextBack(text, dir + "/unknown_keys.kav");
}

// What a read saved reads back naming nothing and saves the same.
void ExpectSaveReadsBackTheSame(const Reading& read, const std::string& dir) {
  const Reading again = ReadAndSave(read.saved, dir);
  EXPECT_TRUE(again.shown.empty()) << (again.shown.empty() ? std::string() : again.shown.front());
  EXPECT_EQ(again.saved, read.saved);
}

std::string Fixture(const std::string& name) { return FileBytes(TestDataPath(name)); }
std::string FixtureDir(const std::string& name) {
  const std::string path = TestDataPath(name);
  return path.substr(0, path.rfind('/'));
}

// The text with `line` put in after the first line at or after `from` that
// is `anchor` (whole lines); `then`, when given, is looked for after `from`
// and the anchor after it.
std::string InsertAfter(const std::string& text, const std::string& from, const std::string& anchor,
                        const std::string& line, const char* then = nullptr) {
  std::size_t start = text.find(from);
  EXPECT_NE(start, std::string::npos) << from;
  if (then) {
    start = text.find(then, start);
    EXPECT_NE(start, std::string::npos) << then;
  }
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
  const char* savedFrom = nullptr;  // where to look for savedAfter after `from`, when not at it
  bool asSaved = false;             // the fixture as this release saves it
};

class UnknownKeys : public ::testing::TestWithParam<UnknownLine> {};

TEST_P(UnknownKeys, AreKeptInTheirBlockThroughOpenAndSave) {
  const UnknownLine& c = GetParam();
  const std::string dir = FixtureDir(c.fixture);
  std::string text = Fixture(c.fixture);
  if (c.asSaved) text = ReadAndSave(text, dir).saved;
  const Reading plain = ReadAndSave(text, dir);
  ASSERT_TRUE(plain.shown.empty()) << plain.shown.front();

  const Reading read = ReadAndSave(InsertAfter(text, c.from, c.readAfter, c.line), dir);
  EXPECT_TRUE(read.shown.empty()) << c.block << ": " << (read.shown.empty() ? "" : read.shown.front());
  EXPECT_EQ(read.saved, InsertAfter(plain.saved, c.from, c.savedAfter, c.line, c.savedFrom)) << c.block;

  // A newer file keeps it however often it is opened and saved.
  {
    SCOPED_TRACE(c.block);
    ExpectSaveReadsBackTheSame(read, dir);
  }
}

// rc_lowpass: the generator (an active part), then a ground and the
// resistor; e2e_baffle: a closed box with its kind block; processor_dialogs:
// a DriveRack crossover (44) and EQ (45), a DCX2496 (43), an XTA (46) and a
// NAIM biquad (130); gs_demo: G(s) blocks; render_demo: gain blocks (63),
// saved first as they have no block of their own; emu_twoway: a driver with
// its setups and filter; sealed_woofer17: a Thiele/Small driver (80), whose
// block holds its filter's; wizard_vented: a group; writer_format: a stored
// set.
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
        // A point the kind lacks is one of another kind's.
        UnknownLine{"a pin a resistor lacks", "rc_lowpass.kav", " Component 21\n", "  pt[2]=4 0", "  optM=0",
                    "  pt[3]=1 1"},
        UnknownLine{"a label a resistor lacks", "rc_lowpass.kav", " Component 21\n", "  pt[T1]=0 -5", "  optM=0",
                    "  pt[T2]=1 1"},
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
                    " futureKey=6", " P_CURRENT.callOutText=\n"},
        UnknownLine{"a text in a part's body", "rc_lowpass.kav", " Component 21\n", "   val=8.000000000e+00",
                    "   tol.tdown=-1.000000000e-01",
                    "   futureText=\nits first line\n\n  {its last }\n   <##++--ENDOFSTRING--++##> "},
        UnknownLine{"a data block in a header", "rc_lowpass.kav", " Component 21\n", "  pt[0]=36 12", "  optM=0",
                    "  futureData=\n1.5\n2.5\n  <##++--ENDOFDATA--++##> "},
        UnknownLine{"a group's own keys", "loudspeaker/wizard_vented.kav", " Component 1\n", "  useAdvWizard=1",
                    "  useAdvWizard=1", "  futureKey=11"},
        UnknownLine{"a gain's block", "render_demo.kav", " Component 63\n", "    Re.tol.tdown=-1.000000000e-01",
                    "    Im.tol.tdown=-1.000000000e-01", "    futureKey=12", nullptr, true},
        UnknownLine{"a G(s) block's block", "dsp/gs_demo.kav", " Component 42\n", "    bypass=0", "    optFcMult=0",
                    "    futureKey=13"},
        UnknownLine{"a NAIM biquad's block", "dsp/processor_dialogs.kav", " Component 130\n", "    bypass=0",
                    "    S.tol.tdown=-1.000000000e-01", "    futureKey=14"},
        UnknownLine{"a DriveRack crossover's block", "dsp/processor_dialogs.kav", " Component 44\n",
                    "    bypass=0", "    }", "    futureKey=15", "    HPFilter\n"},
        UnknownLine{"a DriveRack crossover filter", "dsp/processor_dialogs.kav", " Component 44\n",
                    "     freq.opt=0", "     xoType=10", "     futureKey=16"},
        UnknownLine{"a DriveRack EQ's block", "dsp/processor_dialogs.kav", " Component 45\n", "    bypass=0", "    }",
                    "    futureKey=17", "    GEQ31\n"},
        UnknownLine{"a DriveRack EQ band", "dsp/processor_dialogs.kav", " Component 45\n", "     gain.opt=0",
                    "     eqSlope=2", "     futureKey=18"},
        UnknownLine{"a DCX2496's block", "dsp/processor_dialogs.kav", " Component 43\n", "    bypass=0", "    }",
                    "    futureKey=19", "    EQ9\n"},
        UnknownLine{"a DCX2496 crossover filter", "dsp/processor_dialogs.kav", " Component 43\n", "     optFreq=0",
                    "     xoType=0", "     futureKey=20"},
        UnknownLine{"a DCX2496 EQ band", "dsp/processor_dialogs.kav", " Component 43\n", "     optQ=0",
                    "     on_=0", "     futureKey=21"},
        UnknownLine{"an XTA's block", "dsp/processor_dialogs.kav", " Component 46\n", "    bypass=0", "    }",
                    "    futureKey=22", "    EQ8\n"},
        UnknownLine{"a driver setup", "emu_twoway.kav", " Component 26\n", "    df->dType=0", "   }",
                    "    futureKey=23", "    enPhaseLag="},
        UnknownLine{"a driver unit", "emu_twoway.kav", " Component 26\n", "    impAs1=1", "    enPhaseLag=1",
                    "    futureKey=29"},
        UnknownLine{"a driver's filter", "emu_twoway.kav", " Component 26\n", "    useDS=0", "    N_CIRC=8192",
                    "    futureKey=24"},
        UnknownLine{"a T/S driver's block", "loudspeaker/sealed_woofer17.kav", " Component 80\n",
                    "    cExCurveMag=12587056 0 2", "   <##++--ENDOFSTRING--++##> ", "    futureKey=25",
                    "    driver unit=\n"},
        UnknownLine{"a T/S driver's block after its filter", "loudspeaker/sealed_woofer17.kav", "    N_CIRC=8192\n",
                    "   }", "   }", "    futureKey=26"},
        UnknownLine{"a T/S driver's filter", "loudspeaker/sealed_woofer17.kav", " Component 80\n", "    useDS=0",
                    "    N_CIRC=8192", "    futureKey=27"},
        UnknownLine{"a stored set's own keys", "writer_format.kav", "GenFilter Set\n", " page=0",
                    " <##++--ENDOFSTRING--++##> ", " futureKey=28", " P_CURRENT.callOutText=\n"}));

// An unknown key whose value would open a text, with no end marker before
// its block could end, cannot be told from a key given empty: it is named
// with its line and not kept, and the lines after it are read as the
// block's own. What a save writes reads back the same, without a word.
struct OpenText {
  const char* where;
  const char* readAfter;  // in the resistor's section
  const char* line;
};

TEST(UnknownTextKeys, WithoutAnEndMarkerInTheirBlockAreNamedNotKept) {
  const std::string fixture = Fixture("rc_lowpass.kav");
  const std::string dir = FixtureDir("rc_lowpass.kav");
  const OpenText cases[] = {
      {"before the block's closing line", "   tol.tdown=-1.000000000e-01", "   futureText="},
      {"before a key given as a text", "  pt[0]=36 12", "  futureText=\n gname=\nR\n <##++--ENDOFSTRING--++##> "},
      {"before another block's marker", "   tol.tdown=-1.000000000e-01", "   futureText=\n<##++--ENDOFCOMPONENTLIST--++##>"},
  };
  for (const OpenText& c : cases) {
    const std::string text = InsertAfter(fixture, " Component 21\n", c.readAfter, c.line);
    const std::size_t at = text.find("futureText=", text.find(" Component 21\n"));
    const Reading read = ReadAndSave(text, dir);
    ASSERT_FALSE(read.shown.empty()) << c.where;
    const std::string& shown = read.shown.front();
    EXPECT_NE(shown.find("futureText= (line " + std::to_string(LineAt(text, at)) +
                         ", a key this release does not know, its text without an end marker in its block"),
              std::string::npos)
        << c.where << ": " << shown;
    EXPECT_EQ(read.saved.find("futureText"), std::string::npos) << c.where;
    {
      SCOPED_TRACE(c.where);
      ExpectSaveReadsBackTheSame(read, dir);
    }
  }
}

// A stray closing line in a Thiele/Small driver's filter hands the
// filter's other lines back to the driver's block: they are named as not
// read, not kept as the block's own (which would move them), and the
// filter's own closing line after them is no second end of the block.
TEST(UnknownKeysInTSDriver, TheRestOfItsFilterAfterAStrayClosingLineIsNamed) {
  const std::string fixture = Fixture("loudspeaker/sealed_woofer17.kav");
  const std::string dir = FixtureDir("loudspeaker/sealed_woofer17.kav");
  const std::string text = InsertAfter(fixture, " Component 80\n", "    useDS=0", "   }");
  const std::string stray = "    useDS=0\n   }\n";
  const std::size_t rest = text.find(stray, text.find(" Component 80\n")) + stray.size();
  const long long first = LineAt(text, rest);
  const long long last = LineAt(text, text.find("\n   }\n", text.find("    N_CIRC=", rest)) + 1);
  const Reading read = ReadAndSave(text, dir);
  ASSERT_EQ(read.shown.size(), 1u);
  EXPECT_NE(read.shown.front().find("lines " + std::to_string(first) + " to " + std::to_string(last) +
                                    " were not read"),
            std::string::npos)
      << read.shown.front();
  EXPECT_EQ(read.saved.find("    N_CIRC=8192\n   }\n    N_CIRC"), std::string::npos);
  ExpectSaveReadsBackTheSame(read, dir);
}

// A point line no kind has (past the last pin or label, or an index that
// is no number) is named; the save is that of the file without it.
TEST(UnknownKeys, APointNoKindHasIsNamed) {
  const std::string text = Fixture("rc_lowpass.kav");
  const std::string dir = FixtureDir("rc_lowpass.kav");
  const Reading plain = ReadAndSave(text, dir);
  for (const std::string point : {"pt[9]", "pt[12]", "pt[-1]", "pt[T3]", "pt[x]", "pt[]", "pt[1"}) {
    SCOPED_TRACE(point);
    const Reading read = ReadAndSave(InsertAfter(text, " Component 21\n", "  pt[2]=4 0", "  " + point + "=1 1"), dir);
    ASSERT_EQ(read.shown.size(), 1u);
    EXPECT_NE(read.shown.front().find(point + "=1 1 (the points run pt[0] to pt[8] and pt[T0] to pt[T2], no point is used)"),
              std::string::npos)
        << read.shown.front();
    EXPECT_EQ(read.saved, plain.saved);
  }
}

// A header's key among a part's values (two blanks in) is not kept there:
// written back first among the values, it would make their opening line
// read as a stray one in the header. What a save writes reads back the same.
TEST(UnknownKeysInValues, AHeaderKeyAmongAPartsValuesIsNotKept) {
  const std::string dir = FixtureDir("rc_lowpass.kav");
  const std::string text = InsertAfter(Fixture("rc_lowpass.kav"), " Component 4\n", "  {", "  813\n  pt[0]=18 22");
  const Reading read = ReadAndSave(text, dir);
  ExpectSaveReadsBackTheSame(read, dir);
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

  {
    SCOPED_TRACE(c.block);
    ExpectSaveReadsBackTheSame(read, dir);
  }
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

  ExpectSaveReadsBackTheSame(read, dir);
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

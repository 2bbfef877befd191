// Reading and writing whole project files through the design document.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "file_bytes.h"
#include "project_read_back.h"
#include "core/document/atomic_file.h"
#include "core/components/component_base.h"
#include "core/curves/data.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/document/loaded_values.h"
#include "recording_context.h"
#include "sweep_sampling.h"

namespace {

// Saves into memory, so a test can compare a design with a fixture byte for byte. Stored sets
// appear in the result only when the caller has turned storeSets on first; reading a file does not
// turn it on.
std::string Written(TGenFilter& design) {
  std::ostringstream out;
  design.Save(out);
  return out.str();
}

// Reads from memory, so `dir` is just the project directory the reader is told. No such folder has
// to exist on disk.
std::vector<std::unique_ptr<TGenFilter>> ReadText(const std::string& text, AppContext& ctx,
                                                  const std::string& dir = "/p/") {
  std::istringstream in(text);
  return ReadProjectStream(in, ctx, dir);
}

int CountComponents(const TGenFilter& d) { return d.components.count(CL_TOPLEVEL); }

}  // namespace

// The single fields are checked before the byte comparison at the end, so a failure names the
// value that was misread and not just that the two texts differ.
TEST(ProjectFile, WriterFormatRoundTripsByteForByte) {
  RecordingContext ctx;
  const std::string original = FileBytes(TestDataPath("writer_format.kav"));
  auto designs = ReadText(original, ctx);
  ASSERT_EQ(designs.size(), 1u);
  TGenFilter& d = *designs[0];

  EXPECT_EQ(d.nickName, "Two-way test");
  EXPECT_EQ(d.author, "A. Writer");
  // Line breaks inside a text are held as CR LF in memory, and the save has to write them back so
  // that the bytes still match.
  EXPECT_EQ(d.description, "First line\r\nSecond line");
  EXPECT_FALSE(d.editMode);
  EXPECT_TRUE(d.tfShow);
  EXPECT_EQ(d.tfNum, (std::array<int, 2>{1, 2}));
  EXPECT_EQ(d.tfDen, (std::array<int, 2>{0, 2}));
  EXPECT_EQ(d.page, 3);
  EXPECT_TRUE(d.radiator[0]);
  EXPECT_TRUE(d.radiator[44]);
  EXPECT_TRUE(d.radiator[49]);
  EXPECT_FALSE(d.radiator[48]);
  EXPECT_EQ(d.hCurveMag.pen, (TPen{16711680, 0, 3}));
  // Compared exactly: the decimal text must give the same double as the literal 0.115.
  // EXPECT_DOUBLE_EQ further down allows a few units in the last place.
  EXPECT_EQ(d.legend[15].x1, 0.115);
  EXPECT_EQ(d.callOutText[14], "Note on page 14");
  EXPECT_DOUBLE_EQ(d.settings->mDist, 2.0);
  EXPECT_DOUBLE_EQ(d.settings->splSettings.headRoom, 3.0);
  EXPECT_EQ(CountComponents(d), 2);
  EXPECT_EQ(d.driverSet.nItems(), 1);
  EXPECT_EQ(d.driverSet.currentSet().nickName, "Driver set");
  // Reading assigns nearly every field, yet a design fresh from a file must not count as changed
  // by the user.
  EXPECT_FALSE(d.modified);

  // The stored set written from slot 5 comes back there, sharing settings.
  ASSERT_NE(d.StoredSet(5), nullptr);
  EXPECT_EQ(d.setName[5], "Variant five");
  // This compares the two handles, not their contents: design and stored set point at one settings
  // object, so a change made through either is seen by both.
  EXPECT_EQ(d.StoredSet(5)->settings, d.settings);
  EXPECT_EQ(CountComponents(*d.StoredSet(5)), 1);
  // All other slots from 1 to 8 stay empty, so the set went to the slot its number names and not
  // to the first free one.
  for (int k : {1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ(d.StoredSet(k), nullptr) << k;

  // Must come before the save: without it the stored set's block is left out and the bytes cannot
  // match the fixture.
  d.storeSets = true;
  EXPECT_EQ(Written(d), original);
}

// A file whose lines end in CR alone (old Mac editors) is the same design,
// not an empty one that a save would write over the file.
TEST(ProjectFile, CrOnlyLineEndsReadLikeLf) {
  const std::string original = FileBytes(TestDataPath("writer_format.kav"));
  std::string crOnly = original;
  // Each LF becomes a CR, so the text keeps its length but has no LF left at which a line could
  // end.
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  RecordingContext lfContext;
  RecordingContext crContext;
  auto lf = ReadText(original, lfContext);
  auto cr = ReadText(crOnly, crContext);
  ASSERT_EQ(cr.size(), 1u);
  ASSERT_EQ(lf.size(), 1u);
  EXPECT_EQ(CountComponents(*cr[0]), CountComponents(*lf[0]));
  // The sizes are asserted first because both designs are dereferenced here. Stored sets are not
  // part of this comparison, as storeSets is left off.
  EXPECT_EQ(Written(*cr[0]), Written(*lf[0]));
}

TEST(ProjectFile, StoredSetsAreLeftOutUnlessAsked) {
  RecordingContext ctx;
  auto designs = ReadText(FileBytes(TestDataPath("writer_format.kav")), ctx);
  ASSERT_EQ(designs.size(), 1u);
  const std::string text = Written(*designs[0]);
  EXPECT_EQ(text.find("GenFilter Set"), std::string::npos);
  // The driver set does not depend on storeSets. The leading blank is the section's indent within
  // the design.
  EXPECT_NE(text.find(" DriverSet"), std::string::npos);
}

TEST(ProjectFile, NewDesignWritesItsOneDriverSetAndReadsBackTheSame) {
  RecordingContext ctx;
  // With `false` this is a design in its own right; a stored set is built with `true` and a
  // pointer to the design it belongs to.
  TGenFilter fresh(ctx, false);
  const std::string text = Written(fresh);
  // The match includes indentation, the release stamp and the key order, so a change to any of
  // these in the writer shows up here.
  EXPECT_NE(text.find(" DriverSet\n {\n  release=6 34 0 20080813\n  nItems=1\n  itemsIndex=0\n"),
            std::string::npos);
  auto designs = ReadText(text, ctx);
  ASSERT_EQ(designs.size(), 1u);
  EXPECT_EQ(designs[0]->nickName, "New project");
  EXPECT_EQ(Written(*designs[0]), text);
}

TEST(ProjectFile, WindowsSessionReadsTwoDesignsAndSavesAsExpected) {
  RecordingContext ctx;
  const std::string original = FileBytes(TestDataPath("windows_multi.kav"));
  // An editor or checkout that normalises line ends would turn the doubled CR into a plain line
  // end, and the test would pass without covering it.
  ASSERT_NE(original.find("\r\r\n"), std::string::npos) << "the fixture lost its CR bytes";
  auto designs = ReadText(original, ctx);
  ASSERT_EQ(designs.size(), 2u);
  // The component of unknown kind costs one message, and reading goes on behind it, as the page
  // and tfDen checks below show.
  EXPECT_EQ(ctx.script().countCaption("Unknown component"), 1);

  TGenFilter& first = *designs[0];
  // The single byte B5 is kept as it stands in the file and is not converted to UTF-8. The escape
  // ends at the hyphen, which is no hex digit.
  EXPECT_EQ(first.author, "Dr. \xB5-Lab");
  EXPECT_EQ(first.callOutText[3], "Crossover at 2 kHz\r\nsecond line");
  for (int i = 44; i < 50; ++i) EXPECT_TRUE(first.radiator[i]) << i;
  EXPECT_FALSE(first.radiator[43]);
  // Keys after the refused section are still read.
  EXPECT_EQ(first.page, 2);
  EXPECT_EQ(first.tfDen, (std::array<int, 2>{0, 3}));
  // Three stored sets without a number take slots 1, 2, 3 in order.
  for (int k = 1; k <= 3; ++k) {
    ASSERT_NE(first.StoredSet(k), nullptr) << k;
    EXPECT_EQ(first.setName[k], "Set " + std::to_string(k));
  }
  EXPECT_EQ(first.StoredSet(4), nullptr);
  EXPECT_EQ(designs[1]->nickName, "Second design");

  // The save is compared with a fixture of its own, since the input holds doubled CRs and a
  // refused section and is not what the writer would produce.
  EXPECT_EQ(SavedWithSets(designs), FileBytes(TestDataPath("windows_multi.expected.kav")));
}

TEST(ProjectFile, NewerReleaseAsksAndNoKeepsOnlyTheSettings) {
  const std::string text = FileBytes(TestDataPath("newer_release.kav"));
  {
    RecordingContext ctx;
    // The answer has to be queued before the read, because the question comes up while the text is
    // being read.
    ctx.script().queue(Prompter::Answer::No);
    auto designs = ReadText(text, ctx);
    ASSERT_EQ(designs.size(), 1u);
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_TRUE(ctx.script().shown[0].isQuestion);
    EXPECT_EQ(ctx.script().shown[0].text,
              "Project file (release 6.35) might not open up correctly with this release.\n"
              "Do you want to continue opening this file?");
    EXPECT_EQ(ctx.script().shown[0].caption, "Project created in newer release of Quenor 6");
    EXPECT_DOUBLE_EQ(designs[0]->settings->mDist, 2.0);
    // After No a design is still returned: its settings come from the file (mDist is 2.0), but it
    // has no components and keeps the default name.
    EXPECT_EQ(CountComponents(*designs[0]), 0);
    EXPECT_EQ(designs[0]->nickName, "New project");
  }
  {
    RecordingContext ctx;
    ctx.script().queue(Prompter::Answer::Yes);
    auto designs = ReadText(text, ctx);
    ASSERT_EQ(designs.size(), 1u);
    EXPECT_EQ(CountComponents(*designs[0]), 2);
    EXPECT_EQ(designs[0]->nickName, "From the future");
  }
  {
    // The release this program writes passes without a question.
    RecordingContext ctx;
    std::string current = text;
    // The searched text is 13 characters long, one blank, "release=" and "6 35", and its
    // replacement has the same length. Only the first release line is changed, and no answer is
    // queued.
    current.replace(current.find(" release=6 35"), 13, " release=6 34");
    auto designs = ReadText(current, ctx);
    EXPECT_TRUE(ctx.script().shown.empty());
    EXPECT_EQ(CountComponents(*designs[0]), 2);
  }
}

TEST(ProjectFile, HostileInputIsBoundedAndRepaired) {
  RecordingContext ctx;
  auto designs = ReadText(FileBytes(TestDataPath("hostile.kav")), ctx);
  ASSERT_EQ(designs.size(), 1u);
  TGenFilter& d = *designs[0];
  // Equality, not just an upper bound: the overlong name is cut to the limit and not thrown away.
  EXPECT_EQ(d.nickName.size(), TGenFilter::kMaxShortText);
  EXPECT_EQ(d.page, 0);
  EXPECT_TRUE(d.radiator[49]);
  EXPECT_GE(d.settings->numSetting, 0);
  // The upper bound is exclusive: valid values run from 0 to kUsedRangeSets - 1.
  EXPECT_LT(d.settings->numSetting, TGenSettings::kUsedRangeSets);
  // The frequency point count is not a member of the design but program-wide, so a bad file could
  // otherwise upset other designs too.
  EXPECT_LE(GetFreqPointCount(), kMaxFreqPoints);
  // setNum 42 is no slot: the set takes the next one.
  EXPECT_NE(d.StoredSet(1), nullptr);
  EXPECT_LE(d.callOutText[0].size(), TGenFilter::kMaxCallOut);
  std::ostringstream out;
  d.storeSets = true;
  d.Save(out);  // must not trip over anything read
}

// A file cut after any line loads what it holds and can be written again.
void LoadEveryTruncation(const char* name) {
  const std::string text = FileBytes(TestDataPath(name));
  ASSERT_FALSE(text.empty()) << name;
  RecordingContext ctx;
  std::size_t cut = 0;
  for (std::size_t step = 0;; ++step) {
    // SweepStepRuns decides which cuts are tried; its second argument is true just for the step
    // that takes the whole text.
    if (SweepStepRuns(step, cut >= text.size())) {
      // The saved text is dropped on purpose of no comparison: the check is that loading and
      // saving a cut file both come to an end without failing.
      SavedWithSets(ReadText(text.substr(0, cut), ctx));
    }
    if (cut >= text.size()) break;
    const std::size_t next = text.find('\n', cut);
    // For "ab\ncd" the cuts are 0, 3 and 5: the empty text, the first line with its newline, then
    // everything. A last line without a newline is thus covered as well.
    cut = next == std::string::npos ? text.size() : next + 1;
  }
}

TEST(ProjectFile, EveryTruncationOfTheWriterFormatLoads) { LoadEveryTruncation("writer_format.kav"); }

TEST(ProjectFile, EveryTruncationOfTheHostileFileLoads) { LoadEveryTruncation("hostile.kav"); }

// A design cut after any of its lines is noted once as ending early (the
// load's warning names it); the whole file is not, nor a second design's
// absence after a whole first one.
TEST(ProjectFile, EveryCutOfADesignIsNotedOnceAndTheWholeFileNever) {
  const std::string text = FileBytes(TestDataPath("writer_format.kav"));
  RecordingContext ctx;
  const auto notes = [&ctx](const std::string& cutText) {
    std::vector<std::string> refused;
    {
      // Refused values are collected in `refused` while this scope lives. It has to enclose the
      // read, and the inner block ends it before the notes are counted.
      const RefusedValuesScope scope(refused);
      ReadText(cutText, ctx);
    }
    return std::count_if(refused.begin(), refused.end(),
                         [](const std::string& note) { return note.starts_with(TGenFilter::kEndsEarlyNote); });
  };
  EXPECT_EQ(notes(text), 0);
  EXPECT_EQ(notes(text + text), 0);
  // The first design is whole and adds nothing; the one note belongs to the second, which is
  // opened but never closed.
  EXPECT_EQ(notes(text + "GenFilter\n{\n"), 1);
  // Cuts start behind the complete header line, since a design must have begun before it can end
  // early.
  std::size_t cut = text.find('\n') + 1;  // after "GenFilter"
  for (std::size_t step = 0; cut < text.size(); ++step) {
    if (SweepStepRuns(step, false)) {
      EXPECT_EQ(notes(text.substr(0, cut)), 1) << "cut at byte " << cut;
    }
    // This relies on the fixture ending in a newline. Without one, find would return npos, adding
    // 1 would wrap to 0, and the sweep would start over.
    cut = text.find('\n', cut) + 1;
  }
}

TEST(ProjectFile, FileWithoutDocumentHeaderOpensNothing) {
  RecordingContext ctx;
  EXPECT_TRUE(ReadText("Something else\n{\n}\n", ctx).empty());
  EXPECT_TRUE(ReadText("", ctx).empty());
}

// "GenFilter\n{\n}\n" 8000 times once ended in bad_alloc: a file of more
// designs than any project is refused with its reason; up to the limit
// every design is read, and an empty design sizes no position's arrays.
TEST(ProjectFile, FilesOfMoreDesignsThanAnyProjectAreRefused) {
  std::string atLimit;
  for (int k = 0; k < kMaxProjectDesigns; ++k) atLimit += "GenFilter\n{\n}\n";
  RecordingContext ctx;
  auto designs = ReadText(atLimit, ctx);
  ASSERT_EQ(designs.size(), static_cast<std::size_t>(kMaxProjectDesigns));
  const TGenSettings& settings = *designs.back()->settings;
  for (std::size_t k = 0; k < settings.overlaySettings.size(); ++k) {
    EXPECT_TRUE(settings.overlaySettings[k].mag.empty()) << k;
    EXPECT_FALSE(settings.overlaySettings[k].curve.HasValues()) << k;
  }
  for (const auto& probe : settings.voltageSettings) EXPECT_TRUE(probe.data.empty());
  EXPECT_TRUE(ctx.script().shown.empty());

  const std::string path = MakeTestDir("project-many") + "/many.kav";
  {
    // The inner block closes the stream, so the buffered bytes are in the file before it is read.
    std::ofstream out(path, std::ios::binary);
    out << atLimit << "GenFilter\n{\n}\n";
  }
  ProjectReadResult result = ReadProjectFile(path, ctx);
  // `opened` tells only that the file could be opened. A refused file has it true with no designs
  // and a reason in `refusal`; a missing file has it false.
  EXPECT_TRUE(result.opened);
  EXPECT_TRUE(result.designs.empty());
  EXPECT_EQ(result.refusal, "it holds more than the 100 designs a file may hold: reading stopped at design 101");
  EXPECT_TRUE(ctx.script().shown.empty()) << "the caller reports the refusal";
  std::istringstream stream(atLimit + "GenFilter\n{\n}\n");
  // Called without a place for the refusal, the stream reader shows the message itself, wrapping
  // the same reason in a full sentence.
  EXPECT_TRUE(ReadProjectStream(stream, ctx, "/p/").empty());
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text,
            "The file was not read: it holds more than the 100 designs a file may hold: reading stopped at "
            "design 101.");
}

// An empty design once held 1.1 MB of arrays it had not computed: 100 of
// them are read within a generous 300 kB each (the benchmark
// BM_EmptyDesignMemory gives the figure). The heap in use is what malloc
// reports; under a sanitizer's own allocator it stays out of the count.
TEST(ProjectFile, EmptyDesignsHoldNoLargeArrays) {
  std::string text;
  for (int k = 0; k < kMaxProjectDesigns; ++k) text += "GenFilter\n{\n}\n";
  RecordingContext ctx;
  // Taken after the text is built, so the text is not counted; the designs must still be alive at
  // the second reading.
  const std::size_t before = mallinfo2().uordblks;
  auto designs = ReadText(text, ctx);
  const std::size_t after = mallinfo2().uordblks;
  ASSERT_EQ(designs.size(), static_cast<std::size_t>(kMaxProjectDesigns));
  // The sizes are unsigned, so std::min keeps the difference from wrapping: 500 before and 400
  // after gives 400 - 400 = 0. For 100 designs the bound is 30 MB in all.
  EXPECT_LT(after - std::min(before, after), designs.size() * 300'000);
  const TData& reference = *designs.back()->Settings().refSettings.data;
  ASSERT_EQ(reference.offAxisH.size(), 1u);
  EXPECT_TRUE(reference.offAxisH[0].mag.empty()) << "the 0° curve holds no arrays";
}

// Observation angles that are no numbers made every SPL point NaN (and a
// save wrote them back): they are refused, and one warning names the file
// and the keys.
TEST(ProjectFile, NumbersThatCannotBeUsedAreRefusedAndNamed) {
  std::string text = FileBytes(TestDataPath("writer_format.kav"));
  // Searching from the block's header leaves the same key in earlier blocks alone. The ASSERT
  // leaves only this lambda, not the test, and works here because the lambda returns nothing.
  const auto replaceAfter = [&text](const std::string& block, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from, text.find(block));
    ASSERT_NE(at, std::string::npos) << block << from;
    text.replace(at, from.size(), to);
  };
  replaceAfter("  SplSettings", "phiX=0.000000000e+00", "phiX=nan");
  replaceAfter("  OverlaySettings0", "phiY=0.000000000e+00", "phiY=inf");
  // 1e308 is a finite double, so a test for NaN and infinity alone would let it through; the
  // reader must also limit the size of an angle.
  replaceAfter("  OverlaySettings1", "phiX=0.000000000e+00", "phiX=1e308");
  const std::string path = MakeTestDir("project-nonsense") + "/nonsense.kav";
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  RecordingContext ctx;
  ProjectReadResult result = ReadProjectFile(path, ctx);
  ASSERT_EQ(result.designs.size(), 1u);
  TGenFilter& d = *result.designs[0];
  EXPECT_EQ(d.settings->splSettings.phiX, 0.0);
  EXPECT_EQ(d.settings->overlaySettings[0].phiY, 0.0);
  EXPECT_EQ(d.settings->overlaySettings[1].phiX, 0.0);
  d.editMode = false;
  d.Simulate();
  for (int i = 0; i < GetFreqPointCount(); ++i) ASSERT_TRUE(std::isfinite(d.splMag[i])) << i;
  // Three refused values give one message, which lists them in the order of the blocks edited
  // above.
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Open project");
  EXPECT_EQ(ctx.script().shown[0].text,
            "The file \"" + path +
                "\" holds values that cannot be used: phiX=nan (0.000000000e+00 is used), phiY=inf "
                "(0.000000000e+00 is used), phiX=1e308 (0.000000000e+00 is used).");
  EXPECT_EQ(Written(d).find("nan"), std::string::npos);
}

TEST(ProjectFile, ReadFromDiskSetsDirectoryAndName) {
  RecordingContext ctx;
  const std::string dir = MakeTestDir("project-read");
  const std::string path = dir + "/one.kav";
  {
    std::ofstream out(path, std::ios::binary);
    out << FileBytes(TestDataPath("writer_format.kav"));
  }
  ProjectReadResult result = ReadProjectFile(path, ctx);
  ASSERT_TRUE(result.opened);
  ASSERT_EQ(result.designs.size(), 1u);
  // The directory keeps its trailing slash, and the stored set gets the same one as its design.
  EXPECT_EQ(result.designs[0]->projectDir, dir + "/");
  EXPECT_EQ(result.designs[0]->fileName, path);
  EXPECT_EQ(result.designs[0]->StoredSet(5)->projectDir, dir + "/");
  EXPECT_FALSE(ReadProjectFile(dir + "/missing.kav", ctx).opened);
}

TEST(ProjectFile, SaveWritesAtomicallyAndClearsModifiedOnlyOnSuccess) {
  RecordingContext ctx;
  const std::string dir = MakeTestDir("project-save");
  TGenFilter d(ctx, false);
  d.modified = true;

  const std::string path = dir + "/design.kav";
  ASSERT_TRUE(WriteProjectFile(path, {&d}, ctx.prompter()));
  EXPECT_FALSE(d.modified);
  // The project writer turns storeSets on in the design itself, unlike a plain Save, which follows
  // the flag as it finds it.
  EXPECT_TRUE(d.storeSets);
  const std::string saved = FileBytes(path);

  // A "directory" that is a regular file.
  d.modified = true;
  // The parent of this path is the file just saved, so the system's own "Not a directory" text
  // must reach the user along with the path.
  EXPECT_FALSE(WriteProjectFile(path + "/inner.kav", {&d}, ctx.prompter()));
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_NE(ctx.script().shown[0].text.find(path + "/inner.kav"), std::string::npos);
  EXPECT_NE(ctx.script().shown[0].text.find("Not a directory"), std::string::npos);
  EXPECT_TRUE(d.modified);

  // A disk that fills up halfway leaves the old file as it was.
  d.nickName = "Changed";
  SetAtomicWriteFailureForTesting(static_cast<long long>(saved.size() / 2));
  EXPECT_FALSE(WriteProjectFile(path, {&d}, ctx.prompter()));
  // The injected failure is program-wide and has to be switched off before the ASSERT below, which
  // could leave the test early and let later saves fail.
  SetAtomicWriteFailureForTesting(-1);
  ASSERT_EQ(ctx.script().shown.size(), 2u);
  EXPECT_NE(ctx.script().shown[1].text.find("No space left on device"), std::string::npos);
  EXPECT_TRUE(d.modified);
  // The design's name was changed before the failed write, so a replaced or half-written file
  // would differ from `saved`.
  EXPECT_EQ(FileBytes(path), saved);
}

TEST(ProjectFile, SessionSaveReadsBackAsManyDesigns) {
  RecordingContext ctx;
  const std::string dir = MakeTestDir("project-session");
  TGenFilter a(ctx, false), b(ctx, false);
  a.nickName = "A";
  b.nickName = "B";
  ASSERT_TRUE(WriteProjectFile(dir + "/session.kav", {&a, &b}, ctx.prompter()));
  ProjectReadResult result = ReadProjectFile(dir + "/session.kav", ctx);
  ASSERT_EQ(result.designs.size(), 2u);
  EXPECT_EQ(result.designs[1]->nickName, "B");
  // A file of several designs gives none of them its name, whereas a file with one design sets
  // fileName to its path.
  EXPECT_TRUE(result.designs[0]->fileName.empty());
}

TEST(ProjectFile, BlockStreamPairCopiesADesign) {
  RecordingContext ctx;
  auto designs = ReadText(FileBytes(TestDataPath("writer_format.kav")), ctx);
  ASSERT_EQ(designs.size(), 1u);
  // Set before the block is written, or the copy would have no set in slot 5.
  designs[0]->storeSets = true;
  std::stringstream buffer;
  WriteDesignBlock(buffer, *designs[0]);
  TGenFilter copy(ctx, false);
  ASSERT_TRUE(ReadDesignBlock(buffer, copy));
  EXPECT_EQ(copy.nickName, "Two-way test");
  EXPECT_NE(copy.StoredSet(5), nullptr);
  copy.storeSets = true;
  // buffer.str() still returns the whole text after it has been read. The match also shows that
  // the block writer and Save produce the same bytes.
  EXPECT_EQ(Written(copy), buffer.str());
}

TEST(ProjectFile, ASlotReadTwiceKeepsTheLaterSet) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  for (int k : {2, 3}) {
    // The third argument ties the set to its design. Ownership passes to the slot below, so the
    // text is set before the move.
    auto set = std::make_unique<TGenFilter>(ctx, true, &d);
    set->storeText = k == 2 ? "Earlier" : "Later";
    d.PutStoredSet(k, std::move(set));
  }
  d.storeSets = true;
  std::string text = Written(d);
  // Both blocks now claim slot 2, and the one renumbered from 3 is the later in the file.
  text.replace(text.find(" setNum=3"), 9, " setNum=2");
  auto designs = ReadText(text, ctx);
  ASSERT_EQ(designs.size(), 1u);
  EXPECT_EQ(designs[0]->setName[2], "Later");
  // A number already taken replaces the earlier set; it does not move on to the next slot, as a
  // number outside the slots does.
  EXPECT_EQ(designs[0]->StoredSet(3), nullptr);
  EXPECT_EQ(designs[0]->StoredSet(2)->setNum, 2);
}

TEST(ProjectFile, LongTextsAreCutWithoutSplittingACharacter) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  d.nickName = std::string(48, 'N') + "\xC3\xA9";        // 50 bytes, "é" at the cut
  d.description = std::string(198, 'd') + "\r\nmore";   // the cut falls inside CR LF
  // At 1200 characters this is over the call-out limit; being plain ASCII, it is cut exactly at
  // that limit.
  d.callOutText[5] = std::string(1200, 'c');
  auto designs = ReadText(Written(d), ctx);
  ASSERT_EQ(designs.size(), 1u);
  // Neither byte of the two-byte character is left: a lone C3 at the end would be invalid UTF-8.
  EXPECT_EQ(designs[0]->nickName, std::string(48, 'N'));
  // The CR at position 199 goes together with its LF, so no half line break is left at the end.
  EXPECT_EQ(designs[0]->description, std::string(198, 'd'));
  EXPECT_EQ(designs[0]->callOutText[5].size(), TGenFilter::kMaxCallOut);
}

// What a reader of a design cannot use is named: a stray opening line
// where a part's header or its values stand opens nothing (the lines after
// it are read); a key given twice in one block uses the later value and
// names the earlier line, the text it held and what is used. Keys that
// blocks inside a block give again (a processor's filters and bands) are
// theirs, and a file the program writes gives no key twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/support/random.h"
#include "file_bytes.h"
#include "project_read_back.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "shell/snapshot_store.h"
#include "snapshot_fixtures.h"
#include "recording_context.h"
#include "test_environment.h"

namespace {

// The text with `put` put in as line `at` (1-based).
std::string WithLine(const std::string& text, int at, const std::string& put) {
  std::size_t pos = 0;
  for (int line = 1; line < at; ++line) pos = text.find('\n', pos) + 1;
  return text.substr(0, pos) + put + "\n" + text.substr(pos);
}

struct Opened {
  std::string shown;  // every warning, one after the other
  std::string saved;
};

std::string Written(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

Opened Open(const std::string& path) {
  ProjectReadBack read = ReadProjectFileBack(path);
  Opened opened;
  for (const std::string& s : read.shown) opened.shown += s + "\n";
  opened.saved = std::move(read.saved);
  return opened;
}

constexpr const char* kGivenAgain = ", given again at line ";

// A unit of a driver of a design, read from its file: what the user is shown.
struct UnitRead {
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  std::unique_ptr<TTSSpeaker> unit;
  std::string shown;

  explicit UnitRead(const std::string& path) {
    TComponentBase* driver = CreateComponent(CT_TSDRIVER, &design);
    design.components.Append(driver);
    design.components.Rebuild();
    unit = std::make_unique<TTSSpeaker>(driver);
    unit->LoadFromFile(path);
    for (const auto& s : ctx.script().shown) shown += s.text + "\n";
  }
};

}  // namespace

TEST(KeyGivenTwice, TheEarlierLineIsNamedAndTheLaterValueUsed) {
  const struct Case {
    const char* what;
    const char* fixture;
    int at;  // the key's second line becomes this line
    const char* put;
    const char* note;   // in the load warning, which names the file
    const char* saved;  // a line the save writes
  } cases[] = {
      {"a part's value", "shell/sets.kav", 39, "   val=3", "val=2.000000000e+00 (line 38, given again at line 39, 3 is used)",
       "   val=3.000000000e+00\n"},
      {"a part's header key", "shell/sets.kav", 37, "  rot=2", "rot=0 (line 36, given again at line 37, 2 is used)",
       "  rot=2\n"},
      {"a part's header point", "shell/sets.kav", 32, "  pt[0]=20 12",
       "pt[0]=14 10 (line 31, given again at line 32, 20 12 is used)", "  pt[0]=20 12\n"},
      // A part's values block given again: its values stand over the
      // earlier block's.
      {"a part's values block", "shell/sets.kav", 40, "  {\n   val=3\n  }",
       "the part's values (line 37, given again at line 40, the later values are used)", "   val=3.000000000e+00\n"},
      {"a key of a record of the settings", "loudspeaker/sealed_woofer17.kav", 56, "   maxGd=20",
       "maxGd=1.000000000e+01 (line 55, given again at line 56, 20 is used)", "   maxGd=2.000000000e+01\n"},
      // A record given again: its values stand over the earlier record's.
      {"a record of the settings", "loudspeaker/sealed_woofer17.kav", 57, "  GroupDelaySettings\n  {\n   maxGd=20\n  }",
       "GroupDelaySettings (line 52, given again at line 57, the later values are used)", "   maxGd=2.000000000e+01\n"},
      {"a DCX2496 filter's key", "dsp/processor_chain.kav", 599, "     freq_=2500",
       "freq_=3.000000000e+03 (line 598, given again at line 599, 2500 is used)", "     freq_=2.500000000e+03\n"},
      {"a box's value", "loudspeaker/sealed_woofer17.kav", 933, "   Qb.val=500",
       "Qb.val=1.000000000e+03 (line 932, given again at line 933, 500 is used)", "   Qb.val=5.000000000e+02\n"},
      {"a generator's flag", "shell/delay_stored_set.kav", 17, "   showz=0",
       "showz=1 (line 16, given again at line 17, 0 is used)", "   showz=0\n"},
      // The bands inside the channel give the same key, each its own.
      {"a DCX2496 channel's key", "dsp/processor_chain.kav", 591, "    gain_=-3",
       "gain_=-2.000000000e+00 (line 590, given again at line 591, -3 is used)", "    gain_=-3.000000000e+00\n"},
      // Its own note names the value refused and what is used.
      {"a later value that cannot be used", "shell/sets.kav", 39, "   val=abc", "val=abc (1.000000000e+00 is used)",
       "   val=1.000000000e+00\n"},
      // The bands after it give the key again, each in a block of its own.
      {"a band's key", "dsp/processor_chain.kav", 611, "     freq_=500",
       "freq_=1.000000000e+03 (line 610, given again at line 611, 500 is used)", "     freq_=5.000000000e+02\n"},
      {"a design's key", "shell/sets.kav", 5, " editMode=0", "editMode=1 (line 4, given again at line 5, 0 is used)",
       " editMode=0\n"},
      // A multi-line text names the text each gave.
      {"a design's text", "shell/sets.kav", 8, " nickName=\nOther name\n <##++--ENDOFSTRING--++##> ",
       "nickName=Stored sets (line 5, given again at line 8, \"Other name\" is used)", " nickName=\nOther name\n"},
      {"a stored set's text", "shell/sets.kav", 28, " storeText=\nLower\n <##++--ENDOFSTRING--++##> ",
       "storeText=Low value (line 25, given again at line 28, \"Lower\" is used)", " storeText=\nLower\n"},
      {"a key of the settings' own", "rc_lowpass.kav", 9, "  mDist=2",
       "mDist=1.000000000e+00 (line 8, given again at line 9, 2 is used)", "  mDist=2.000000000e+00\n"},
      {"a group's key", "shell/parts_in_groups_and_sets.kav", 34, "  showdList=0",
       "showdList=1 (line 33, given again at line 34, 0 is used)", "  showdList=0\n"},
      {"a value set's text", "shell/parts_in_groups_and_sets.kav", 44,
       "    nickName=\nInner name\n    <##++--ENDOFSTRING--++##> ",
       "nickName=Outer (line 41, given again at line 44, \"Inner name\" is used)", "    nickName=\nInner name\n"},
      {"a driver set's text", "emu_twoway.kav", 1235, "   nickName=\nSecond\n   <##++--ENDOFSTRING--++##> ",
       "nickName=Driver set (line 1232, given again at line 1235, \"Second\" is used)", "   nickName=\nSecond\n"},
      {"a driver's key", "emu_twoway.kav", 726, "   hCurveMag=255 0 2",
       "hCurveMag=13689056 0 2 (line 725, given again at line 726, 255 0 2 is used)", "   hCurveMag=255 0 2\n"},
      {"a driver setup's key", "emu_twoway.kav", 736, "    elConn=1",
       "elConn=0 (line 735, given again at line 736, 1 is used)", "    elConn=1\n"},
      {"a driver unit's key", "emu_twoway.kav", 755, "    radius=2e-2",
       "radius=1.000000000e-02 (line 754, given again at line 755, 2e-2 is used)", "    radius=2.000000000e-02\n"},
      {"a driver's filter's key", "emu_twoway.kav", 795, "    scale=2",
       "scale=1.000000000e+00 (line 794, given again at line 795, 2 is used)", "    scale=2.000000000e+00\n"},
      {"a DriveRack channel's key", "dsp/processors_roundtrip.kav", 779, "    gain_=-6",
       "gain_=-4.500000000e+00 (line 778, given again at line 779, -6 is used)", "    gain_=-6.000000000e+00\n"},
      {"a driver kind's key", "loudspeaker/sealed_woofer17.kav", 595, "    showMakeModel=0",
       "showMakeModel=1 (line 594, given again at line 595, 0 is used)", "    showMakeModel=0\n"},
      {"a radiation element's key", "loudspeaker/sealed_woofer17.kav", 844, "    diffractOnly=1",
       "diffractOnly=0 (line 843, given again at line 844, 1 is used)", "    diffractOnly=1\n"},
      {"a baffle's key", "loudspeaker/e2e_baffle.kav", 1836, "   enableDiffract=0",
       "enableDiffract=1 (line 1835, given again at line 1836, 0 is used)", "   enableDiffract=0\n"},
      {"a transformer's key", "shell/transformer.kav", 19, "   N2=3",
       "N2=2.000000000e+00 (line 18, given again at line 19, 3 is used)", "   N2=3.000000000e+00\n"},
      {"a generator's gain", "shell/delay_stored_set.kav", 25, "    val=2",
       "val=1.000000000e+00 (line 24, given again at line 25, 2 is used)", "    val=2.000000000e+00\n"},
      {"a delay's key", "shell/delay_stored_set.kav", 62, "   useGlobalFs=1",
       "useGlobalFs=0 (line 61, given again at line 62, 1 is used)", "   useGlobalFs=1\n"},
      // A long text is named by its start and end.
      {"a note's text", "render_demo.kav", 129, "   text=\nOther words\n   <##++--ENDOFSTRING--++##> ",
       "(line 125, given again at line 129, 56 characters, \"Other words\" is used)", "   text=\nOther words\n"},
  };
  const std::string dir = MakeTestDir("key_given_twice");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Opened opened = Open(Written(dir + "/twice.kav", WithLine(FileBytes(TestDataPath(c.fixture)), c.at, c.put)));
    EXPECT_NE(opened.shown.find(c.note), std::string::npos) << opened.shown;
    EXPECT_NE(opened.shown.find("twice.kav"), std::string::npos) << opened.shown;
    // One note a key given again, none for a value refused.
    const std::size_t again = opened.shown.find(kGivenAgain);
    EXPECT_EQ(again, opened.shown.rfind(kGivenAgain)) << opened.shown;
    EXPECT_EQ(again == std::string::npos, std::string(c.note).find(kGivenAgain) == std::string::npos);
    EXPECT_NE(opened.saved.find(c.saved), std::string::npos);
  }
}

// A part's values block given again after it closed: every kind whose
// values are keys of their own block reads the later block's over the
// earlier's, and names the two blocks through the one rule of a record
// given twice.
TEST(ValuesBlockGivenTwice, EveryKindNamesItAndUsesTheLaterValues) {
  const struct Case {
    const char* what;
    const char* fixture;
    const char* section;  // the part's section begins with this line
    const char* put;      // the later block's lines
    const char* saved;    // a line the save writes; empty: the block holds no key
  } cases[] = {
      {"a resistor", "rc_lowpass.kav", " Component 21", "   val=3", "   val=3.000000000e+00\n"},
      {"a ground", "rc_lowpass.kav", " Component 3", "", ""},
      {"a connector", "rc_lowpass.kav", " Component 4", "", ""},
      {"a summing point", "dsp/gs_demo.kav", " Component 60", "", ""},
      {"a transformer", "shell/transformer.kav", " Component 25", "   N2=3", "   N2=3.000000000e+00\n"},
      {"a delay", "shell/delay_stored_set.kav", " Component 62", "   useGlobalFs=1", "   useGlobalFs=1\n"},
      {"a note", "render_demo.kav", " Component 2", "   text=\nOther words\n   <##++--ENDOFSTRING--++##> ",
       "   text=\nOther words\n"},
      {"a baffle", "loudspeaker/e2e_baffle.kav", " Component 110", "   enableDiffract=0", "   enableDiffract=0\n"},
      // An active part's keys, then its own block's.
      {"a G(s) block", "dsp/gs_demo.kav", " Component 42", "   showz=1\n   {\n    bypass=1\n   }",
       "   showz=1\n"},
      {"a G(s) block's own keys", "dsp/gs_demo.kav", " Component 42", "   {\n    lpHp.N=2\n   }", "    lpHp.N=2\n"},
      {"a NAIM biquad", "dsp/processor_dialogs.kav", " Component 130", "   showi=1\n   {\n    bypass=1\n   }",
       "    bypass=1\n"},
      {"a gain without its own block", "render_demo.kav", " Component 63", "   showz=1", "   showz=1\n"},
      {"a generator", "shell/delay_stored_set.kav", " Component 40", "   showi=1\n   {\n    val=2\n   }",
       "    val=2.000000000e+00\n"},
      {"a driver", "emu_twoway.kav", " Component 26", "   vcHeatEnable=1", "   vcHeatEnable=1\n"},
      // A box-family part reads its common lines, then its kind block's.
      {"a Thiele/Small driver", "loudspeaker/sealed_woofer17.kav", " Component 80",
       "   showParam=1\n   {\n    showz=1\n   }", "    showz=1\n"},
      {"a radiation part", "loudspeaker/sealed_woofer17.kav", " Component 82",
       "   showParam=1\n   {\n    showRef=1\n   }", "    showRef=1\n"},
      {"a box", "loudspeaker/sealed_woofer17.kav", " Component 83", "   V.val=3.000000000e-02\n   {\n   }",
       "   V.val=3.000000000e-02\n"},
      // A processor reads its channel's keys and its bands again.
      {"a DCX2496", "dsp/processor_dialogs.kav", " Component 43",
       "   showi=1\n   {\n    EQ1\n    {\n     freq_=500\n    }\n   }", "     freq_=5.000000000e+02\n"},
      {"an XTA", "dsp/processor_dialogs.kav", " Component 46",
       "   showi=1\n   {\n    EQ1\n    {\n     freq_=500\n    }\n   }", "     freq_=5.000000000e+02\n"},
      {"a DriveRack XO", "dsp/processor_dialogs.kav", " Component 44", "   showz=1\n   {\n    gain_=3\n   }",
       "    gain_=3.000000000e+00\n"},
      {"a DriveRack EQ", "dsp/processor_dialogs.kav", " Component 45", "   showz=1\n   {\n    gain_=3\n   }",
       "    gain_=3.000000000e+00\n"},
  };
  const std::string dir = MakeTestDir("values_given_twice");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = FileBytes(TestDataPath(c.fixture));
    const std::size_t section = text.find(std::string("\n") + c.section + "\n");
    ASSERT_NE(section, std::string::npos);
    const std::size_t first = text.find("\n  {\n", section) + 1;
    const std::size_t closed = text.find("\n  }\n", first) + 5;
    const std::string block = std::string("  {\n") + (*c.put ? c.put + std::string("\n") : "") + "  }\n";
    text.insert(closed, block);
    const auto lineAt = [&](std::size_t pos) { return 1 + std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'); };
    const Opened opened = Open(Written(dir + "/twice.kav", text));
    const std::string note = "the part's values (line " + std::to_string(lineAt(first)) + ", given again at line " +
                             std::to_string(lineAt(closed)) + ", the later values are used)";
    EXPECT_NE(opened.shown.find(note), std::string::npos) << opened.shown;
    EXPECT_EQ(opened.shown.find(kGivenAgain), opened.shown.rfind(kGivenAgain)) << opened.shown;
    if (*c.saved) {
      EXPECT_NE(opened.saved.find(c.saved), std::string::npos) << opened.saved;
    }
    // One values block is written, and it reads back without a word.
    EXPECT_TRUE(Open(Written(dir + "/saved.kav", opened.saved)).shown.empty());
  }
}

TEST(StrayOpeningLine, APartsHeaderAndValuesReadOnAfterIt) {
  const struct Case {
    const char* what;
    const char* fixture;
    int at;  // the stray line becomes this line
    const char* stray;
    const char* after = "";  // lines that follow it (blank: they hold nothing)
  } cases[] = {
      {"among a part's header lines", "shell/sets.kav", 32, "  {"},
      {"before a part's first header line", "shell/sets.kav", 30, "  {"},
      {"before the section's own opening line", "shell/sets.kav", 29, "  {"},
      {"right before the body's opening line", "shell/sets.kav", 37, "  {"},
      {"among a group's header lines", "shell/parts_in_groups_and_sets.kav", 25, "  {"},
      {"among a passive part's values", "shell/sets.kav", 38, "   {"},
      {"among a generator's values", "shell/delay_stored_set.kav", 16, "   {"},
      {"among a box's values", "loudspeaker/sealed_woofer17.kav", 916, "   {"},
      // The line after the blank ones tells: a key of the values.
      {"among a box's values, before blank lines", "loudspeaker/sealed_woofer17.kav", 924, "   {", "\n \t"},
      {"among a passive part's values, before a blank line", "shell/sets.kav", 38, "   {", "\n"},
      {"among a generator's values, before a blank line", "shell/delay_stored_set.kav", 16, "   {", "\n"},
  };
  const std::string dir = MakeTestDir("stray_opening");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = FileBytes(TestDataPath(c.fixture));
    // A part of a kind not known here is named at every read.
    if (const std::size_t at = text.find(" Component 277\n"); at != std::string::npos) {
      const std::string end = "\n  }\n }\n";
      text.erase(at, text.find(end, at) + end.size() - at);
    }
    const Opened plain = Open(Written(dir + "/plain.kav", text));
    ASSERT_TRUE(plain.shown.empty());
    const std::string path = Written(dir + "/stray.kav", WithLine(text, c.at, c.stray + std::string(c.after)));
    const Opened stray = Open(path);
    EXPECT_EQ(stray.shown, RefusedValuesInFileText(path, {"line " + std::to_string(c.at) + " was not read (\"" +
                                                          c.stray + "\"): an opening line that opens no block"}) +
                               "\n");
    EXPECT_TRUE(stray.saved == plain.saved);
  }
}

// Every design, unit and snapshot store the tests, the shipped files and
// the benchmarks hold, and each as the program saves it again: no key is
// named as given twice.
TEST(KeyGivenTwice, NoFileTheTreeHoldsOrTheProgramSavesNamesAKeyGivenTwice) {
  std::vector<std::filesystem::path> paths;
  for (const char* dir : {"", "../../resources", "../../bench/data"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestDataPath(dir)))
      paths.push_back(entry.path());
  const std::string dir = MakeTestDir("key_given_twice_saved");
  int designs = 0, units = 0, stores = 0;
  const auto named = [](const std::string& shown) { return shown.find(kGivenAgain) != std::string::npos; };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.string());
    const std::string saved = dir + "/saved" + path.extension().string();
    if (path.extension() == ".kav" && FileBytes(path.string()).starts_with("GenFilter")) {
      ++designs;
      const Opened opened = Open(path.string());
      EXPECT_FALSE(named(opened.shown)) << opened.shown;
      EXPECT_FALSE(named(Open(Written(saved, opened.saved)).shown));
    } else if (path.extension() == ".unt") {
      ++units;
      for (const std::string& file : {path.string(), saved}) {
        const UnitRead read(file);
        EXPECT_FALSE(named(read.shown)) << read.shown;
        if (file != saved) {
          ASSERT_TRUE(read.unit->SaveToFile(saved));
        }
      }
    }
  }
  // The stores: one of the tests' and one the program wrote with an item.
  std::vector<std::string> storePaths;
  for (const auto& path : paths)
    if (path.extension() == ".snp") storePaths.push_back(path.string());
  storePaths.push_back(Written(dir + "/written.snp", StoreWithOneSnapshot()));
  for (const std::string& path : storePaths) {
    SCOPED_TRACE(path);
    ++stores;
    SnapshotStore store;
    const SnapshotFileRead read = LoadSnapshotFile(store, path);
    ASSERT_EQ(read.result, SnapshotOpen::Read);
    for (const auto& note : read.report.replaced) EXPECT_FALSE(named(note)) << note;
    ASSERT_TRUE(SaveSnapshotFile(store, dir + "/saved.snp").ok);
    SnapshotStore again;
    for (const auto& note : LoadSnapshotFile(again, dir + "/saved.snp").report.replaced) EXPECT_FALSE(named(note)) << note;
  }
  EXPECT_GT(designs, 40);
  EXPECT_GT(units, 5);
  EXPECT_EQ(stores, 2);
}

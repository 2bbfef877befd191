// Every warning of a value a reader could not use says, in one form, what
// the file held and what is used: the file, the key, the text as the file
// held it and the value used in its place. One row per reader, each read
// through the way the program reads it (a project opened in the session,
// the per-user files read at start), from a small hand-made fixture.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/app_paths.h"
#include "core/document/default_settings_file.h"
#include "core/settings/gen_settings.h"
#include "scripted_prompter.h"
#include "shell/snapshot_store.h"
#include "shell_test_support.h"
#include "tools/emulator/emulator_inout.h"
#include "tools/emulator/emulator_settings_file.h"
#include "tools/optimizer/net_opt_presets_file.h"
#include "tools/optimizer/net_opt_settings.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps carriage returns and zero bytes as they are, so a fixture changed in one value
// differs from the original only there. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before a
// reader opens the file. An existing file is replaced, and a zero byte inside the string is
// written like the others.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The text with the `nth` line that starts (after its blanks) with `key`
// given `value` in place of its own.
std::string WithValue(std::string text, const std::string& key, const std::string& value, int nth = 0) {
  std::size_t at = 0;
  // `seen` counts matches from -1, so nth = 0 stops at the first matching line and nth = 1 at the
  // second. The search moves to just past a newline before it compares, so the first line of the
  // text is not a candidate.
  for (int seen = -1; seen < nth;) {
    at = text.find("\n", at);
    if (at == std::string::npos) {
      ADD_FAILURE() << key;
      return text;
    }
    ++at;
    const std::size_t start = text.find_first_not_of(' ', at);
    // The "=" is part of the comparison, so "num" does not match a line that starts with
    // "numSetting=". Only the start of the line counts: "val" does not match "Re.val=" either.
    if (text.compare(start, key.size() + 1, key + "=") == 0) ++seen;
  }
  // `at` still holds the start of the matched line, so the first "=" from there is the one after
  // the key.
  const std::size_t from = text.find('=', at) + 1;
  // Stopping at "\r" as well as "\n" leaves the line ending as it was. No line is added or
  // removed, so line numbers expected in a warning are those of the fixture. On a last line
  // without an ending, `end` is npos and the replacement runs to the end of the text.
  std::size_t end = text.find_first_of("\r\n", from);
  text.replace(from, end - from, value);
  return text;
}

// One case of a table: `read` runs only when the test's loop reaches the row, and `note` is then
// looked for as a part of the texts shown.
struct Row {
  std::string reader;
  // Writes the damaged file(s) into dir, reads them as the program does and
  // returns the path of the file the warning must name.
  std::function<std::string(const std::string& dir)> read;
  // A note may stop early where the rest is not pinned down: "val=-0x1p3 (" leaves the value used
  // open.
  std::string note;  // "key=<as held> (<used> is used)"
};

// The helpers do no work when the table is built. They return functions that write into the
// directory given later, go through the fixture's session or prompter, and return the path the
// warning must name.
class WarningTexts : public SessionTest {
 protected:
  // A design file opened in the session, with one value changed; the unit
  // files it names (`units`, beside the fixture) are copied with it.
  std::function<std::string(const std::string&)> Opened(const std::string& fixture, const std::string& key,
                                                        const std::string& value, int nth = 0,
                                                        std::vector<std::string> units = {}) {
    // The arguments are captured by copy, since the function runs after the helper has returned.
    // Only `this` is shared, so the rows use the same session.
    return [=, this](const std::string& dir) {
      const std::string path = dir + "/" + fs::path(fixture).filename().string();
      for (const std::string& unit : units)
        WriteBytes(dir + "/" + unit, ReadBytes((fs::path(fixture).parent_path() / unit).string()));
      WriteBytes(path, WithValue(ReadBytes(fixture), key, value, nth));
      // The open must succeed in spite of the changed value: a refused value is a warning and not
      // a failed read.
      EXPECT_TRUE(session.Open(path));
      return path;
    };
  }
  // The closed box of a woofer with one value of the design changed.
  std::function<std::string(const std::string&)> SealedOpened(const std::string& key, const std::string& value) {
    return Opened(TestDataPath("loudspeaker/sealed_woofer17.kav"), key, value, 0, {"woofer17.unt"});
  }
  // The closed box of a woofer whose unit file has one value changed.
  std::function<std::string(const std::string&)> UnitOpened(const std::string& key, const std::string& value) {
    return [=, this](const std::string& dir) {
      const std::string unit = dir + "/woofer17.unt";
      WriteBytes(unit, WithValue(ReadBytes(TestDataPath("loudspeaker/woofer17.unt")), key, value));
      WriteBytes(dir + "/sealed.kav", ReadBytes(TestDataPath("loudspeaker/sealed_woofer17.kav")));
      EXPECT_TRUE(session.Open(dir + "/sealed.kav"));
      // The design is intact here and is only the way to the unit file, so the path to be named is
      // the unit's and not that of the design opened.
      return unit;
    };
  }
  // A per-user file read at start, its box shown through the prompter.
  std::function<std::string(const std::string&)> UserFile(
      const char* name, const std::string& text,
      const std::function<void(const std::string&, AppPaths&, Prompter&)>& load) {
    return [=, this](const std::string& dir) {
      const std::string path = dir + "/" + name;
      WriteBytes(path, text);
      // One directory serves for all three paths, so a loader that finds its file through AppPaths
      // meets the one just written.
      AppPaths paths(dir, dir, dir);
      // The loader gets the script of the test context as its prompter. What it shows lands in the
      // same list that the session's warnings do, and the loop can check both alike.
      load(path, paths, ctx.script());
      return path;
    };
  }
};

// The text comes from saving default settings, so the fixture holds the keys that Save writes and
// needs no file of its own. The test then damages one value of it.
std::string DefaultSettingsText() {
  TGenSettings settings;
  std::ostringstream out;
  settings.Save(out);
  return out.str();
}

TEST_F(WarningTexts, EveryWarningNamesTheFileTheKeyTheTextHeldAndTheValueUsed) {
  const std::string rc = ShellData("series_rc.kav");
  // The values reach different refusals. 1e-320 is a number, but below the smallest normal double
  // (about 2.2e-308). The damaged byte needs the explicit length 4, or the string would end at its
  // zero byte. "config" is refused once as 7 and once as 2, which is tied to the number of units.
  // For "99999 5" the note expects "640 5", so the second number is kept.
  const Row rows[] = {
      {"part number", Opened(rc, "num", "abc"), "num=abc (1 is used)"},
      {"part rotation", Opened(rc, "rot", "7"), "rot=7 (0 is used)"},
      {"part point", Opened(rc, "pt[0]", "99999 5", 1), "pt[0]=99999 5 (640 5 is used)"},
      {"part value", Opened(rc, "val", "-0x1p3", 1), "val=-0x1p3 ("},
      {"group index", Opened(ShellData("parts_in_groups_and_sets.kav"), "index", "7"), "index=7 (0 is used)"},
      {"unit file", UnitOpened("Re.val", "-0"), "Re.val=-0 (8.000000000e+00 is used)"},
      {"unit file, tiny", UnitOpened("Re.val", "1e-320"), "Re.val=1e-320 (8.000000000e+00 is used)"},
      {"unit file, damaged byte", UnitOpened("Qms.val", std::string("3\0.1", 4)),
       "Qms.val=3\\0.1 (line 86, a damaged byte, 2.000000000e+00 is used)"},
      {"filter block", Opened(TestDataPath("dsp/gs_demo.kav"), "Q[1].val", "1e-320"),
       "Q[1].val=1e-320 (7.070000000e-01 is used)"},
      {"horn", Opened(TestDataPath("../xcheck/horn_exp.kav"), "length.val", "1e6"),
       "length.val=1e6 (2.000000000e+00 is used)"},
      {"optimizer presets",
       UserFile(AppPaths::kOptimizerPresets, "NetOptSettings\n{\n hp.fc=1e-320\n}\n",
                [](const std::string& path, AppPaths&, Prompter& prompter) {
                  // The list read is thrown away: only what reaches the prompter matters to the
                  // row.
                  NetOptPresetList list;
                  LoadNetOptPresets(path, list, prompter);
                }),
       "hp.fc=1e-320 (5.500000000e+01 is used)"},
      {"snapshots",
       UserFile(AppPaths::kSnapshots, "SnapShot\n{\n fLow=1e-320\n}\n",
                [](const std::string& path, AppPaths&, Prompter& prompter) {
                  SnapshotStore store;
                  const std::string warning = LoadSnapshotStoreFile(store, path);
                  // This loader returns its warning as text and takes no prompter, so the row
                  // shows it itself. Without this step the loop would find nothing shown.
                  if (!warning.empty()) prompter.warning(warning, "Snapshots");
                }),
       "fLow=1e-320 (5.000000000e+00 is used)"},
      {"emulator settings",
       UserFile(AppPaths::kEmulatorSettings, "EmulatorIOSettings\n{\n gain=1e-320\n}\n",
                [](const std::string& path, AppPaths&, Prompter& prompter) {
                  TEmulatorInOut io;
                  LoadEmulatorSettings(path, io, prompter);
                }),
       "gain=1e-320 (1.000000000e-10 is used)"},
      {"T/S driver wiring", SealedOpened("config", "7"), "config=7 (0 is used)"},
      {"T/S driver \"2-2\" wiring", SealedOpened("config", "2"), "config=2 (\"2-2\" with 1 unit, 0 is used)"},
      {"T/S driver units", SealedOpened("nUnits", "9"), "nUnits=9 (4 is used)"},
      {"T/S driver unit shown", SealedOpened("dIndex", "5"), "dIndex=5 (0 is used)"},
      {"T/S driver inductance", SealedOpened("indSim", "-1"), "indSim=-1 (2 is used)"},
      {"driver filter kind", SealedOpened("filterType", "4"), "filterType=4 (1 is used)"},
      {"driver filter channel", SealedOpened("mapL", "11"), "mapL=11 (0 is used)"},
      {"radiation difference", SealedOpened("df->dType", "3"), "df->dType=3 (0 is used)"},
      {"port units", Opened(TestDataPath("loudspeaker/wizard_vented.kav"), "nUnits", "0", 1, {"w40.unt"}),
       "nUnits=0 (1 is used)"},
      {"unit Bl table count", UnitOpened("n_Bl_user", "-2"), "n_Bl_user=-2 (0 is used)"},
      {"unit Bl table point", UnitOpened("x_Bl_user[0]", "abc 4.8"), "x_Bl_user[0]=abc 4.8 (no point is used)"},
      {"measured driver off-axis model", Opened(TestDataPath("emu_twoway.kav"), "offAxisModel", "5"),
       "offAxisModel=5 (0 is used)"},
      {"measured driver units", Opened(TestDataPath("emu_twoway.kav"), "nDriverUnits", "3"),
       "nDriverUnits=3 (2 is used)"},
      {"measured driver wiring", Opened(TestDataPath("emu_twoway.kav"), "elConn", "2"), "elConn=2 (0 is used)"},
      {"range set", Opened(rc, "fLowW", "0"), "RangeSettings0 fLowW=0 (1.000000000e+00 is used)"},
      {"range set number", Opened(rc, "numSetting", "9"), "numSetting=9 (0 is used)"},
      {"default settings",
       UserFile(AppPaths::kDefaultSettings, WithValue(DefaultSettingsText(), "mDist", "abc"),
                [](const std::string&, AppPaths& paths, Prompter& prompter) {
                  TGenSettings settings;
                  // The path is not passed in: the loader looks the file up through `paths`.
                  LoadDefaultSettings(settings, paths, &prompter);
                }),
       "mDist=abc (1.000000000e+00 is used)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reader);
    // The context is shared by the rows, so a warning left from the row before could otherwise
    // satisfy this one.
    ctx.script().shown.clear();
    const std::string path = row.read(MakeTestDir("warning_texts"));
    // An assertion ends the whole test, so the rows after the first one that shows nothing are not
    // run.
    ASSERT_FALSE(ctx.script().shown.empty());
    // All texts are joined only for the failure message, to let a mismatch show what was said
    // instead.
    std::string all;
    for (const auto& shown : ctx.script().shown) all += shown.text + "\n";
    // Other boxes may be shown as well. It is enough that one holds the note, and the checks below
    // are made on that same one.
    const auto named = std::find_if(ctx.script().shown.begin(), ctx.script().shown.end(),
                                     [&](const auto& shown) { return shown.text.find(row.note) != std::string::npos; });
    // This must stop the test, because `named` is dereferenced next.
    ASSERT_NE(named, ctx.script().shown.end()) << all;
    EXPECT_NE(named->text.find("\"" + path + "\""), std::string::npos) << named->text;
    // For a row whose note stops at the opening bracket, this is the check that a value used is
    // given at all.
    EXPECT_NE(named->text.find(" is used)"), std::string::npos) << named->text;
    // One refused value must not be reported as if the whole file had been replaced by defaults.
    EXPECT_EQ(named->text.find("The defaults are used instead"), std::string::npos) << named->text;
  }
}

// The first `lines` lines of a fixture.
std::string FirstLines(const std::string& text, int lines) {
  std::size_t at = 0;
  // The + 1 steps past the newline, so the last line kept has its ending. For "a\nb\nc\n" and 2
  // lines, `at` goes from 0 to 2 to 4, and "a\nb\n" is returned.
  for (int k = 0; k < lines && at != std::string::npos; ++k) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}

// A file cut short says where it ends, the sections it ended inside and
// what keeps its defaults.
TEST_F(WarningTexts, ACutFileSaysWhereItEndsAndWhatKeepsItsDefaults) {
  const std::string group = ReadBytes(ShellData("group_list_without_end.kav"));
  // The line numbers in the notes follow from the cut: 30 lines are kept of the design, and the
  // two short per-user texts have three lines each. The unit's note stops before its number, so
  // the fixture may be cut elsewhere without a change here.
  const Row rows[] = {
      {"design cut in a group's value set",
       [this, group](const std::string& dir) {
         const std::string path = dir + "/cut.kav";
         WriteBytes(path, FirstLines(group, 30));
         // A design that ends early still opens, with what was read up to the cut.
         EXPECT_TRUE(session.Open(path));
         return path;
       },
       "the file ends early, without the design's closing brace: it ends at line 30, inside the section of "
       "R1 (line 26), in value set 1 \"First\", in the section of Component 1 (number 1) (line 5); the values "
       "after it keep their defaults, and the design has only its default driver set"},
      {"unit",
       [this](const std::string& dir) {
         // The cut fixture is stored under the name of the whole unit file, since that is the name
         // the design looks for beside itself.
         WriteBytes(dir + "/woofer17.unt", ReadBytes(TestDataPath("loudspeaker/woofer17_cut.unt")));
         WriteBytes(dir + "/sealed.kav", ReadBytes(TestDataPath("loudspeaker/sealed_woofer17.kav")));
         EXPECT_TRUE(session.Open(dir + "/sealed.kav"));
         return dir + "/woofer17.unt";
       },
       "the file ends early, without the unit's closing brace: it ends at line "},
      {"emulator settings",
       UserFile(AppPaths::kEmulatorSettings, "EmulatorIOSettings\n{\n gain=2\n",
                [](const std::string& path, AppPaths&, Prompter& prompter) {
                  TEmulatorInOut io;
                  LoadEmulatorSettings(path, io, prompter);
                }),
       "the file ends early, without the settings' closing brace: it ends at line 3; the values after it keep "
       "their defaults"},
      {"optimizer presets",
       UserFile(AppPaths::kOptimizerPresets, "NetOptSettings\n{\n hp.fc=60\n",
                [](const std::string& path, AppPaths&, Prompter& prompter) {
                  NetOptPresetList list;
                  LoadNetOptPresets(path, list, prompter);
                }),
       "the file ends early, without the preset's closing brace: it ends at line 3; the values after it keep "
       "their defaults"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reader);
    // Cleared for each row, so that a text from an earlier cut file is not matched.
    ctx.script().shown.clear();
    const std::string path = row.read(MakeTestDir("warning_texts_cut"));
    std::string all;
    for (const auto& shown : ctx.script().shown) all += shown.text + "\n";
    const auto named = std::find_if(ctx.script().shown.begin(), ctx.script().shown.end(),
                                     [&](const auto& shown) { return shown.text.find(row.note) != std::string::npos; });
    ASSERT_NE(named, ctx.script().shown.end()) << all;
    // The note alone does not say which file was cut, so the quoted path is checked in the same
    // box.
    EXPECT_NE(named->text.find("\"" + path + "\""), std::string::npos) << named->text;
  }
}

// A part without a name (a connector) is named by its kind and number, and
// the line its section begins at; never "The component  holds".
TEST_F(WarningTexts, APartWithoutANameIsNamedByItsKindNumberAndLine) {
  const std::string path = MakeTestDir("warning_texts_connector") + "/horn.kav";
  WriteBytes(path, WithValue(ReadBytes(TestDataPath("../xcheck/horn_exp.kav")), "num", "abc"));
  ctx.script().shown.clear();
  ASSERT_TRUE(session.Open(path));
  // Checked first, because the next line reads element 0.
  ASSERT_FALSE(ctx.script().shown.empty());
  // The whole text is compared and not a part of it, so a gap where the name would stand, or a
  // second refused value in the same box, fails the test.
  EXPECT_EQ(ctx.script().shown[0].text, "The component Component 4 (number 1) (line 547 of \"" + path +
                                            "\") holds invalid values: num=abc (1 is used).");
}

}  // namespace

// A stray closing line ends the block it stands in early. What the block's
// reader then passes over is named in the load warning of the file (line
// numbers, the text the first line holds), the way a file cut short is
// named, and what follows is read: no design, part or value goes in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_types.h"
#include "core/document/app_paths.h"
#include "core/document/default_settings_file.h"
#include "core/document/loaded_values.h"
#include "core/document/gen_filter.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "file_bytes.h"
#include "project_read_back.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "recording_context.h"
#include "scripted_prompter.h"
#include "shell/settings_actions.h"
#include "shell/snapshot_store.h"
#include "test_environment.h"

namespace {

// The text with `stray` put in as line `at` (1-based).
std::string WithLine(const std::string& text, int at, const std::string& stray) {
  std::size_t pos = 0;
  for (int line = 1; line < at; ++line) pos = text.find('\n', pos) + 1;
  return text.substr(0, pos) + stray + "\n" + text.substr(pos);
}

// The text with `stray` put in after the first line holding `after`.
std::string WithLineAfter(const std::string& text, const std::string& after, const std::string& stray) {
  const std::size_t at = text.find(after);
  EXPECT_NE(at, std::string::npos) << after;
  const std::size_t next = text.find('\n', at) + 1;
  return text.substr(0, next) + stray + "\n" + text.substr(next);
}

std::string WrittenFile(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = MakeTestDir(dir) + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// `text` read as the default settings file of a fresh directory `dir`:
// the file's path and the warnings shown.
struct DefaultsRead {
  std::string dir;
  std::string path;
  std::vector<std::string> shown;
};
DefaultsRead ReadAsDefaultSettings(const std::string& dirName, const std::string& text, TGenSettings& settings) {
  DefaultsRead read;
  read.dir = MakeTestDir(dirName);
  const AppPaths paths(read.dir, read.dir, read.dir);
  read.path = paths.seededUserFile(AppPaths::kDefaultSettings);
  std::filesystem::remove(read.path + ".bad");
  std::ofstream(read.path, std::ios::binary) << text;
  ScriptedPrompter prompter;
  EXPECT_TRUE(LoadDefaultSettings(settings, paths, &prompter));
  for (const auto& shown : prompter.shown) read.shown.push_back(shown.text);
  return read;
}

// `text` imported through Settings > Import with every choice made.
ImportOutcome ImportedWhole(const std::string& text, TGenSettings& settings) {
  ImportChoices choices;
  choices.fill(true);
  std::istringstream in(text);
  return ImportSettings(in, choices, settings);
}

int Parts(const TGenFilter& d) { return d.components.count(CL_ALL); }

int StoredSets(const TGenFilter& d) {
  int n = 0;
  for (int k = 1; k < TGenFilter::kSetSlots; ++k) n += d.StoredSet(k) ? 1 : 0;
  return n;
}

}  // namespace

// Before parts, between designs, inside a stored set, inside a group and in
// a part's section: the warning names the lines not read; every design and
// part the file holds outside them is read. One that closes nothing (its
// block reads on) is named on its own.
TEST(StrayClosingLine, AProjectNamesTheLinesItDidNotRead) {
  const struct Case {
    const char* what;
    const char* fixture;
    int at;  // the stray line becomes this line
    const char* stray;
    std::vector<std::string> notes;  // the warning's notes; none: no warning
    std::vector<int> parts;          // each design's parts read
    std::vector<int> sets;           // each design's stored sets read
  } cases[] = {
      {"before the parts of the first of three designs", "shell/session3.kav", 11, "}",
       {"lines 12 to 25 were not read (from \" Component 21\"): a closing line before them ended their block "
        "early"},
       {0, 0, 0}, {0, 0, 0}},
      {"between designs", "shell/session3.kav", 25, "}",
       {"line 25 was not read (\"}\"): a closing line before it ended its block early"}, {1, 0, 0}, {0, 0, 0}},
      {"before the parts of a design alone", "shell/sets.kav", 8, "}",
       {"lines 9 to 66 were not read (from \" Component 21\"): a closing line before them ended their block "
        "early"},
       {0}, {0}},
      {"inside a stored set", "shell/sets.kav", 28, "}",
       {"lines 29 to 41 were not read (from \" Component 21\"): a closing line before them ended their block "
        "early",
        "lines 44 to 66 were not read (from \"GenFilter Set\"): a closing line before them ended their block "
        "early"},
       {1}, {1}},
      {"in a part's value block", "shell/sets.kav", 18, " }",
       {"lines 19 to 20 were not read (from \"   val=8.000000000e+00\"): a closing line before them ended "
        "their block early"},
       {1}, {2}},
      {"in a stored set before its part", "shell/sets.kav", 28, " }",
       {"line 28 was not read (\" }\"): a closing line that closes no block"}, {1}, {2}},
      {"in a part's header", "shell/sets.kav", 37, " }",
       {"line 37 was not read (\" }\"): a closing line that closes no block"}, {1}, {2}},
      // The header reads on after it: the part keeps its place and number.
      {"an opening line in a part's header", "shell/sets.kav", 32, "  {",
       {"line 32 was not read (\"  {\"): an opening line that opens no block"}, {1}, {2}},
      {"after a part's closing line", "shell/sets.kav", 42, " }",
       {"line 42 was not read (\" }\"): a closing line that closes no block"}, {1}, {2}},
      // A line outside every block, with no closing line before it, stands
      // outside: it ended nothing.
      {"a line between designs", "shell/session3.kav", 25, "junk",
       {"line 25 was not read (\"junk\"): not inside any design"}, {1, 0, 0}, {0, 0, 0}},
      {"a line between a design's parts", "shell/sets.kav", 42, "   junk",
       {"line 42 was not read (\"   junk\"): not inside any section"}, {1}, {2}},
      {"a line between a group's parts", "shell/parts_in_groups_and_sets.kav", 57, "   junk",
       {"line 57 was not read (\"   junk\"): not inside any part"}, {6}, {1}},
      {"inside a group", "shell/parts_in_groups_and_sets.kav", 54, " }",
       {"lines 55 to 57 were not read (from \"   val=8.000000000e+00\"): a closing line before them ended "
        "their block early"},
       {6}, {1}},
      {"inside a record of the settings", "loudspeaker/sealed_woofer17.kav", 60, "  }",
       {"lines 61 to 65 were not read (from \"   phiY=0.000000000e+00\"): a closing line before them ended "
        "their block early"},
       {17}, {0}},
      {"between records of the settings", "loudspeaker/sealed_woofer17.kav", 65, "  }",
       {"line 65 was not read (\"  }\"): a closing line that closes no block"}, {17}, {0}},
      // A line of the filter after it: it closes nothing, and the filter
      // reads on.
      {"inside a DCX2496's filter", "dsp/processor_chain.kav", 599, "    }",
       {"LPFilter line 599 was not read (\"    }\"): a closing line that closes no block"}, {22}, {0}},
      {"after the driver sets' closing line", "loudspeaker/sealed_woofer17.kav", 999, " }",
       {"line 999 was not read (\" }\"): a closing line that closes no block"}, {17}, {0}},
      {"after a stored set's closing line", "shell/sets.kav", 43, " }",
       {"line 43 was not read (\" }\"): a closing line that closes no block"}, {1}, {2}},
      // The setup's own closing line then closes nothing.
      {"inside a measured driver's setup", "emu_twoway.kav", 733, "   }",
       {"lines 734 to 788 were not read (from \"    invert=0\"): a closing line before them ended their block "
        "early",
        "line 789 was not read (\"   }\"): a closing line that closes no block"},
       {22}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = WithLine(FileBytes(TestDataPath(c.fixture)), c.at, c.stray);
    const std::string path = WrittenFile("stray_project", "stray.kav", text);
    RecordingContext ctx;
    ProjectReadResult read = ReadProjectFile(path, ctx);
    std::vector<std::string> shown;
    for (const auto& s : ctx.script().shown)
      if (s.caption == "Open project") shown.push_back(s.text);
    if (c.notes.empty()) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], RefusedValuesInFileText(path, c.notes));
    }
    ASSERT_EQ(read.designs.size(), c.parts.size());
    for (std::size_t k = 0; k < c.parts.size(); ++k) {
      EXPECT_EQ(Parts(*read.designs[k]), c.parts[k]) << "design " << k + 1;
      EXPECT_EQ(StoredSets(*read.designs[k]), c.sets[k]) << "design " << k + 1;
    }
    // Saved and read again, the file is what was read, without a word.
    const std::string saved = SavedWithSets(read.designs);
    const std::string again = WrittenFile("stray_project", "again.kav", saved);
    RecordingContext second;
    ProjectReadResult reread = ReadProjectFile(again, second);
    EXPECT_TRUE(second.script().shown.empty());
    EXPECT_TRUE(SavedWithSets(reread.designs) == saved);
  }
}

// A stray closing line in a unit file before its Re: the rest is named, not
// taken silently for the defaults of a unit that shows its maker as loaded.
// Lines after the unit's own closing line stand after its end.
TEST(StrayClosingLine, AUnitFileNamesTheLinesItDidNotRead) {
  const std::string text = FileBytes(TestDataPath("loudspeaker/woofer17.unt"));
  const long long lines = std::count(text.begin(), text.end(), '\n');
  const struct Case {
    std::string what;
    std::string held;
    std::string note;
    double re;  // the Re read
  } cases[] = {
      {"before Re.val", WithLine(text, 38, " }"),
       "lines 39 to 231 were not read (from \"  Re.val=6.200000000e+00\")", 8.0},  // the default, said so
      {"after the unit's end", text + "junk\nmore junk\n",
       "lines " + std::to_string(lines + 1) + " to " + std::to_string(lines + 2) +
           " were not read (from \"junk\"): after the unit's end",
       6.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingContext ctx;
    TGenFilter design{ctx, false};
    auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(driver);
    design.components.Rebuild();
    const std::string path = WrittenFile("stray_unit", "woofer17.unt", c.held);
    TTSSpeaker unit(driver);
    EXPECT_TRUE(unit.LoadFromFile(path).unitRead);
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    const std::string& shown = ctx.script().shown[0].text;
    EXPECT_NE(shown.find("\"" + path + "\""), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.note), std::string::npos) << shown;
    EXPECT_EQ(unit.V(TTSSpeaker::kRe), c.re);
  }
}

// The snapshot store: a stray closing line after a group's item count. The
// item is named, so the store is kept as "<name>.bad" before it is written
// without it.
TEST(StrayClosingLine, TheSnapshotStoreNamesTheItemItDidNotRead) {
  SnapshotStore written;
  std::vector<double> f, v;
  for (int i = 0; i < 200; ++i) {
    f.push_back(20.0 * std::pow(1000.0, i / 199.0));
    v.push_back(80.0);
  }
  written.AddItem(v.data(), f.data(), 200, 1, 0)->nickName = "Woofer";
  written.AddItem(v.data(), f.data(), 200, 1, 1)->nickName = "Tweeter";
  std::ostringstream out;
  written.Save(out);
  const std::string held = WithLineAfter(out.str(), "  N=1", " }");
  const std::string path = WrittenFile("stray_snapshot", "Quenor_snapshot.kav", held);
  std::filesystem::remove(path + ".bad");
  SnapshotStore store;
  const std::string warning = LoadSnapshotStoreFile(store, path);
  EXPECT_NE(warning.find(path), std::string::npos) << warning;
  EXPECT_NE(warning.find("lines 1018 to 2038 were not read (from \"  SnapShotItem\")"),
            std::string::npos)
      << warning;
  EXPECT_EQ(store.groups[0].count(), 0);
  EXPECT_EQ(store.groups[1].count(), 1);
  // Left as it was at exit; kept aside when what it holds changes.
  ASSERT_TRUE(SaveSnapshotFile(store, path).ok);
  EXPECT_TRUE(FileBytes(path) == held);
  store.groups[1].RemoveItem(0);
  ASSERT_TRUE(SaveSnapshotFile(store, path).ok);
  EXPECT_TRUE(FileBytes(path + ".bad") == held);
}

// The default settings and the settings import: a stray closing line after
// infDist. What followed (the range sets, the graphs' records) is named, not
// left at its defaults with a load that reports success.
TEST(StrayClosingLine, TheSettingsReadersNameTheLinesTheyDidNotRead) {
  const std::string fixture = FileBytes(TestDataPath("shell/settings_stray_close.kav"));
  // The default settings file holds the block alone: its real closing
  // line is not read either; the import stops at it.
  const auto note = [](int last) {
    return "lines 6 to " + std::to_string(last) +
           " were not read (from \"  excessPhase=1\"): a closing line before them ended their block early";
  };
  {
    TGenSettings settings;
    const DefaultsRead read = ReadAsDefaultSettings("stray_default_settings", fixture, settings);
    ASSERT_EQ(read.shown.size(), 1u);
    EXPECT_NE(read.shown[0].find(RefusedValuesInFileText(read.path, {note(415)})), std::string::npos)
        << read.shown[0];
    // Saved as default, the file read only in part is kept aside first.
    ASSERT_TRUE(SaveDefaultSettings(settings, AppPaths(read.dir, read.dir, read.dir)).ok);
    EXPECT_TRUE(FileBytes(read.path + ".bad") == fixture);
  }
  TGenSettings settings;
  const ImportOutcome outcome = ImportedWhole(fixture, settings);
  EXPECT_TRUE(outcome.found);
  EXPECT_EQ(outcome.refused, std::vector<std::string>{note(414)});
}

// A stray closing line inside a graph's record closes nothing: the record
// reads on after it, and the line is named rather than passed over.
TEST(StrayClosingLine, TheSettingsReadersNameAStrayLineInAGraphsRecord) {
  std::string whole = FileBytes(TestDataPath("shell/settings_stray_close.kav"));
  whole.erase(whole.find(" }\n"), 3);  // the fixture's own stray line
  const std::string text = WithLineAfter(whole, "   range=", " }");
  const long long at = 1 + std::count(text.begin(), text.begin() + static_cast<long>(text.find("\n }\n")) + 1, '\n');
  const std::string note = "line " + std::to_string(at) + " was not read (\" }\"): a closing line that closes no block";
  {
    TGenSettings settings;
    const DefaultsRead read = ReadAsDefaultSettings("stray_graph_record", text, settings);
    ASSERT_EQ(read.shown.size(), 1u);
    EXPECT_NE(read.shown[0].find(RefusedValuesInFileText(read.path, {note})), std::string::npos) << read.shown[0];
    EXPECT_EQ(settings.splSettings.headRoom, 4.0);  // read after it
  }
  {
    TGenSettings settings;
    const ImportOutcome outcome = ImportedWhole(text, settings);
    EXPECT_TRUE(outcome.found);
    EXPECT_EQ(outcome.refused, std::vector<std::string>{note});
    EXPECT_EQ(settings.splSettings.headRoom, 4.0);
  }
  {
    ImportChoices none{};
    none[kImportSpl] = true;
    TGenSettings settings;
    std::istringstream in(whole);
    EXPECT_TRUE(ImportSettings(in, none, settings).refused.empty());
  }
}


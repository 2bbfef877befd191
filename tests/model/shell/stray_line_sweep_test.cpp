// Every line of a file the program reads in blocks, with a stray closing
// line put before it at the indents that stand around it: the read names
// something (a warning, a refusal) or reads what the file without the stray
// line reads, to the byte of a save. A part, set, value or key the stray line
// takes away in silence shows as a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/document/app_paths.h"
#include "core/document/braced_block.h"
#include "core/document/default_settings_file.h"
#include "core/document/gen_filter.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "core/support/random.h"
#include "file_bytes.h"
#include "project_read_back.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_speaker.h"
#include "recording_context.h"
#include "scripted_prompter.h"
#include "shell/settings_actions.h"
#include "shell/snapshot_store.h"
#include "sweep_sampling.h"
#include "tools/emulator/emulator_inout.h"
#include "tools/emulator/emulator_settings_file.h"
#include "tools/optimizer/net_opt_presets_file.h"
#include "tools/optimizer/net_opt_settings.h"

namespace {

// Warnings and refusals, and what a save of what was read writes.
using Reading = ProjectReadBack;
using Reader = std::function<Reading(const std::string& text)>;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

int IndentOf(const std::string& line) {
  const std::size_t at = line.find_first_not_of(" \t");
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// The text with `stray` put in as line `at` (1-based).
std::string WithLine(const std::string& text, std::size_t at, const std::string& stray) {
  std::size_t pos = 0;
  for (std::size_t line = 1; line < at; ++line) pos = text.find('\n', pos) + 1;
  return text.substr(0, pos) + stray + "\n" + text.substr(pos);
}

// "}" and " }" at the indents of the lines around the spot, one less and
// one more.
std::vector<std::string> StrayLinesBefore(const std::vector<std::string>& lines, std::size_t at,
                                          const std::string& brace) {
  std::set<int> indents{0};
  for (std::size_t k : {at - 1, at}) {
    if (k >= lines.size()) continue;
    const int indent = IndentOf(lines[k]);
    if (indent < 0) continue;
    for (int d : {-1, 0, 1})
      if (indent + d >= 0) indents.insert(indent + d);
  }
  std::vector<std::string> strays;
  for (int indent : indents) strays.push_back(std::string(static_cast<std::size_t>(indent), ' ') + brace);
  return strays;
}

// A section's header line once more before it (a header: the line before
// an opening line).
std::vector<std::string> DuplicatedHeader(const std::vector<std::string>& lines, std::size_t at) {
  if (at + 1 >= lines.size() || IndentOf(lines[at + 1]) < 0) return {};
  const std::string& next = lines[at + 1];
  if (next.substr(static_cast<std::size_t>(IndentOf(next))) != "{") return {};
  return {lines[at]};
}

struct Finding {
  std::size_t line;  // the stray line's number
  std::string stray;
  std::string difference;  // where the saves part
};

// The first line where two texts part, with a few lines of each.
std::string FirstDifference(const std::string& a, const std::string& b) {
  const std::vector<std::string> x = Lines(a), y = Lines(b);
  std::size_t k = 0;
  while (k < x.size() && k < y.size() && x[k] == y[k]) ++k;
  std::string text = "saved line " + std::to_string(k + 1) + " of " + std::to_string(x.size()) + "/" +
                     std::to_string(y.size()) + ":";
  for (std::size_t j = k; j < k + 3; ++j) {
    text += "\n      was \"" + (j < x.size() ? x[j] : std::string("<end>")) + "\"";
    text += " now \"" + (j < y.size() ? y[j] : std::string("<end>")) + "\"";
  }
  return text;
}

// Every spot outside a multi-line text or data block, from line `first` to
// line `last` (1-based; 0: to the end).
// QUENOR_STRAY_SWEEP_BRACE="{", or `opening`, puts a stray opening line
// instead. QUENOR_STRAY_SWEEP_HEADER=1, or `headers`, puts a section's
// header line twice instead. QUENOR_SWEEP_SILENT=1 lists the spots where
// the read said nothing and kept everything (a stray line that changes
// nothing, which may pass).
std::vector<Finding> Sweep(const std::string& text, const Reader& read, std::size_t first = 1,
                           std::size_t last = 0, bool headers = false, bool opening = false) {
  const char* chosen = std::getenv("QUENOR_STRAY_SWEEP_BRACE");
  const std::string brace = opening ? "{" : chosen ? chosen : "}";
  const bool header = headers || std::getenv("QUENOR_STRAY_SWEEP_HEADER") != nullptr;
  const Reading base = read(text);
  EXPECT_TRUE(base.shown.empty()) << (base.shown.empty() ? "" : base.shown.front());
  const std::vector<std::string> lines = Lines(text);
  std::vector<Finding> findings;
  bool inText = false;
  for (std::size_t at = 0; at <= lines.size(); ++at) {
    // Under the sanitizers, every kSweepStride-th spot (sweep_sampling.h).
    if (!inText && at + 1 >= first && (last == 0 || at + 1 <= last) && SweepStepRuns(at, at == lines.size())) {
      for (const std::string& stray : header ? DuplicatedHeader(lines, at) : StrayLinesBefore(lines, at, brace)) {
        const Reading r = read(WithLine(text, at + 1, stray));
        if (r.shown.size() == base.shown.size() && r.saved == base.saved && std::getenv("QUENOR_SWEEP_SILENT"))
          std::printf("silent: line %zu \"%s\" before \"%s\"\n", at + 1, stray.c_str(),
                      at < lines.size() ? lines[at].c_str() : "<end>");
        if (r.shown.size() > base.shown.size() || r.saved == base.saved) continue;
        findings.push_back({at + 1, stray, FirstDifference(base.saved, r.saved)});
      }
    }
    if (at == lines.size()) break;
    inText = inText ? !EndsMultiLineValue(lines[at]) : StartsMultiLineValue(lines[at]);
  }
  return findings;
}

std::string Described(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings)
    text += "  line " + std::to_string(f.line) + ": \"" + f.stray + "\"  " + f.difference + "\n";
  return text;
}

// --- the readers -----------------------------------------------------------

Reader ProjectReader(RecordingContext& ctx, const std::string& dir) {
  return [&ctx, dir](const std::string& text) {
    Reading r = ReadProjectTextBack(ctx, text, dir + "/sweep.kav");
    // A text that gives no design opens nothing, and says so.
    if (r.saved.empty()) r.shown.push_back("no design");
    return r;
  };
}

// A fixture's text. A part of a kind not known here is named at every
// read: it is left out, so that a stray line's note is the one the read
// gives.
std::string ProjectFixture(const std::string& fixture) {
  std::string text = FileBytes(TestDataPath(fixture));
  if (const std::size_t at = text.find(" Component 277\n"); at != std::string::npos) {
    const std::string end = "\n  }\n }\n";
    text.erase(at, text.find(end, at) + end.size() - at);
  }
  return text;
}

std::string FixtureDir(const std::string& fixture) {
  return std::filesystem::path(TestDataPath(fixture)).parent_path().string();
}

}  // namespace

// A project fixture and the lines swept (0: to the end).
struct SweptProject {
  const char* fixture;
  std::size_t first, last;
};

class StrayLineSweep : public ::testing::TestWithParam<SweptProject> {};

TEST_P(StrayLineSweep, AProjectNamesOrKeepsEveryLine) {
  const SweptProject& swept = GetParam();
  RecordingContext ctx;
  const std::string text = ProjectFixture(swept.fixture);
  ASSERT_FALSE(text.empty());
  // QUENOR_STRAY_SWEEP_FULL=1 sweeps every line of every fixture.
  const bool full = std::getenv("QUENOR_STRAY_SWEEP_FULL") != nullptr;
  const auto findings =
      Sweep(text, ProjectReader(ctx, FixtureDir(swept.fixture)), full ? 1 : swept.first, full ? 0 : swept.last);
  EXPECT_TRUE(findings.empty()) << findings.size() << " stray lines taken in silence:\n" << Described(findings);
}

// Small designs whole: parts, groups, stored sets, a part of every common
// kind, a delay in a stored set. Of the large ones, a stretch that shows
// their own blocks: the settings' records (sealed_woofer17), a DCX2496's
// channel and filters (processor_chain), a DriveRack's, a measured driver
// with its setup and filter (emu_twoway), the driver sets.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, StrayLineSweep,
    ::testing::Values(SweptProject{"shell/session3.kav", 1, 0}, SweptProject{"shell/sets.kav", 1, 0},
                      SweptProject{"shell/parts_in_groups_and_sets.kav", 1, 0},
                      SweptProject{"render_demo.kav", 1, 0}, SweptProject{"shell/delay_stored_set.kav", 1, 0},
                      SweptProject{"shell/missing_data.kav", 1, 0},
                      SweptProject{"loudspeaker/sealed_woofer17.kav", 1, 110},
                      SweptProject{"loudspeaker/sealed_woofer17.kav", 980, 0},
                      SweptProject{"dsp/processor_chain.kav", 563, 700},
                      SweptProject{"dsp/processor_chain.kav", 751, 800}, SweptProject{"emu_twoway.kav", 703, 800},
                      // Swept whole with QUENOR_STRAY_SWEEP_FULL only.
                      SweptProject{"loudspeaker/wizard_vented.kav", 1, 1}, SweptProject{"loudspeaker/e2e_baffle.kav", 1, 1},
                      SweptProject{"dsp/gs_demo.kav", 1, 1}, SweptProject{"dsp/dcx_2way_dialog.kav", 1, 1},
                      SweptProject{"../xcheck/horn_exp.kav", 1, 1}, SweptProject{"../xcheck/ts_passive_radiator.kav", 1, 1},
                      SweptProject{"../xcheck/trafo3.kav", 1, 1}, SweptProject{"../xcheck/measured_polar.kav", 1, 1},
                      SweptProject{"../xcheck/ts_vented_b4.kav", 1, 1}, SweptProject{"../xcheck/trafo2.kav", 1, 1},
                      SweptProject{"writer_format.kav", 1, 1}));

// A section's header line twice over: the second opens nothing more, and
// no part, set or key after it is lost.
TEST(StrayLineSweepFiles, AProjectNamesOrKeepsEveryDuplicatedHeader) {
  for (const char* fixture : {"writer_format.kav", "loudspeaker/sealed_woofer17.kav", "dsp/processor_chain.kav",
                              "emu_twoway.kav", "shell/parts_in_groups_and_sets.kav"}) {
    SCOPED_TRACE(fixture);
    RecordingContext ctx;
    const std::string text = ProjectFixture(fixture);
    const auto findings = Sweep(text, ProjectReader(ctx, FixtureDir(fixture)), 1, 0, true);
    EXPECT_TRUE(findings.empty()) << findings.size() << " headers taken twice in silence:\n" << Described(findings);
  }
}

// A stray opening line in a part's header or among its values, before its
// inner block: it opens nothing, and the values after it are read.
TEST(StrayLineSweepFiles, AProjectNamesOrKeepsEveryStrayOpeningLine) {
  const SweptProject swept[] = {{"shell/parts_in_groups_and_sets.kav", 1, 0},
                                {"shell/delay_stored_set.kav", 1, 30},
                                {"loudspeaker/sealed_woofer17.kav", 905, 950}};
  for (const SweptProject& s : swept) {
    SCOPED_TRACE(s.fixture);
    RecordingContext ctx;
    const std::string text = ProjectFixture(s.fixture);
    const auto findings = Sweep(text, ProjectReader(ctx, FixtureDir(s.fixture)), s.first, s.last, false, true);
    EXPECT_TRUE(findings.empty()) << findings.size() << " stray lines taken in silence:\n" << Described(findings);
  }
}

namespace {

// The prompter's texts, and `failed` when the reader refused the file.
Reading Shown(const ScriptedPrompter& prompter, bool refused) {
  Reading r;
  for (const auto& s : prompter.shown) r.shown.push_back(s.text);
  if (refused) r.shown.push_back("refused");
  return r;
}

// A directory of its own for each read: a per-user file's warning is given
// once a run for its path (user_file_guard.h).
std::string FreshDir(const std::string& base) {
  static int reads = 0;
  const std::string dir = base + "/" + std::to_string(++reads);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Written(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

}  // namespace

TEST(StrayLineSweepFiles, AUnitFileNamesOrKeepsEveryLine) {
  RecordingContext ctx;
  TGenFilter design{ctx, false};
  auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
  design.components.Append(driver);
  design.components.Rebuild();
  const std::string path = MakeTestDir("sweep_unit") + "/unit.unt";
  const Reader read = [&](const std::string& text) {
    ctx.script().shown.clear();
    TTSSpeaker unit(driver);
    const bool taken = unit.LoadFromFile(Written(path, text)).unitRead;
    Reading r = Shown(ctx.script(), !taken);
    std::ostringstream out;
    unit.WriteText(out);
    r.saved = out.str();
    return r;
  };
  for (const char* fixture : {"loudspeaker/woofer17.unt", "loudspeaker/w40.unt"}) {
    SCOPED_TRACE(fixture);
    const auto findings = Sweep(FileBytes(TestDataPath(fixture)), read);
    EXPECT_TRUE(findings.empty()) << findings.size() << " stray lines taken in silence:\n" << Described(findings);
  }
}

TEST(StrayLineSweepFiles, TheDefaultSettingsNameOrKeepEveryLine) {
  const std::string base = MakeTestDir("sweep_defaults");
  const Reader read = [&](const std::string& text) {
    ResetGlobals();
    ProgramRandom().Seed(1);
    const std::string dir = FreshDir(base);
    const AppPaths paths(dir, dir, dir);
    Written(paths.seededUserFile(AppPaths::kDefaultSettings), text);
    ScriptedPrompter prompter;
    TGenSettings settings;
    const bool taken = LoadDefaultSettings(settings, paths, &prompter);
    Reading r = Shown(prompter, !taken);
    std::ostringstream out;
    settings.Save(out);
    r.saved = out.str();
    return r;
  };
  const auto findings = Sweep(FileBytes(TestDataPath("../fuzz/seeds/default_settings/from_rc_lowpass.kav")), read);
  EXPECT_TRUE(findings.empty()) << findings.size() << " stray lines taken in silence:\n" << Described(findings);
}

TEST(StrayLineSweepFiles, TheSettingsImportNamesOrKeepsEveryLine) {
  const Reader read = [](const std::string& text) {
    ResetGlobals();
    ProgramRandom().Seed(1);
    ImportChoices choices;
    choices.fill(true);
    TGenSettings settings;
    std::istringstream in(text);
    const ImportOutcome outcome = ImportSettings(in, choices, settings);
    Reading r;
    r.shown = outcome.refused;
    if (!outcome.found) r.shown.push_back("not found");
    std::ostringstream out;
    settings.Save(out);
    r.saved = out.str();
    return r;
  };
  const std::string text = FileBytes(TestDataPath("loudspeaker/sealed_woofer17.kav"));
  // The settings block and what follows it.
  const auto findings = Sweep(text.substr(0, text.find(" release=", text.find("  }\n }\n"))), read);
  EXPECT_TRUE(findings.empty()) << findings.size() << " stray lines taken in silence:\n" << Described(findings);
}

TEST(StrayLineSweepFiles, TheSnapshotStoreNamesOrKeepsEveryLine) {
  SnapshotStore written;
  std::vector<double> f, v;
  for (int i = 0; i < 8; ++i) {
    f.push_back(20.0 * std::pow(1000.0, i / 7.0));
    v.push_back(80.0 + i);
  }
  written.AddItem(v.data(), f.data(), 8, 1, 0)->nickName = "Woofer";
  written.AddItem(v.data(), f.data(), 8, 1, 0)->nickName = "Mid";
  written.AddItem(v.data(), f.data(), 8, 1, 1)->nickName = "Tweeter";
  std::ostringstream out;
  written.Save(out);
  const std::string base = MakeTestDir("sweep_snapshot");
  const Reader read = [&](const std::string& text) {
    SnapshotStore store;
    Reading r;
    const std::string warning =
        LoadSnapshotStoreFile(store, Written(FreshDir(base) + "/" + AppPaths::kSnapshots, text));
    if (!warning.empty()) r.shown.push_back(warning);
    std::ostringstream saved;
    store.Save(saved);
    r.saved = saved.str();
    return r;
  };
  const auto findings = Sweep(out.str(), read);
  EXPECT_TRUE(findings.empty()) << findings.size() << " stray lines taken in silence:\n" << Described(findings);
}

TEST(StrayLineSweepFiles, TheEmulatorSettingsNameOrKeepEveryLine) {
  const std::string base = MakeTestDir("sweep_emulator");
  const Reader read = [&](const std::string& text) {
    ScriptedPrompter prompter;
    TEmulatorInOut io;
    LoadEmulatorSettings(Written(FreshDir(base) + "/" + AppPaths::kEmulatorSettings, text), io, prompter);
    Reading r = Shown(prompter, false);
    std::ostringstream out;
    io.SaveSettings(out);
    r.saved = out.str();
    return r;
  };
  const auto findings =
      Sweep(FileBytes(TestDataPath("../fuzz/seeds/emulator_settings/Quenor_emulatorIOsettings.kav")), read);
  EXPECT_TRUE(findings.empty()) << findings.size() << " stray lines taken in silence:\n" << Described(findings);
}

TEST(StrayLineSweepFiles, TheOptimizerPresetsNameOrKeepEveryLine) {
  const std::string base = MakeTestDir("sweep_presets");
  const Reader read = [&](const std::string& text) {
    ScriptedPrompter prompter;
    NetOptPresetList list;
    LoadNetOptPresets(Written(FreshDir(base) + "/" + AppPaths::kOptimizerPresets, text), list, prompter);
    Reading r = Shown(prompter, false);
    std::ostringstream out;
    list.Write(out);
    r.saved = out.str();
    return r;
  };
  const auto findings = Sweep(FileBytes(TestDataPath("tools/presets_golden.kav")), read);
  EXPECT_TRUE(findings.empty()) << findings.size() << " stray lines taken in silence:\n" << Described(findings);
}

// A part of every kind, as the program writes it, in a design of its own:
// every line of the part's section.
TEST(StrayLineSweepFiles, APartOfEveryKindNamesOrKeepsEveryLine) {
  int kinds = 0;
  for (int type = 0; type < 256; ++type) {
    RecordingContext ctx;
    std::string text;
    {
      TGenFilter design(ctx, false);
      TComponentBase* part = CreateComponent(type, &design);
      if (!part) continue;
      ++kinds;
      design.components.Append(part);
      design.components.Rebuild();
      std::ostringstream out;
      design.Save(out);
      text = out.str();
    }
    ctx.script().shown.clear();
    SCOPED_TRACE("type " + std::to_string(type));
    // The section: from its header to the design's driver sets.
    const auto lineOf = [&](const std::string& what) {
      const std::size_t at = text.find(what);
      return at == std::string::npos ? 0 : 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    };
    const std::size_t first = lineOf("\n Component ") + 1;
    const std::size_t last = lineOf("\n DriverSet\n");
    ASSERT_GT(first, 1u);
    const auto findings = Sweep(text, ProjectReader(ctx, MakeTestDir("sweep_kinds")), first, last);
    EXPECT_TRUE(findings.empty()) << findings.size() << " stray lines taken in silence:\n" << Described(findings);
  }
  EXPECT_GT(kinds, 25);
}

// Between the settings' records: a record of a kind not read here (a later
// release's) is passed over whole, as before; a name with no record after
// it is named, and the record after it is read.
TEST(StrayLineSweepFiles, ASettingsRecordOfNoKnownKindIsPassedOverAndANameAloneIsNamed) {
  const std::string text = FileBytes(TestDataPath("loudspeaker/sealed_woofer17.kav"));
  const std::string before = "  GroupDelaySettings\n";
  const auto imported = [&](const std::string& put) {
    std::string held = text;
    held.insert(held.find(before), put);
    ImportChoices choices;
    choices.fill(true);
    TGenSettings settings;
    std::istringstream in(held);
    const ImportOutcome outcome = ImportSettings(in, choices, settings);
    EXPECT_EQ(settings.groupDelaySettings.maxGd, 10.0);
    return outcome.refused;
  };
  EXPECT_TRUE(imported("  LaterSettings\n  {\n   minGd=3\n  }\n").empty());
  EXPECT_EQ(imported("  Stray\n"),
            std::vector<std::string>{
                "line 52 was not read (\"  Stray\"): a name with no block after it"});
}

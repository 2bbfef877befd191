// The graphs' display settings read from a file: each within what its
// field in the settings dialog allows, and every axis a range that shows
// something; what is refused or mended is named in the file's warning.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "core/document/app_paths.h"
#include "core/document/default_settings_file.h"
#include "core/document/gen_filter.h"
#include "core/document/loaded_values.h"
#include "core/document/number_text.h"
#include "core/document/project_file.h"
#include "core/document/typed_number.h"
#include "gen_settings_test_support.h"
#include "recording_context.h"
#include "scripted_prompter.h"

namespace {

// A field at each end of its range is taken without a word; just outside,
// it keeps what it held and is named.
TEST(DisplayRanges, EachEndOfAFieldIsTakenAndBeyondItRefused) {
  struct Case {
    const char* line;  // as the block writes it
    const char* key;
    double lowest, highest;
    double tooLow, tooHigh;  // NaN: nothing below is refused
    double TGenSettings::*main;
  };
  const double none = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"  mDist=1.000000000e+00", "mDist", 0.5, 10, none, 10.5, &TGenSettings::mDist},
      {"  _fs=4.410000000e+04", "_fs", 1, 800000, 0.5, 800001, &TGenSettings::_fs},
      {"   range=3.000000000e+01", "range", 1, 120, 0.5, 121, nullptr},
      {"   headRoom=2.000000000e+00", "headRoom", 0, 10, -0.1, 10.5, nullptr},
      {"   minGd=-1.000000000e+00", "minGd", -100, -0.1, -101, 0, nullptr},
      {"   maxGd=1.000000000e+01", "maxGd", 0.1, 1000, 0, 1001, nullptr},
      {"   maxZ=3.000000000e+01", "maxZ", 1, 1e6, none, 1.1e6, nullptr},
      // Its top, 10000, needs a higher maxZ than the default (below).
      {"   minZ=1.000000000e-01", "minZ", 0.1, 29, none, 10001, nullptr},
      {"   lockValue=9.000000000e+01", "lockValue", -100, 200, -101, 201, nullptr},
      {"   mapMargin=3.000000000e+00", "mapMargin", 0, 10, -0.1, 10.5, nullptr},
      {"   offset=0.000000000e+00", "offset", -200, 200, -201, 201, nullptr},
  };
  const std::string base = SaveText(*NewSettings());
  const auto value = [](const TGenSettings& s, const Case& c) {
    if (c.main) return s.*c.main;
    const std::string key = c.key;
    if (key == "range") return s.splSettings.range;
    if (key == "headRoom") return s.splSettings.headRoom;
    if (key == "minGd") return s.groupDelaySettings.minGd;
    if (key == "maxGd") return s.groupDelaySettings.maxGd;
    if (key == "maxZ") return s.impedanceSettings.maxZ;
    if (key == "lockValue") return s.splSettings.lockValue;
    if (key == "mapMargin") return s.polarSettings.mapMargin;
    if (key == "offset") return s.refSettings.offset;
    return s.impedanceSettings.minZ;
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    const std::string prefix = line.substr(0, line.find('=') + 1);
    const double held = value(*NewSettings(), c);
    for (double v : {c.lowest, c.highest, c.tooLow, c.tooHigh}) {
      if (std::isnan(v)) continue;
      const bool taken = v >= c.lowest && v <= c.highest;
      std::ostringstream text;
      text.precision(17);
      text << prefix << v;
      SCOPED_TRACE(text.str());
      auto settings = NewSettings();
      std::vector<std::string> refused;
      {
        const RefusedValuesScope scope(refused);
        LoadText(*settings, ReplaceLine(base, line, text.str()));
      }
      EXPECT_EQ(value(*settings, c), taken ? v : held);
      if (taken) {
        EXPECT_TRUE(refused.empty()) << refused[0];
      } else {
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].rfind(std::string(c.key) + "=", 0), 0u) << refused[0];
      }
    }
  }
}

// Below their fields' lowest, the impedance axis's bottom and the
// distance are raised to it, and named.
TEST(DisplayRanges, TheLeastImpedanceAndDistanceAreRaisedAndNamed) {
  const std::string base = SaveText(*NewSettings());
  ScriptedPrompter prompter;
  auto settings = NewSettings();
  LoadText(*settings,
           ReplaceLine(ReplaceLine(base, "   minZ=1.000000000e-01", "   minZ=0"), "  mDist=1.000000000e+00",
                       "  mDist=0.2"),
           &prompter);
  EXPECT_EQ(settings->impedanceSettings.minZ, 0.1);
  EXPECT_EQ(settings->mDist, 0.5);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_NE(prompter.shown[0].text.find("minZ=0 (1.000000000e-01 is used)"), std::string::npos) << prompter.shown[0].text;
  EXPECT_NE(prompter.shown[0].text.find("mDist=2.000000e-01 (5.000000000e-01 is used)"), std::string::npos)
      << prompter.shown[0].text;
}

// An impedance axis whose ends are each in range but do not rise shows
// nothing: both take their defaults, named together.
TEST(DisplayRanges, AnImpedanceAxisThatDoesNotRiseTakesItsDefaults) {
  const std::string base = SaveText(*NewSettings());
  for (const auto& [minZ, maxZ] : {std::pair{"50", "20"}, std::pair{"20", "20"}, std::pair{"0", "0"}}) {
    SCOPED_TRACE(std::string(minZ) + " " + maxZ);
    ScriptedPrompter prompter;
    auto settings = NewSettings();
    LoadText(*settings,
             ReplaceLine(ReplaceLine(base, "   minZ=1.000000000e-01", std::string("   minZ=") + minZ),
                         "   maxZ=3.000000000e+01", std::string("   maxZ=") + maxZ),
             &prompter);
    EXPECT_EQ(settings->impedanceSettings.minZ, 0.1);
    EXPECT_EQ(settings->impedanceSettings.maxZ, 30);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find(", the impedance range 0.1 to 30 ohm is used)"), std::string::npos)
        << prompter.shown[0].text;
  }
  // Axes that rise are taken: 0.1 to 1 ohm, and the top of minZ's field
  // below a maxZ the dialog then sets.
  for (const auto& [minZ, maxZ] : {std::pair{0.1, 1.0}, std::pair{10000.0, 10001.0}}) {
    ScriptedPrompter prompter;
    auto settings = NewSettings();
    LoadText(*settings,
             ReplaceLine(ReplaceLine(base, "   minZ=1.000000000e-01", "   minZ=" + FmtE9(minZ).str()),
                         "   maxZ=3.000000000e+01", "   maxZ=" + FmtE9(maxZ).str()),
             &prompter);
    EXPECT_EQ(settings->impedanceSettings.minZ, minZ);
    EXPECT_EQ(settings->impedanceSettings.maxZ, maxZ);
    EXPECT_TRUE(prompter.shown.empty());
  }
}

constexpr const char* kFixtureNotes =
    "mDist=1e308 (1.000000000e+00 is used), _fs=1e-300 (4.410000000e+04 is used), "
    "range=-10 (3.000000000e+01 is used), minGd=5 (-1.000000000e+00 is used), "
    "minZ=50 (maxZ=20, the impedance range 0.1 to 30 ohm is used)";

void ExpectFixtureDefaults(const TGenSettings& s) {
  EXPECT_EQ(s.mDist, 1.0);
  EXPECT_EQ(s._fs, 44100.0);
  EXPECT_EQ(s.splSettings.range, 30);
  EXPECT_EQ(s.splSettings.headRoom, 2);
  EXPECT_EQ(s.groupDelaySettings.minGd, -1);
  EXPECT_EQ(s.groupDelaySettings.maxGd, 5);
  EXPECT_EQ(s.impedanceSettings.minZ, 0.1);
  EXPECT_EQ(s.impedanceSettings.maxZ, 30);
}

// The fixture's settings block in a project: one warning names the file
// and every value.
TEST(DisplayRanges, AProjectNamesEveryRangeItCannotShow) {
  const std::string block = FileBytes(TestDataPath("settings/display_ranges.kav"));
  std::string project = FileBytes(TestDataPath("shell/series_rc.kav"));
  const std::size_t begin = project.find(" GenSettings");
  const std::size_t end = project.find("\n }\n", begin) + 4;
  project.replace(begin, end - begin, block);
  const std::string path = MakeTestDir("display-ranges") + "/ranges.kav";
  std::ofstream(path, std::ios::binary) << project;

  RecordingContext ctx;
  ProjectReadResult read = ReadProjectFile(path, ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].caption, "Open project");
  EXPECT_EQ(ctx.script().shown[0].text, "The file \"" + path + "\" holds values that cannot be used: " +
                                            kFixtureNotes + ".");
  ExpectFixtureDefaults(*read.designs[0]->settings);
}

// The same block as the default-settings file: one warning at every load.
TEST(DisplayRanges, TheDefaultSettingsFileNamesThemToo) {
  AppPaths paths(MakeTestDir("resources"), MakeTestDir("user"), MakeTestDir("temp"));
  const std::string path = paths.seededUserFile(AppPaths::kDefaultSettings);
  std::ofstream(path, std::ios::binary) << FileBytes(TestDataPath("settings/display_ranges.kav"));
  for (int load = 0; load < 2; ++load) {
    ScriptedPrompter prompter;
    auto settings = NewSettings();
    ASSERT_TRUE(LoadDefaultSettings(*settings, paths, &prompter));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, "Settings");
    EXPECT_EQ(prompter.shown[0].text, "The file \"" + path + "\" holds values that cannot be used: " +
                                          kFixtureNotes +
                                          ".\nThe file is left as it was until it "
                                          "is saved again; it is then kept as \"" + path + ".bad\".");
    ExpectFixtureDefaults(*settings);
  }
}

}  // namespace

// Every key of the block that holds one number, walked from what the block
// writes: a number past any range a field could take is refused and named,
// or raised to the field's lowest and named; the next save writes what the
// note says is used, never the file's number.
TEST(DisplayRanges, EveryNumberOfTheBlockIsHeldToItsRangeOrNamed) {
  const std::string base = SaveText(*NewSettings());
  std::istringstream lines(base);
  int keys = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string value = line.substr(equals + 1);
    if (value.empty() || value.find(' ') != std::string::npos || !readFileNumber(value)) continue;
    ++keys;
    const std::string prefix = line.substr(0, equals + 1);
    const std::string key = prefix.substr(prefix.find_first_not_of(' '));
    for (const char* huge : {"1e300", "-1e300"}) {
      SCOPED_TRACE(prefix + huge);
      auto settings = NewSettings();
      std::vector<std::string> refused;
      {
        const RefusedValuesScope scope(refused);
        LoadText(*settings, ReplaceLine(base, line, prefix + huge));
      }
      ASSERT_FALSE(refused.empty());
      bool named = false;
      for (const std::string& note : refused) named |= note.find(key + huge) != std::string::npos;
      EXPECT_TRUE(named) << refused[0];
      const std::string saved = SaveText(*settings);
      EXPECT_EQ(saved.find(prefix + "1.000000000e+300"), std::string::npos);
      EXPECT_EQ(saved.find(prefix + "-1.000000000e+300"), std::string::npos);
    }
  }
  EXPECT_GT(keys, 30);  // the walk found the block's keys
}

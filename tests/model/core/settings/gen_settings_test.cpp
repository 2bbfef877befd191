/*
 * Tests the settings object itself: its frequency grid, starting values, curve labels, power
 * weights, polar page and paths, and the file that gives new designs their defaults. NewSettings
 * returns an object whose grid is already built; after a change to the active range
 * BuildFrequencyGrid has to run before the grid or the point count is read. That count is shared
 * by all settings objects, so creating or loading another one can change it. The tests of the
 * default file write into test directories and use SaveText as the measure for its contents.
 */
#include "core/settings/gen_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "core/document/app_paths.h"
#include "core/document/default_settings_file.h"
#include "core/document/program_values.h"
#include "gen_settings_test_support.h"
#include "scripted_prompter.h"
#include "recording_context.h"
#include "../document/scoped_env.h"
#include "core/support/angles.h"
#include "file_bytes.h"

namespace {

TEST(GenSettingsGrid, NewSettingsSpanTheWorkingRangeLogarithmically) {
  auto settings = NewSettings();
  EXPECT_EQ(settings->activeRange, &settings->rangeSettings[0]);
  EXPECT_EQ(settings->activeRange->nPoint, 500);
  EXPECT_EQ(GetFreqPointCount(), 500);
  EXPECT_NEAR(settings->f[0], 1.0, 1e-12);
  // Divided by the expected end so that the tolerance is relative. Near 50000 neighbouring doubles
  // are about 7e-12 apart, so an absolute 1e-12 would demand an exact match.
  EXPECT_NEAR(settings->f[499] / 50000.0, 1.0, 1e-12);
  // 500 points make 499 steps, and each step multiplies the frequency by the same factor, about
  // 1.0219.
  const double ratio = std::pow(50000.0, 1.0 / 499);
  EXPECT_NEAR(ratio, 1.02191970526, 1e-11);
  for (int i = 0; i + 1 < 500; ++i) {
    ASSERT_NEAR(settings->f[i + 1] / settings->f[i], ratio, 1e-12) << i;
  }
  for (int i = 0; i < 500; ++i) {
    // The comparison is exact, so it has to multiply by the same constant as the grid does.
    // Another value of two pi, even a closer one, need not give the same bits.
    ASSERT_EQ(settings->s[i], TComplex(0, kTwoPiRounded * settings->f[i])) << i;
  }
}

TEST(GenSettingsGrid, LinearSpacingAndOtherPointCounts) {
  auto settings = NewSettings();
  // Changing the range has no effect on f until the grid is built again.
  settings->activeRange->logFScale = false;
  settings->BuildFrequencyGrid();
  // From 1 to 50000 Hz in 499 equal steps, each about 100.2 Hz.
  const double step = 49999.0 / 499;
  for (int i = 0; i < 500; ++i) ASSERT_NEAR(settings->f[i], 1 + i * step, 1e-9) << i;

  settings->activeRange->nPoint = 50;
  settings->activeRange->fLowW = 100;
  settings->activeRange->fHighW = 200;
  settings->BuildFrequencyGrid();
  EXPECT_EQ(GetFreqPointCount(), 50);
  EXPECT_DOUBLE_EQ(settings->f[0], 100);
  // With 50 points the upper end is at index 49. Entries after it are not part of the grid.
  EXPECT_NEAR(settings->f[49], 200, 1e-9);
}

TEST(GenSettingsGrid, FlatPowerWeightsSumToOneOverTheNewGrid) {
  SetFreqPointCount(1000);  // another design's grid must not leak in
  auto settings = NewSettings();
  // Adds up only the 500 weights that belong to this grid. Weights made for the 1000 points set
  // above would not reach 1 within them.
  const double sum = std::accumulate(settings->powerSettings.psd.begin(),
                                     settings->powerSettings.psd.begin() + 500, 0.0);
  EXPECT_NEAR(sum, 1.0, 1e-12);
  EXPECT_EQ(settings->powerSettings.owner, settings.get());
}

TEST(GenSettingsGrid, GroupDelayOverTheSettingsGrid) {
  auto settings = NewSettings();
  // A pure delay has a phase that falls in proportion to frequency, -360 * f * tau degrees, so its
  // group delay is the same at each point. The result is in milliseconds: 1e-5 s must give 0.01.
  const double tau = 1e-5;  // seconds
  // The -1 cannot be a right answer here, so a point that was left out, such as the first or the
  // last, would show.
  std::vector<double> phase(1000), gd(1000, -1);
  for (int i = 0; i < 500; ++i) phase[i] = -360 * settings->f[i] * tau;
  GroupDelayFromPhase(*settings, phase.data(), gd.data());
  for (int i = 0; i < 500; ++i) ASSERT_NEAR(gd[i], tau * 1000, 1e-12) << i;
}

TEST(GenSettingsDefaults, RecordsStartAsDocumented) {
  auto settings = NewSettings();
  // Only the first listening position is on at the start; the second one already is not.
  EXPECT_EQ(settings->overlaySettings[0].show, true);
  EXPECT_EQ(settings->overlaySettings[1].show, false);
  EXPECT_EQ(settings->overlaySettings[19].index, 19);
  EXPECT_EQ(settings->voltageSettings[9].index, 9);
  EXPECT_EQ(settings->overlaySettings[3].curve.name, "X:  +0.0\t Y:  +0.0");
  EXPECT_EQ(settings->voltageSettings[0].curve.name, "node 0");
  EXPECT_EQ(settings->weightedSumCurve.name, "Weighted sum");
  EXPECT_EQ(settings->weightedSumCurve.layer, 3);
  EXPECT_EQ(settings->refSettings.curve.name, "Reference");
  EXPECT_EQ(settings->refSettings.fileName, "*.txt");
  // A new record has the wildcard as its file name and no data behind it, so data has to be tested
  // for null before use.
  EXPECT_EQ(settings->refSettings.data, nullptr);
  EXPECT_EQ(settings->powerSettings.data, nullptr);
  EXPECT_EQ(settings->impedanceSettings.minZ, 0.1);
  EXPECT_EQ(settings->polarSettings.angle[0], -90);
  // The 181 angles run once around the circle, which makes steps of 2 degrees when evenly spaced.
  // The 91 points of a curve then reach from -90 to 90.
  EXPECT_EQ(settings->polarSettings.angle[180], 270);
  EXPECT_EQ(settings->polarSettings.curve[0].nPoints, 91);

  const auto& time = settings->timedomainSettings;
  EXPECT_EQ(time.N_, 1024);
  EXPECT_EQ(time.ND, 1024);
  EXPECT_EQ(time.fs, 44100);
  EXPECT_EQ(time.f_, 1000);
  EXPECT_TRUE(time.enable);
  EXPECT_EQ(time.type, 0);
  EXPECT_EQ(time.curve.name, "");
  // The signal and time buffers are made by the first computation.
  EXPECT_TRUE(time.t.empty());
  EXPECT_TRUE(time.y.empty());
  EXPECT_FALSE(time.curve.HasValues());
  // Range sets 8 and 9 exist but keep no number.
  EXPECT_EQ(settings->rangeSettings[7].index, 7);
  // The index of such a set is not its place in the array, so it cannot be used to find the set
  // again.
  EXPECT_EQ(settings->rangeSettings[9].index, 0);
}

TEST(GenSettingsLabels, ListeningPositionsAndProbes) {
  struct Case {
    double x, y;
    const char* label;
  };
  // The sign is always written, with one decimal. An angle below 10 in size gets two spaces in
  // front, and a negative one gets one more: -5 has three, -30 has one, +30 has none. The size is
  // tested before rounding, so -9.96 still gets three although it prints as -10.0.
  const Case cases[] = {
      {-5, 0, "X:   -5.0\t Y:  +0.0"},
      {-30, 12.5, "X: -30.0\t Y:+12.5"},
      {30, -45, "X:+30.0\t Y: -45.0"},
      {9.94, -9.96, "X:  +9.9\t Y:   -10.0"},  // the pad follows the angle, not its text
  };
  for (const Case& c : cases) EXPECT_EQ(gensettings::OverlayLabel(c.x, c.y), c.label);

  // Node 0 is left out of the label when the other node is not 0, whichever side it is on. With
  // both at 0 there is still a name, "node 0".
  EXPECT_EQ(gensettings::ProbeLabel(0, 4), "node 4");
  EXPECT_EQ(gensettings::ProbeLabel(3, 0), "node 3");
  EXPECT_EQ(gensettings::ProbeLabel(3, 4), "node 3 - node 4");
  EXPECT_EQ(gensettings::ProbeLabel(0, 0), "node 0");

  auto settings = NewSettings();
  settings->voltageSettings[2].n2 = 4;
  // Setting n1 or n2 alone leaves the old name in place; the label has to be updated by this call.
  settings->voltageSettings[2].UpdateLabel();
  EXPECT_EQ(settings->voltageSettings[2].curve.name, "node 4");
}

TEST(GenSettingsPsd, WeightsSumToOneForFlatAndFallingDensities) {
  auto settings = NewSettings();
  const double* f = settings->f.data();
  std::vector<double> flat(1000, 1.0), falling(1000), psd(1000, 0.0);
  for (int i = 0; i < 1000; ++i) falling[i] = 1.0 / f[i];
  for (const auto* m : {&flat, &falling}) {
    // Cleared for each density, so that weights from the round before cannot make up the sum.
    std::fill(psd.begin(), psd.end(), 0.0);
    gensettings::PsdWeights(m->data(), f, 500, 1, psd.data());
    EXPECT_NEAR(std::accumulate(psd.begin(), psd.begin() + 500, 0.0), 1.0, 1e-12);
    EXPECT_EQ(psd[499], psd[498]);  // the last point repeats the one before
  }
  // A flat density weighs each point by the width up to the next one.
  gensettings::PsdWeights(flat.data(), f, 500, 1, psd.data());
  // The ratio of two weights is compared because scaling the sum to 1 divides both by the same
  // number, which then cancels out.
  EXPECT_NEAR(psd[10] / psd[0], (f[11] - f[10]) / (f[1] - f[0]), 1e-9);

  std::vector<double> untouched(1000, 7.0);
  // One point has no width to weigh, so nothing is written and the 7 stays.
  gensettings::PsdWeights(flat.data(), f, 1, 1, untouched.data());
  EXPECT_EQ(untouched[0], 7.0);
}

TEST(GenSettingsPsd, ReferenceDisplayAddsTheOffset) {
  std::vector<double> level(10, 80.0), display(10, 0.0);
  level[3] = 70;
  // The offset is added to each level: 80 - 6 = 74, and 70 - 6 = 64 at the changed point.
  gensettings::ReferenceDisplay(level.data(), -6, 10, 1, display.data());
  EXPECT_EQ(display[0], 74);
  EXPECT_EQ(display[3], 64);
}

TEST(GenSettingsPolar, AttachCurvesFillsTheGroupInFrequencyOrder) {
  auto settings = NewSettings();
  auto& polar = settings->polarSettings;
  polar.enableF[2] = true;
  polar.enableF[5] = true;
  polar.freq[2] = 500;
  polar.freq[5] = 2512.25;
  for (int j = 0; j < 182; ++j) {
    // Falls to -9 at index 90, the last point of the half circle. The peaks are put into the other
    // curve, so the limits of the page must be taken over both.
    polar.data[2][j] = -j * 0.1;
    polar.data[5][j] = 4.0;  // beyond the half circle
  }
  polar.data[5][90] = 6.0;
  polar.data[5][120] = 50.0;  // outside the 91 points drawn
  polar.curves.Add(&settings->weightedSumCurve);  // stale slots are emptied

  auto page = polar.AttachCurves();
  ASSERT_EQ(page.curves, &polar.curves);
  // The page points into the record's own angles and curve group, so it can be used only as long
  // as the settings exist.
  EXPECT_EQ(page.abscissa, polar.angle.data());
  ASSERT_EQ(polar.curves.Count(), 2);
  EXPECT_EQ(polar.curves.curves[0], &polar.curve[2]);
  EXPECT_EQ(polar.curves.curves[1], &polar.curve[5]);
  EXPECT_EQ(polar.curve[2].name, "500.0Hz");
  // 2512.25 is exact in binary and lies halfway between two results, so printing one decimal
  // rounds to the even digit and gives .2, not .3.
  EXPECT_EQ(polar.curve[5].name, "2512.2Hz");
  EXPECT_EQ(polar.curve[5].nPoints, 91);
  EXPECT_FALSE(polar.curve[5].fullCircle);
  // The top lies 1 above the highest point drawn, 6 + 1 = 7, and the bottom here 30 below the top.
  // The 50 at index 120 does not count, as only 91 points are drawn.
  EXPECT_DOUBLE_EQ(page.yMax, 7.0);
  EXPECT_DOUBLE_EQ(page.yMin, -23.0);

  // Setting this flag gives the full circle with 181 points. Index 120 is now drawn, so the top
  // moves to 50 + 1 = 51.
  polar.polar180 = true;
  page = polar.AttachCurves();
  EXPECT_EQ(polar.curve[5].nPoints, 181);
  EXPECT_TRUE(polar.curve[5].fullCircle);
  EXPECT_DOUBLE_EQ(page.yMax, 51.0);

  // Overrides the single flags: enableF[2] and enableF[5] are still set, yet the group ends up
  // empty.
  polar.enableAll = false;
  page = polar.AttachCurves();
  EXPECT_EQ(polar.curves.Count(), 0);
}

TEST(GenSettingsPaths, ProgramAndWorkingPaths) {
  RecordingContext context;
  TGenSettings settings(&context);
  EXPECT_EQ(settings.ProgramPath("bmp/r.bmp"), context.paths().resourceDir() + "/bmp/r.bmp");
  EXPECT_EQ(settings.ProgramPath(), context.paths().resourceDir() + "/");
  {
    // The variable is set after the settings were created, so the path must be worked out at each
    // call and not stored at the start.
    ScopedEnv env("QUENOR6WORKINGDIR", "/srv/designs");
    EXPECT_EQ(settings.WorkingPath("a.kav"), "/srv/designs/a.kav");
  }
  {
    // A directory that already ends with a slash gets no second one. With no file name the result
    // is the directory including its slash.
    ScopedEnv env("QUENOR6WORKINGDIR", "/srv/designs/");
    EXPECT_EQ(settings.WorkingPath(), "/srv/designs/");
  }
}

TEST(GenSettingsDefaultFile, SavedInTheUserDirectoryAndReadByNewDesigns) {
  AppPaths paths(MakeTestDir("resources"), MakeTestDir("user"), MakeTestDir("temp"));
  auto fresh = NewSettings();
  // Without a file the load returns false and leaves the settings as they were. A null prompter is
  // allowed.
  EXPECT_FALSE(LoadDefaultSettings(*fresh, paths, nullptr));
  EXPECT_EQ(fresh->mDist, 1.0);

  auto source = NewSettings();
  source->mDist = 3;
  // Set 0 is the selected one, so this count must also become the program's point count once the
  // file is loaded.
  source->rangeSettings[0].nPoint = 200;
  const WriteResult result = SaveDefaultSettings(*source, paths);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(result.path, paths.userDir() + "/" + AppPaths::kDefaultSettings);
  // The default file is the plain settings block, byte for byte, with nothing before or after it.
  EXPECT_EQ(FileBytes(result.path), SaveText(*source));

  auto loaded = NewSettings();
  ASSERT_TRUE(LoadDefaultSettings(*loaded, paths, nullptr));
  EXPECT_EQ(loaded->mDist, 3);
  EXPECT_EQ(GetFreqPointCount(), 200);
}

// A default-settings file that is no settings block is refused with one
// line, once a run; the fresh settings keep their defaults.
TEST(GenSettingsDefaultFile, AFileOfNoSettingsIsRefusedWithOneLine) {
  AppPaths paths(MakeTestDir("resources"), MakeTestDir("user-garbage"), MakeTestDir("temp"));
  const std::string path = paths.seededUserFile(AppPaths::kDefaultSettings);
  // Looks like a setting but has no block header, so not even the mDist line may be taken over.
  std::ofstream(path, std::ios::binary) << "mDist=3\nnot a settings file\n";
  ScriptedPrompter prompter;
  auto fresh = NewSettings();
  EXPECT_FALSE(LoadDefaultSettings(*fresh, paths, &prompter));
  EXPECT_EQ(fresh->mDist, 1.0);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "\"" + path + "\" could not be read (no settings in it); it is left as it was.");
  // Another settings object and the same prompter: the file is refused again but not reported
  // again, so the memory of the report lies outside the settings.
  EXPECT_FALSE(LoadDefaultSettings(*NewSettings(), paths, &prompter));
  EXPECT_EQ(prompter.shown.size(), 1u);
}

// A default-settings file whose eight range sets all hold a display range
// of NaN and an unusable point count: the defaults are kept, each value is
// named, and File > New says so in one warning that names the file. The
// block written back holds only finite numbers.
TEST(GenSettingsDefaultFile, RefusedValuesAreNamedInOneWarningPerLoad) {
  AppPaths paths(MakeTestDir("resources"), MakeTestDir("user"), MakeTestDir("temp"));
  std::string text = SaveText(*NewSettings());
  for (const auto& [from, to] : {std::pair{"   fLow=2.000000000e+01", "   fLow=nan"},
                                 std::pair{"   fHigh=2.000000000e+04", "   fHigh=nan"},
                                 std::pair{"   nPoint=500", "   nPoint=5000"}}) {
    // The search goes on after the text just put in. "   nPoint=5000" still contains "
    // nPoint=500", so starting again at the same place would find it once more and add zeros
    // without end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + std::string(to).size()))
      text.replace(at, std::string(from).size(), to);
  }
  const std::string path = paths.seededUserFile(AppPaths::kDefaultSettings);
  std::ofstream(path, std::ios::binary) << text;

  // Unlike a file refused as a whole, one with single bad values is reported at each load, so both
  // rounds expect exactly one warning.
  for (int load = 0; load < 2; ++load) {
    ScriptedPrompter prompter;
    auto settings = NewSettings();
    ASSERT_TRUE(LoadDefaultSettings(*settings, paths, &prompter));
    ASSERT_EQ(prompter.shown.size(), 1u);
    const std::string& shown = prompter.shown[0].text;
    EXPECT_NE(shown.find(path), std::string::npos) << shown;
    // Looks at the first and the last of the eight sets in the file, to show that one warning
    // gathers the values of all of them.
    EXPECT_NE(shown.find("RangeSettings0 fLow=nan"), std::string::npos) << shown;
    EXPECT_NE(shown.find("RangeSettings7 fHigh=nan"), std::string::npos) << shown;
    EXPECT_NE(shown.find("RangeSettings7 nPoint=5000"), std::string::npos) << shown;
    // Also runs over sets 8 and 9, which the file does not contain and which must hold the
    // defaults just the same.
    for (const auto& range : settings->rangeSettings) {
      EXPECT_EQ(range.fLow, 20);
      EXPECT_EQ(range.fHigh, 20000);
    }
    const std::string written = SaveText(*settings);
    EXPECT_EQ(written.find("nan"), std::string::npos);
    EXPECT_EQ(written.find("=inf"), std::string::npos);  // not the key infDist
  }
}

}  // namespace

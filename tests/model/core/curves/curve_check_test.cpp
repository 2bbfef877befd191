// Measured-curve files that hold no curve, or a wrong one, are not taken:
// the first offending line is named, the curve stays flat and unused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "../../loudspeaker/data_test_support.h"
#include "core/curves/curve_check.h"
#include "core/curves/data.h"

namespace {

using Kind = CurveFileProblem::Kind;

const char kGood[] = "Freq(Hz) SPL(dB) Phase(deg)\n20 80 10\n100 86 5\n1000 90 -20\n20000 78 170\n";

struct Case {
  const char* name;
  std::string text;
  Kind kind;
  int line;  // the line named, 0 for none
};

// Headers, comments, blank lines and the reader's own skips pass; a line
// the reader would take numbers from must be numbers, and frequencies rise
// within each curve.
TEST(CurveCheck, FirstOffendingLineIsNamed) {
  const Case cases[] = {
      {"good with a header", kGood, Kind::None, 0},
      {"csv with blanks", "\"Frequency\",\"SPL\",\"Phase\"\n20,80,10\n100, 86, 5\n1000,90,-20\n", Kind::None, 0},
      {"two numbers and one", "20 80\n100\n", Kind::None, 0},
      {"extra columns", "20 80 10 0.5 x\n100 86 5 0.5 y\n", Kind::None, 0},
      {"a line without a finite frequency is a comment", "20 80 10\nnan 80 0\ninf 80 0\n1e999 80 0\n1000 90 0\n",
       Kind::None, 0},
      {"a nan level is named", "20 80 10\n500 nan 0\n1000 90 0\n", Kind::NotNumbers, 2},
      {"an inf level is named", "20 80 10\n629 inf 0\n1000 90 0\n", Kind::NotNumbers, 2},
      {"a level past a double is named", "20 80 10\n629 1e999 0\n1000 90 0\n", Kind::NotNumbers, 2},
      {"a nan phase is named", "20 80 10\n629 99.4 nan\n1000 90 0\n", Kind::NotNumbers, 2},
      {"a hex level is named", "20 80 10\n629 0x1p+6 0\n1000 90 0\n", Kind::NotNumbers, 2},
      {"a level reading as 0 is named", "20 80 10\n629 1e-400 0\n1000 90 0\n", Kind::NotNumbers, 2},
      {"a finite level beyond the bound", "20 80 10\n629 1.7e308 0\n1000 90 0\n", Kind::LevelOutOfRange, 2},
      {"empty", "", Kind::NoData, 0},
      {"header only", "* measured\nFreq SPL Phase\n\n", Kind::NoData, 0},
      {"zeros only", "0 0 0\n0 0 0\n", Kind::NoData, 0},
      {"off-axis data only", "## EXTENDED DATA ## OFF AXIS 30 0\n20 -1 0\n100 -2 0\n", Kind::NoData, 0},
      {"word for a number", "20 80 10\n20.5 eighty 0\n100 86 5\n", Kind::NotNumbers, 2},
      {"decimal commas", "* export\n20,5 80,25 10,0\n100,5 86,1 5,0\n", Kind::NotNumbers, 2},
      {"decimal comma in one column", "20 80 10\n100 86,5 5\n", Kind::NotNumbers, 2},
      {"units glued on", "20Hz 80dB 10\n", Kind::NotNumbers, 1},
      {"falling", "20000 78 170\n1000 90 -20\n100 86 5\n20 80 10\n", Kind::NotRising, 2},
      {"repeated frequency", "20 80 10\n100 86 5\n100 87 5\n1000 90 0\n", Kind::NotRising, 3},
      {"falling inside a block",
       "20 80 0\n100 80 0\n## EXTENDED DATA ## OFF AXIS 30 0\n20 -1 0\n200 -2 0\n100 -3 0\n",
       Kind::NotRising, 6},
      {"a block starts a curve anew",
       "20 80 0\n100 80 0\n## EXTENDED DATA ## OFF AXIS 30 0\n20 -1 0\n100 -2 0\n", Kind::None, 0},
      {"a block of angles 0 continues the curve",
       "20 80 0\n100 80 0\n## EXTENDED DATA ## OFF AXIS 0 0\n50 80 0\n", Kind::NotRising, 4},
      // A block's angles follow the number rule, as its data lines do.
      {"block angles with a comma", "20 80 0\n## EXTENDED DATA ## OFF AXIS 60,-15\n20 -1 0\n", Kind::None, 0},
      {"a block's missing angle is 0", "20 80 0\n## EXTENDED DATA ## OFF AXIS 30\n20 -1 0\n", Kind::None, 0},
      {"a block angle with a unit glued on", "20 80 0\n## EXTENDED DATA ## OFF AXIS 30deg 0\n20 -1 0\n",
       Kind::NotAngles, 2},
      {"a hex block angle", "20 80 0\n## EXTENDED DATA ## OFF AXIS 0x1e 0\n20 -1 0\n", Kind::NotAngles, 2},
      {"a block angle past a double", "20 80 0\n## EXTENDED DATA ## OFF AXIS 30 1e999\n20 -1 0\n",
       Kind::NotAngles, 2},
      {"a block marker without angles stays a comment", "20 80 0\n## EXTENDED DATA ## notes\n100 80 0\n",
       Kind::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurveFileProblem p = CheckCurveText(c.text, TDataKind::Spl);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.line, c.line);
  }
}

// An impedance curve's magnitudes are ohms from 1 micro-ohm to 1 Mohm (a
// file of 1e308 ohm gave infinite levels and NaN phases, one of 4.9e-324
// ohm moved the phase of the points beside it by 50 degrees). The same
// lines are a level in dB in an SPL curve, where they are no impedance.
TEST(CurveCheck, ImpedanceMagnitudesAreOhmsWithinAMillionEitherWay) {
  const Case cases[] = {
      {"good", "20 8 10\n100 6.2 5\n1000 12 -20\n", Kind::None, 0},
      {"at the top", "20 1e6 0\n100 8 0\n", Kind::None, 0},
      {"at the bottom", "20 1e-6 0\n100 8 0\n", Kind::None, 0},
      {"the least double", "20 8 0\n100 4.9e-324 0\n", Kind::NotAnImpedance, 2},
      {"just below", "20 9.99e-7 0\n", Kind::NotAnImpedance, 1},
      {"frequency alone", "20\n100\n", Kind::None, 0},
      {"huge", "20 8 0\n1000 1e308 0\n20000 8 0\n", Kind::NotAnImpedance, 2},
      {"above the top", "20 8 0\n100 1000001 0\n", Kind::NotAnImpedance, 2},
      {"negative", "* Z\n20 8 0\n100 -6 0\n", Kind::NotAnImpedance, 3},
      {"zero", "20 0 0\n", Kind::NotAnImpedance, 1},
      {"in an off-axis block", "20 8 0\n## EXTENDED DATA ## OFF AXIS 30 0\n20 -1 0\n", Kind::NotAnImpedance, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurveFileProblem p = CheckCurveText(c.text, TDataKind::Impedance);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.line, c.line);
    EXPECT_NE(CheckCurveText(c.text, TDataKind::Spl).kind, Kind::NotAnImpedance);
  }
}

// An SPL curve's levels lie between -200 and 200 dB, bounds beyond any
// sound in air either way: 1.7e308 dB was taken as 200 dB and showed 209 dB
// on the pages, -1e308 dB was taken as -200 dB and pulled the interpolated
// points beside it down by 200 dB.
TEST(CurveCheck, SplLevelsLieWithin200DbEitherWay) {
  const Case cases[] = {
      {"good", "20 80 10\n100 86 5\n", Kind::None, 0},
      {"at the top", "20 200 0\n100 86 5\n", Kind::None, 0},
      {"at the bottom", "20 -200 0\n100 86 5\n", Kind::None, 0},
      {"far below", "20 -1e308 0\n100 -300 5\n", Kind::LevelOutOfRange, 1},
      {"just below", "20 80 0\n100 -200.001 5\n", Kind::LevelOutOfRange, 2},
      {"frequency alone", "20\n100\n", Kind::None, 0},
      {"just above", "20 80 0\n100 200.001 0\n", Kind::LevelOutOfRange, 2},
      {"huge", "* SPL\n20 80 0\n1000 1.7e308 0\n20000 80 0\n", Kind::LevelOutOfRange, 3},
      {"in an off-axis block", "20 80 0\n## EXTENDED DATA ## OFF AXIS 30 0\n20 250 0\n", Kind::LevelOutOfRange, 3},
      {"comma-separated", "20,80,0\n100,1e300,0\n", Kind::LevelOutOfRange, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurveFileProblem p = CheckCurveText(c.text, TDataKind::Spl);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.line, c.line);
  }
  EXPECT_EQ(CurveLoadReason({Kind::LevelOutOfRange, 3, "1000 1.7e308 0"}),
            "line 3: an SPL level must lie between -200 and 200 dB: 1000 1.7e308 0");
}

// A phase lies within a million degrees either way in both kinds of curve
// (1e20 and 1e308 degrees were taken; no degree is left in such a number).
TEST(CurveCheck, PhasesLieWithinAMillionDegrees) {
  const struct {
    const char* name;
    const char* text;
    Kind kind;
    int line;
  } cases[] = {
      {"wrapped", "20 8 -180\n100 8 180\n", Kind::None, 0},
      {"unwrapped to the bound", "20 8 -1e6\n100 8 1e6\n", Kind::None, 0},
      {"1e20", "20 8 0\n100 8 1e20\n", Kind::PhaseOutOfRange, 2},
      {"-1e308", "20 8 -1e308\n", Kind::PhaseOutOfRange, 1},
      {"just beyond", "20 8 0\n100 8 -1000000.5\n", Kind::PhaseOutOfRange, 2},
  };
  for (const auto& c : cases) {
    for (TDataKind kind : {TDataKind::Spl, TDataKind::Impedance}) {
      SCOPED_TRACE(c.name);
      const CurveFileProblem p = CheckCurveText(c.text, kind);
      EXPECT_EQ(p.kind, c.kind);
      EXPECT_EQ(p.line, c.line);
    }
  }
  EXPECT_EQ(CurveLoadReason({Kind::PhaseOutOfRange, 2, "100 8 1e20"}),
            "line 2: a phase must lie between -1e+06 and 1e+06 degrees: 100 8 1e20");
  EXPECT_EQ(CurveLoadReason({Kind::NotAnImpedance, 2, "100 0 0"}),
            "line 2: an impedance magnitude must lie between 1e-06 and 1e+06 ohm: 100 0 0");
  EXPECT_EQ(CurveLoadReason({Kind::NotAngles, 2, "## EXTENDED DATA ## OFF AXIS 30deg 0"}),
            "line 2 is not an off-axis block's angles (\"OFF AXIS\", h and v in degrees) as numbers (a point "
            "for decimals): ## EXTENDED DATA ## OFF AXIS 30deg 0");
}

// The fixture as a measured driver's SPL file: refused and named with its
// line, as its impedance file would be.
TEST(CurveCheck, AnSplFileBeyondTheBoundIsNotUsed) {
  GridDataContext ctx = LogGridContext();
  const std::string path = TestDataPath("curves/spl_1_7e308.frd");
  TData spl(&ctx, TDataKind::Spl);
  EXPECT_FALSE(spl.LoadFromFile(path));
  EXPECT_EQ(spl.loadProblem.kind, Kind::LevelOutOfRange);
  EXPECT_EQ(CurveLoadFailureText(spl), "\"" + path +
                                           "\", line 4: an SPL level must lie between -200 and 200 dB:\n2000 1.7e308 -45\n"
                                           "The file is not used.");
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(spl.data[i], TComplex(1, 0)) << i;
  TData z(&ctx, TDataKind::Impedance);
  EXPECT_FALSE(z.LoadFromFile(path));
  EXPECT_EQ(z.loadProblem.kind, Kind::NotAnImpedance);
}

// The small fixtures of the bounds either way, as a measured driver's
// curves read them: each refused, named with its line, and flat.
TEST(CurveCheck, FixturesBeyondTheBoundsEitherWayAreNotUsed) {
  GridDataContext ctx = LogGridContext();
  const struct {
    const char* file;
    TDataKind kind;
    Kind problem;
    int line;
  } cases[] = {
      {"curves/spl_minus_1e308.frd", TDataKind::Spl, Kind::LevelOutOfRange, 4},
      {"curves/impedance_least_double.zma", TDataKind::Impedance, Kind::NotAnImpedance, 4},
      {"curves/phase_1e20.frd", TDataKind::Spl, Kind::PhaseOutOfRange, 3},
      {"curves/phase_1e20.frd", TDataKind::Impedance, Kind::PhaseOutOfRange, 3},
      // "500 nan 0" has a frequency: a data line whose level is no number.
      {"loudspeaker/nan_line.frd", TDataKind::Spl, Kind::NotNumbers, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TData curve(&ctx, c.kind);
    EXPECT_FALSE(curve.LoadFromFile(TestDataPath(c.file)));
    EXPECT_EQ(curve.loadProblem.kind, c.problem);
    EXPECT_EQ(curve.loadProblem.line, c.line);
    EXPECT_NE(CurveLoadFailureText(curve).find("The file is not used."), std::string::npos);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(curve.data[i], TComplex(1, 0)) << i;
  }
}

// A refused file leaves the curve flat and unused, whatever it held before;
// the message names the file and shows the line.
TEST(CurveCheck, ARefusedFileIsNotUsedAndNamed) {
  GridDataContext ctx = LogGridContext();
  const std::string dir = MakeTestDir("curve_check");
  const std::string good = dir + "/good.frd";
  const std::string falling = dir + "/falling.frd";
  const std::string word = dir + "/word.frd";
  const std::string empty = dir + "/empty.frd";
  WriteTextFile(good, kGood);
  WriteTextFile(falling, "20000 78 170\n1000 90 -20\n20 80 10\n");
  WriteTextFile(word, "20 80 10\n20.5 eighty 0\n");
  WriteTextFile(empty, "");
  // Past the size limit (a sparse file: nothing is written).
  const std::string huge = dir + "/huge.frd";
  WriteTextFile(huge, "");
  std::filesystem::resize_file(huge, std::uintmax_t{86} << 20);
  struct Refused {
    std::string path;
    Kind kind;
    std::string message;
    std::string reason;  // for the list of files a project could not load
  };
  const Refused refused[] = {
      {falling, Kind::NotRising,
       "\"" + falling + "\", line 2: the frequency does not rise above the line before:\n1000 90 -20\n"
       "The file is not used.",
       "line 2: the frequency does not rise above the line before: 1000 90 -20"},
      {word, Kind::NotNumbers,
       "\"" + word + "\", line 2 is not frequency, magnitude and phase as numbers (a point for "
       "decimals):\n20.5 eighty 0\nThe file is not used.",
       "line 2 is not frequency, magnitude and phase as numbers (a point for decimals): 20.5 eighty 0"},
      {empty, Kind::NoData, "\"" + empty + "\" holds no curve data for the frequency range: the file is not used.",
       "no curve data for the frequency range"},
      {dir + "/missing.frd", Kind::NotOpened,
       "Cannot open \"" + dir + "/missing.frd\":\nNo such file or directory", "No such file or directory"},
      {huge, Kind::NotOpened,
       "Cannot open \"" + huge + "\":\nit is larger than 64 MB, more than any measured curve",
       "it is larger than 64 MB, more than any measured curve"},
      {dir, Kind::NotOpened, "Cannot open \"" + dir + "\":\nit is not a regular file (a directory or device)",
       "it is not a regular file (a directory or device)"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.path);
    TData d(&ctx, TDataKind::Spl);
    ASSERT_TRUE(d.LoadFromFile(good));
    EXPECT_EQ(CurveLoadFailureText(d), "");
    EXPECT_FALSE(d.LoadFromFile(r.path));
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.loadProblem.kind, r.kind);
    EXPECT_EQ(CurveLoadFailureText(d), r.message);
    EXPECT_EQ(CurveLoadReason(d.loadProblem), r.reason);
    for (int i = 0; i < ctx.count; ++i) ASSERT_EQ(d.data[i], TComplex(1, 0)) << i;
  }
  TData d(&ctx, TDataKind::Spl);
  EXPECT_FALSE(d.LoadFromFile(word));
  // Clear forgets the problem with the file.
  d.Clear();
  EXPECT_EQ(CurveLoadFailureText(d), "");
}

}  // namespace

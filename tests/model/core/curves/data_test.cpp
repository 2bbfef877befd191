/*
 * Loads measured curve files into TData and checks the resampled points against values worked out
 * by hand. A GridDataContext supplies the frequency grid, the project directory and the list of
 * files that could not be read; LoadFromFile reads a file against that grid and fills data, mag,
 * phase and the two off-axis lists. Since the grid belongs to the context, a curve has to be
 * loaded again after the grid changes. The later tests feed absent, special, damaged and ambiguous
 * files, where a failed load must leave the flat curve behind instead of part of a reading.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

#include "../../loudspeaker/data_test_support.h"
#include "core/support/angles.h"

namespace {

// A new curve is what a cleared one is: flat, no file, each list its 0°
// curve alone.
TEST(tdata_new, ANewCurveIsLikeAClearedOne) {
  GridDataContext ctx = LogGridContext();
  TData loaded(&ctx, TDataKind::Spl);
  // A real file goes in first, so that Clear has levels, phases and a name to undo; clearing an
  // untouched curve would show nothing.
  ASSERT_TRUE(loaded.LoadFromFile(TestDataPath("loudspeaker/plain.frd")));
  loaded.Clear();
  const TData fresh(&ctx, TDataKind::Spl);
  // The const reference gives both pointers in the loop's braced list the type const TData*; with
  // &loaded the types would differ and the list would not compile.
  const TData& cleared = loaded;
  for (const TData* d : {&fresh, &cleared}) {
    EXPECT_EQ(d->mag, std::vector<double>(TData::kPoints, 0.0));
    EXPECT_EQ(d->phase, std::vector<double>(TData::kPoints, 0.0));
    // Flat means a complex value of 1 at every point: 20·log10(1) = 0 dB at 0°, which agrees with
    // the zeros in mag and phase.
    EXPECT_EQ(d->data, std::vector<TComplex>(TData::kPoints, TComplex(1, 0)));
    EXPECT_EQ(d->fName, "*.txt");
    EXPECT_FALSE(d->valid || d->flat || d->hasOffAxis || d->hasH || d->hasV);
    ASSERT_EQ(d->offAxisH.size(), 1u);
    ASSERT_EQ(d->offAxisV.size(), 1u);
    EXPECT_EQ(d->offAxisH[0].angle, 0);
    EXPECT_EQ(d->offAxisV[0].angle, 0);
  }
}

// The same measurement written in several text styles must give equal numbers at every grid point.
// The comparison is exact on purpose: a tolerance would hide a reader that rounds one notation
// differently from another.
TEST(tdata_dialects, EveryDialectGivesThePlainBits) {
  GridDataContext ctx = LogGridContext();
  TData plain(&ctx, TDataKind::Spl);
  ASSERT_TRUE(plain.LoadFromFile(TestDataPath("loudspeaker/plain.frd")));
  for (const char* name : {"tabs_crlf.frd", "comments.frd", "csv.frd", "sci.frd",
                           "long_comment.frd"}) {
    SCOPED_TRACE(name);
    TData d(&ctx, TDataKind::Spl);
    EXPECT_TRUE(d.LoadFromFile(TestDataPath(std::string("loudspeaker/") + name)));
    EXPECT_TRUE(d.valid);
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(d.data[i], plain.data[i]) << i;
    }
  }
}

// Checks a value between two file lines, and values held outside the file's range. The grid has
// 1000 points from 20 Hz to 20 kHz in equal ratios, so f[i] = 20·1000^(i/999) and index 333 is a
// third of the way: 20·10 = 200 Hz.
TEST(tdata_dialects, InterpolatedAndHeldValues) {
  GridDataContext ctx = LogGridContext();
  TData d(&ctx, TDataKind::Spl);
  ASSERT_TRUE(d.LoadFromFile(TestDataPath("loudspeaker/plain.frd")));
  EXPECT_NEAR(ctx.f[333], 200, 1e-9);
  // Levels run linearly over log frequency. 200 Hz is log10(2) = 0.301 of a decade above 100 Hz,
  // so at 4 dB per decade the level is 86 + 1.204 = 87.204 dB.
  EXPECT_NEAR(d.mag[333], 86 + 4 * std::log10(2.0), 1e-9);
  EXPECT_NEAR(d.phase[333], 5, 1e-9);
  // One step below the top, f[998] is about 19862 Hz, 0.990 octave above 10 kHz, which at −6 dB
  // per octave gives about 78.06 dB.
  EXPECT_NEAR(d.mag[998], 84 - 6 * std::log2(ctx.f[998] / 10000), 1e-9);
  EXPECT_NEAR(d.phase[998], 170, 1e-9);
  // The file's last line lies on the top grid point: that point takes it.
  EXPECT_EQ(ctx.f[999], 20000);
  EXPECT_NEAR(d.mag[999], 78, 1e-9);
  EXPECT_NEAR(d.phase[999], 170, 1e-9);

  GridDataContext wide = LogGridContext(1, 50000, 500);
  TData w(&wide, TDataKind::Spl);
  ASSERT_TRUE(w.LoadFromFile(TestDataPath("loudspeaker/plain.frd")));
  // This grid starts at 1 Hz, below the file's first line, so the first line's level and phase are
  // held downwards and not extrapolated along the slope.
  EXPECT_NEAR(w.mag[0], 80, 1e-9);
  EXPECT_NEAR(w.phase[0], 10, 1e-9);
}

// The file samples two formulas that are straight lines over log frequency, so interpolation
// between its 60 lines must reproduce them at every grid point checked, whatever the spacing of
// the lines. The phase formula climbs only from 10° to about 60° over the range, so no wrap at
// ±180° disturbs the comparison.
TEST(tdata_resample, FollowsLogLinearFormulas) {
  GridDataContext ctx = LogGridContext();
  const std::string dir = MakeTestDir("tdata_formula");
  std::string text;
  char buf[128];
  for (int k = 0; k < 60; ++k) {
    const double f = 20 * std::pow(1000.0, k / 59.0);
    // Seventeen significant digits bring a double back exactly from text; fewer would add an error
    // of the test's own to the 1e-9 tolerance.
    std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g\n", f, 10 * std::log2(f / 100),
                  10 + 5 * std::log2(f / 20));
    text += buf;
  }
  WriteTextFile(dir + "/f.txt", text);
  TData d(&ctx, TDataKind::Spl);
  ASSERT_TRUE(d.LoadFromFile(dir + "/f.txt"));
  for (int i = 1; i < 1000; ++i) {
    const double f = ctx.f[i];
    ASSERT_NEAR(d.mag[i], 10 * std::log2(f / 100), 1e-9) << i;
    ASSERT_NEAR(d.phase[i], 10 + 5 * std::log2(f / 20), 1e-9) << i;
  }
}

// The top grid point of a curve that runs past the grid is computed like any
// other, not a copy of the point below it: on a line exactly there it is that
// line's value, between two lines their interpolation, in both kinds.
TEST(tdata_resample, TopGridPointOfACurveThatRunsPastTheGrid) {
  // With 200 points the last index is 199. It must be exactly 20000, or the cases with a line at
  // 20 kHz would test interpolation instead of an exact hit.
  GridDataContext ctx = LogGridContext(20, 20000, 200);
  ASSERT_EQ(ctx.f[199], 20000);
  const std::string dir = MakeTestDir("tdata_top");
  struct Case {
    const char* name;
    const char* text;
    TDataKind kind;
    bool onTheLine;  // the file holds a line at 20 kHz
    double level, degrees;
  } cases[] = {
      // 6 dB (or 2 ohm) and −30 degrees per octave up to 40 kHz.
      {"on.txt", "10000 60 -30\n20000 66 -60\n40000 72 -90\n", TDataKind::Spl, true, 66, -60},
      {"between.txt", "10000 60 -30\n40000 72 -90\n", TDataKind::Spl, false, 66, -60},
      {"on.zma", "10000 6 30\n20000 8 45\n40000 10 60\n", TDataKind::Impedance, true, 8, 45},
      {"between.zma", "10000 6 30\n40000 10 60\n", TDataKind::Impedance, false, 8, 45},
  };
  // 20 kHz lies one octave from both 10 kHz and 40 kHz, so halfway in log frequency. The SPL level
  // is then (60 + 72) / 2 = 66 dB and the impedance (6 + 10) / 2 = 8 ohm, the same as on the line
  // that the "on" files hold there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTextFile(dir + "/" + c.name, c.text);
    TData d(&ctx, c.kind);
    ASSERT_TRUE(d.LoadFromFile(dir + "/" + c.name));
    // SPL is stored as a linear magnitude, 66 dB being 10^(66/20) ≈ 1995, while an impedance
    // magnitude is stored in ohms as read.
    const double magnitude = c.kind == TDataKind::Spl ? std::pow(10.0, c.level / 20) : c.level;
    const TComplex expected = std::polar(magnitude, c.degrees * kRadiansPerDegree);
    if (c.onTheLine) {
      // On a line no interpolation may touch the value, so it must match to the last bit; between
      // lines rounding is allowed, scaled by the magnitude.
      EXPECT_EQ(d.data[199], expected);
    } else {
      EXPECT_NEAR(std::abs(d.data[199] - expected), 0, 1e-12 * magnitude);
    }
    EXPECT_NEAR(d.mag[199], c.level, 1e-9);
    EXPECT_NEAR(d.phase[199], c.degrees, 1e-9);
    // The point below lies on the same slope, one grid step lower.
    const double octaves = std::log2(ctx.f[198] / 20000);
    // One grid step is log2(1000)/199 ≈ 0.050 octave, so index 198 expects about 65.70 dB for SPL
    // and 7.90 ohm for impedance. A top point merely copied from its neighbour would give both
    // indexes one value.
    const double slope = c.kind == TDataKind::Spl ? 6 : 2;
    EXPECT_NEAR(d.mag[198], c.level + slope * octaves, 1e-9);
  }
}

TEST(tdata_resample, SmallFilesAndClipping) {
  GridDataContext ctx = LogGridContext();
  const std::string dir = MakeTestDir("tdata_small");
  char buf[64];
  // The line's frequency is printed with 17 digits, so that it reads back as exactly ctx.f[400]; a
  // shorter number would fall beside the grid point and be interpolated.
  std::snprintf(buf, sizeof buf, "%.17g 77 12\n20000 60 12\n", ctx.f[400]);
  // Exact hit: the grid point takes the data value.
  WriteTextFile(dir + "/hit.txt", std::string("10 70 12\n") + buf);
  TData hit(&ctx, TDataKind::Spl);
  ASSERT_TRUE(hit.LoadFromFile(dir + "/hit.txt"));
  EXPECT_EQ(hit.data[400], std::polar(std::pow(10.0, 77 / 20.0), 12 * kRadiansPerDegree));

  WriteTextFile(dir + "/one.txt", "1000 90 0\n");
  TData one(&ctx, TDataKind::Spl);
  ASSERT_TRUE(one.LoadFromFile(dir + "/one.txt"));
  // A single line leaves nothing to interpolate: its level holds over the whole grid, below and
  // above 1 kHz.
  for (int i = 0; i < 1000; ++i) ASSERT_NEAR(one.mag[i], 90, 1e-12);

  // An SPL level within 200 dB either way is read as it is (beyond, the
  // curve check refuses it).
  struct Case { const char* text; TDataKind kind; double expect; } cases[] = {
      {"1000 200 0\n", TDataKind::Spl, 200}, {"1000 250 0\n", TDataKind::Impedance, 250},
      {"1000 -200 0\n", TDataKind::Spl, -200}};
  for (const Case& c : cases) {
    WriteTextFile(dir + "/clip.txt", c.text);
    TData d(&ctx, c.kind);
    ASSERT_TRUE(d.LoadFromFile(dir + "/clip.txt"));
    // With phase 0 the real part of an impedance is its value in ohms; SPL has to be turned back
    // from linear magnitude, 200 dB being 10^10.
    const double level = c.kind == TDataKind::Spl ? 20 * std::log10(std::abs(d.data[500]))
                                                  : d.data[500].real();
    EXPECT_NEAR(level, c.expect, 1e-9) << c.text;
  }

  // A negative impedance is no impedance: the file is not used.
  WriteTextFile(dir + "/clip.txt", "1000 -300 0\n");
  TData negative(&ctx, TDataKind::Impedance);
  EXPECT_FALSE(negative.LoadFromFile(dir + "/clip.txt"));
  EXPECT_EQ(negative.loadProblem.kind, CurveFileProblem::Kind::NotAnImpedance);
  // The refused file leaves the flat value of 1 in place; no trace of the −300 may remain.
  EXPECT_EQ(negative.data[500], TComplex(1, 0));

  // +170 and −170 around 200 Hz: the nearer point, not a value near 0.
  WriteTextFile(dir + "/wrap.txt", "150 80 170\n210 80 -170\n");
  TData wrap(&ctx, TDataKind::Spl);
  ASSERT_TRUE(wrap.LoadFromFile(dir + "/wrap.txt"));
  // ln(200/150) / ln(210/150) = 0.288 / 0.336 ≈ 0.855, past the midpoint, so the −170° end is
  // taken. Plain interpolation would run the long way round, through 0, and give about −121°.
  EXPECT_NEAR(wrap.phase[333], -170, 1e-9);  // 200 Hz is nearer 210 Hz in ln f

  // Two columns, with no phase, and CRLF line ends. The missing phase reads as 0°.
  WriteTextFile(dir + "/z.zma", "10 8\r\n1000 16\r\n");
  TData z(&ctx, TDataKind::Impedance);
  ASSERT_TRUE(z.LoadFromFile(dir + "/z.zma"));
  // ln(20) / ln(100) ≈ 0.650, so 200 Hz expects 8 + 8·0.650 ≈ 13.2 ohm.
  const double t = std::log(ctx.f[333] / 10) / std::log(100.0);
  EXPECT_NEAR(z.mag[333], 8 + 8 * t, 1e-9);
  EXPECT_NEAR(z.phase[333], 0, 1e-9);
}

// Three ways to get no curve: a file of comments only, a file whose lines all lie below the grid's
// 1 Hz start, and a file that is not there. Each is tried with reporting off and on, because a
// failed load is flat both times but is listed in missing only while reporting is on.
TEST(tdata_failure, FilesThatYieldNothingAreFlatAndReportedWhileOpening) {
  GridDataContext ctx = LogGridContext(1, 20000, 500);
  const std::string dir = MakeTestDir("tdata_empty");
  WriteTextFile(dir + "/comments.txt", "* nothing\n# here\n");
  WriteTextFile(dir + "/low.txt", "0.1 80 0\n0.3 81 0\n0.5 82 0\n");
  for (const char* name : {"/comments.txt", "/low.txt", "/absent.txt"}) {
    for (bool opening : {false, true}) {
      ctx.reporting = opening;
      ctx.missing.clear();
      TData d(&ctx, TDataKind::Spl);
      EXPECT_FALSE(d.LoadFromFile(dir + name)) << name;
      EXPECT_FALSE(d.valid);
      for (int i = 0; i < 1000; ++i) ASSERT_EQ(d.data[i], TComplex(1, 0));
      EXPECT_EQ(ctx.missing.size(), opening ? 1u : 0u) << name;
    }
  }
  // No file chosen: never opened, never reported.
  ctx.reporting = true;
  ctx.missing.clear();
  TData none(&ctx, TDataKind::Spl);
  // This is the name a curve without a file carries, so it must not count as a missing file even
  // while reporting is on.
  EXPECT_FALSE(none.LoadFromFile("*.txt"));
  EXPECT_TRUE(ctx.missing.empty());
}

// A directory, a FIFO without a writer and a device are no curve: read
// like a missing file, without blocking or reading without end.
TEST(tdata_failure, NamesThatAreNoRegularFileAreFlatAndReported) {
  GridDataContext ctx = LogGridContext(20, 20000, 100);
  const std::string dir = MakeTestDir("tdata_special");
  ctx.projectDir = dir + "/";
  ctx.reporting = true;
  // Opening a FIFO for reading normally waits until a writer turns up, so a loader that opened
  // this name without first checking its type would hang the test.
  ASSERT_EQ(::mkfifo((dir + "/fifo.frd").c_str(), 0600), 0);
  for (const std::string& name : {dir, dir + "/", dir + "/fifo.frd", std::string("/dev/zero"),
                                  std::string("sub/"), std::string("C:\\Meas\\")}) {
    ctx.missing.clear();
    TData d(&ctx, TDataKind::Spl);
    EXPECT_FALSE(d.LoadFromFile(name)) << name;
    EXPECT_EQ(d.data[5], TComplex(1, 0)) << name;
    // The list keeps the name as it was given, not a path resolved against projectDir, so a
    // message can show what the project itself says.
    EXPECT_EQ(ctx.missing, std::vector<std::string>{name}) << name;
  }
}

// The curve first loads with a 30° block, then its file disappears. The failed second load must
// drop the off-axis state too, or the old 87 dB curve would be set against a flat on-axis one.
TEST(tdata_failure, DeletedOffAxisFileResetsTheLists) {
  GridDataContext ctx = LogGridContext();
  const std::string dir = MakeTestDir("tdata_deleted");
  WriteTextFile(dir + "/oa.txt",
                "100 90 0\n10000 90 0\n## EXTENDED DATA ## OFF AXIS 30 0\n100 87 0\n10000 87 0\n");
  TData d(&ctx, TDataKind::Spl);
  ASSERT_TRUE(d.LoadFromFile(dir + "/oa.txt"));
  EXPECT_TRUE(d.hasOffAxis);
  std::filesystem::remove(dir + "/oa.txt");
  EXPECT_FALSE(d.LoadFromFile(""));
  EXPECT_FALSE(d.hasOffAxis);
  EXPECT_EQ(d.offAxisH.size(), 1u);
  // With only the 0° entries left, any direction gives the on-axis value, here without a rounding
  // difference.
  EXPECT_EQ(d.GetOffAxisValue(400, 30, 0), d.data[400]);
}

TEST(tdata_reload, GridChangeAndMovedProjects) {
  GridDataContext ctx = LogGridContext();
  TData d(&ctx, TDataKind::Spl);
  ASSERT_TRUE(d.LoadFromFile(TestDataPath("loudspeaker/plain.frd")));
  // Changing the grid does not resample the curve by itself; the load that follows does. Index 0
  // then means 1 Hz instead of 20 Hz and holds the file's lowest level, 80 dB.
  ctx.SetLogGrid(1, 50000, 500);
  ASSERT_TRUE(d.LoadFromFile(""));
  EXPECT_NEAR(d.mag[0], 80, 1e-9);

  // A Windows path from an old project, the file renamed in case.
  const std::string dir = MakeTestDir("tdata_moved");
  std::filesystem::copy_file(TestDataPath("loudspeaker/plain.frd"), dir + "/woofer.frd");
  GridDataContext moved = LogGridContext();
  moved.projectDir = dir + "/";
  TData w(&moved, TDataKind::Spl);
  // The directory does not exist here, so the file name alone is looked for in projectDir, without
  // regard to case.
  EXPECT_TRUE(w.LoadFromFile("C:\\Meas\\Woofer.FRD"));
  // The curve takes over the path that was found, in the spelling on disk, so later loads no
  // longer depend on the search.
  EXPECT_EQ(w.fName, dir + "/woofer.frd");
  // Two names matching without case: no guess.
  std::filesystem::copy_file(TestDataPath("loudspeaker/plain.frd"), dir + "/WOOFER.frd");
  TData twice(&moved, TDataKind::Spl);
  EXPECT_FALSE(twice.LoadFromFile("C:\\Meas\\Woofer.FRD"));
  EXPECT_TRUE(twice.LoadFromFile("C:/Other/woofer.frd"));  // the exact name still opens
}

// German number format uses a decimal comma, which C functions such as strtod follow. A reader
// built on them would stop at the point in "1.5", so parsing must not depend on the locale.
TEST(tdata_locale, GermanLocaleReadsTheSameBits) {
  GridDataContext ctx = LogGridContext();
  TData c(&ctx, TDataKind::Spl);
  ASSERT_TRUE(c.LoadFromFile(TestDataPath("loudspeaker/sci.frd")));
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 locale missing";
  TData g(&ctx, TDataKind::Spl);
  const bool ok = g.LoadFromFile(TestDataPath("loudspeaker/sci.frd"));
  // The locale belongs to the whole process. It is put back before any further assertion can leave
  // the test, so a failure here does not spill into later tests.
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(ok);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(g.data[i], c.data[i]);
}

// Off-axis blocks: levels relative to the on-axis curve.
double RelDb(const TData& d, int i, double h, double v) {
  // The result is in dB: 0 means as loud as on axis, −6 about half the magnitude. The index i is a
  // grid point, h and v are degrees.
  return 20 * std::log10(std::abs(d.GetOffAxisValue(i, h, v) / d.data[i]));
}

// Three files: one with positive angles only, one with both signs, one with vertical and useless
// blocks. The index 500 used throughout is about 634 Hz, well inside the 100 Hz to 10 kHz of the
// data.
TEST(tdata_offaxis, BlocksMirroringAndHolding) {
  GridDataContext ctx = LogGridContext();
  const std::string dir = MakeTestDir("tdata_blocks");
  WriteTextFile(dir + "/a.txt",
                "100 90 0\n10000 90 0\n"
                "## EXTENDED DATA ## OFF AXIS 30 0\n100 87 0\n10000 87 0\n"
                "## EXTENDED DATA ## OFF AXIS 60,0\n100 81 0\n10000 81 0\n");
  TData a(&ctx, TDataKind::Spl);
  ASSERT_TRUE(a.LoadFromFile(dir + "/a.txt"));
  // The blocks lie at −3 dB (30°) and −9 dB (60°), so 45° is halfway at −6. With no negative
  // angles measured, −30° mirrors +30°; beyond the last block, 75° holds the −9 dB of 60°.
  EXPECT_NEAR(RelDb(a, 500, 45, 0), -6, 1e-9);
  EXPECT_NEAR(RelDb(a, 500, -30, 0), -3, 1e-9);
  EXPECT_NEAR(RelDb(a, 500, 75, 0), -9, 1e-9);

  WriteTextFile(dir + "/b.txt",
                "100 90 0\n10000 90 0\n"
                "## EXTENDED DATA ## OFF AXIS 30 0\n100 87 0\n10000 87 0\n"
                "## EXTENDED DATA ## OFF AXIS -30 0\n100 84 0\n10000 84 0\n");
  TData b(&ctx, TDataKind::Spl);
  ASSERT_TRUE(b.LoadFromFile(dir + "/b.txt"));
  // The list is sorted by angle whatever the order in the file, and the on-axis curve takes its
  // place at 0° between the two blocks.
  ASSERT_EQ(b.offAxisH.size(), 3u);
  EXPECT_EQ(b.offAxisH[0].angle, -30);
  EXPECT_EQ(b.offAxisH[1].angle, 0);
  EXPECT_EQ(b.offAxisH[2].angle, 30);
  EXPECT_EQ(b.offAxisV.size(), 1u);
  // A measured −30° block replaces mirroring: 84 − 90 = −6 dB, not the −3 dB of the +30° side.
  EXPECT_NEAR(RelDb(b, 500, -30, 0), -6, 1e-9);

  WriteTextFile(dir + "/c.txt",
                "100 90 0\n10000 90 0\n"
                "## EXTENDED DATA ## OFF AXIS 0 -30\n100 84 0\n10000 84 0\n"
                "## EXTENDED DATA ## OFF AXIS 0 0\n20000 84 0\n"
                "## EXTENDED DATA ## OFF AXIS 45 0\n"
                "## EXTENDED DATA ##\n");
  TData c(&ctx, TDataKind::Spl);
  ASSERT_TRUE(c.LoadFromFile(dir + "/c.txt"));
  // Only the −30° block joins the on-axis entry; the block at 0 0 adds no second one for the same
  // direction.
  ASSERT_EQ(c.offAxisV.size(), 2u);
  EXPECT_EQ(c.offAxisV[0].angle, -30);
  EXPECT_EQ(c.offAxisH.size(), 1u);  // the empty 45° block is dropped
  EXPECT_NEAR(RelDb(c, 500, 0, -30), -6, 1e-9);
}

// Damaged files: clear results, never a crash or an overrun.
TEST(tdata_hostile, DamagedFilesStayBounded) {
  GridDataContext ctx = LogGridContext();
  const std::string dir = MakeTestDir("tdata_hostile");
  std::string many = "100 90 0\n10000 90 0\n";
  // 1200 blocks fall on only 500 different angles, 1 to 500, so angles repeat and many lie beyond
  // a full half turn.
  for (int k = 1; k <= 1200; ++k) {
    many += "## EXTENDED DATA ## OFF AXIS " + std::to_string(k % 500 + 1) + " 0\n100 80 0\n";
  }
  const std::string longLine = std::string(100000, '7') + " 80 0\n";
  // A line whose frequency is not finite is passed over and the rest still counts, but a level
  // that is not finite rejects the file. A line without phase or line end is enough for a curve,
  // while an off-axis block without on-axis data is not. The binary text is given an explicit
  // length because its first byte is zero, which would otherwise end the string.
  struct Case { std::string name, text; bool valid; } cases[] = {
      {"long", "100 90 0\n" + longLine + "1000 90 0\n", true},
      {"many", many, true},
      {"nan", "nan 80 0\n1e999 80 0\ninf 80 0\n1000 80 0\n", true},
      {"nan level", "100 nan 0\n1000 80 0\n", false},
      {"1e999 level", "100 1e999 0\n1000 80 0\n", false},
      {"binary", std::string("\0\xff\x01\n\x80\x81 1 2\r\r\r\n", 12), false},
      {"truncated", "100 90", true},
      {"commas", ",,,,\n,,1000,,\n", true},
      {"block only", "## EXTENDED DATA ## OFF AXIS 30 0\n100 80 0\n", false},
      {"empty", "", false}};
  for (const Case& c : cases) {
    WriteTextFile(dir + "/h.txt", c.text);
    TData d(&ctx, TDataKind::Spl);
    EXPECT_EQ(d.LoadFromFile(dir + "/h.txt"), c.valid) << c.name;
    EXPECT_LE(d.offAxisH.size(), 1000u);
    // This holds for refused files as well as accepted ones, since the flat curve is finite. The
    // two lookups after it use angles that are huge or not a number; their results are dropped, as
    // what counts is that they return.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(std::isfinite(std::abs(d.data[i]))) << c.name;
    (void)d.GetOffAxisValue(999, 1e308, -1e308);
    (void)d.GetOffAxisValue(5, std::nan(""), 90);
  }
}

}  // namespace

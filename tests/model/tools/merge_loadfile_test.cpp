// Resampling rules of a measurement file onto the tool's grid.
#include "merge_fixture.h"

namespace {

using merge_loadfile = MergeFixture;

// For a file that opens but yields no usable line; one that cannot be opened has a message of its
// own.
constexpr const char* kNoData =
    "No data found in file.\nExpected lines of frequency (Hz), magnitude (dB) and phase (degrees).";

TEST_F(merge_loadfile, LogFrequencyInterpolation) {
  TAddData& d = AddText("a.frd", "100 0 0\n1000 20 0\n");
  int inside = 0;
  for (int i = 0; i < settings().n(); ++i) {
    // Only points strictly between the two lines follow the slope of 20 dB per decade; the count
    // below makes sure that the loop tested some.
    if (f(i) <= 100 || f(i) >= 1000) continue;
    ASSERT_NEAR(Db(d.data[i]), 20 * std::log10(f(i) / 100), 1e-9) << i;
    ++inside;
  }
  EXPECT_GT(inside, 100);
  EXPECT_NEAR(Db(d.data[265]), 9.908900, 1e-6);
}

TEST_F(merge_loadfile, PhaseUnwrappedBeforeInterpolating) {
  // From -170 to 170 the short way is 20 degrees down through 180, not 340 up. Point 265 lies
  // 0.4954 of the way along: -170 - 9.909 = -179.909. The next point passes -180 and reads as
  // 179.903.
  TAddData& d = AddText("a.frd", "100 0 -170\n1000 0 170\n");
  for (int i = 0; i <= 212; ++i) ASSERT_NEAR(Deg(d.data[i]), -170, 1e-9) << i;
  EXPECT_NEAR(Deg(d.data[265]), -179.9089, 1e-4);
  EXPECT_NEAR(Deg(d.data[266]), 179.9028, 1e-4);
}

TEST_F(merge_loadfile, EndRepeatsTheLastComputedPoint) {
  TAddData& d = AddText("a.frd", "100 80 0\n1000 90 10\n10000 84 20\n");
  // This is the last grid point below 10000 Hz. Those after it copy its value and do not take the
  // 84 dB of the last line.
  EXPECT_NEAR(f(424), 9833.59, 0.01);
  for (int i = 425; i < 500; ++i) ASSERT_EQ(d.data[i], d.data[424]) << i;
}

TEST_F(merge_loadfile, OnePointHoldsEverywhere) {
  TAddData& d = AddText("a.frd", "1000 90 0\n");
  for (int i = 0; i < 500; ++i) ASSERT_NEAR(Db(d.data[i]), 90, 1e-9) << i;
  EXPECT_TRUE(prompter().shown.empty());
}

TEST_F(merge_loadfile, NoDataIsReportedAndStaysFlat) {
  const struct {
    const char* name;
    // The third text has well-formed lines, but frequencies this low count as no data.
    const char* text;
  } cases[] = {{"comments", "* header\n# more\n; x\n"}, {"empty", ""}, {"below", "0.2 80 0\n0.5 90 0\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompter().shown.clear();
    TAddData& d = AddText(c.name, c.text);
    for (int i = 0; i < 500; ++i) {
      ASSERT_EQ(d.data[i], TComplex(1, 0));
      ASSERT_EQ(d.dB[i], 0);
    }
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].text, kNoData);
    EXPECT_EQ(prompter().shown[0].caption, "Browse file");
  }
}

TEST_F(merge_loadfile, MissingFileWarnsAndIsStillAdded) {
  // The item keeps the path as its name and stays flat, so a failed load does not drop it from the
  // list.
  TAddData& d = AddFile(dir + "/missing.frd");
  EXPECT_EQ(tool().add.Count(), 1);
  EXPECT_EQ(d.name, dir + "/missing.frd");
  for (int i = 0; i < 500; ++i) ASSERT_EQ(d.data[i], TComplex(1, 0));
  ASSERT_EQ(prompter().shown.size(), 1u);
  EXPECT_EQ(prompter().shown[0].text, "Could not open file.\nCheck if path and filename is correct.");
  EXPECT_EQ(prompter().shown[0].caption, "Browse file");
}

TEST_F(merge_loadfile, RepeatedLineChangesNothing) {
  TAddData& once = AddText("once", "20 80 10\n100 86 5\n1000 90 -20\n");
  // Two lines at one frequency enclose an interval of zero width, which interpolation must not
  // divide by.
  TAddData& twice = AddText("twice", "20 80 10\n100 86 5\n100 86 5\n1000 90 -20\n1000 90 -20\n");
  for (int i = 0; i < 500; ++i) ASSERT_EQ(once.data[i], twice.data[i]) << i;
}

}  // namespace

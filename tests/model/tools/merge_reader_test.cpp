// The merge tool reads measurement files in every dialect the measured
// curves accept, with its own resampling.
#include <clocale>

#include "merge_fixture.h"

namespace {

using merge_reader = MergeFixture;

const char* const kDialects[] = {"loudspeaker/tabs_crlf.frd",   "loudspeaker/comments.frd",
                                 "loudspeaker/csv.frd",         "loudspeaker/sci.frd",
                                 "loudspeaker/long_comment.frd",
                                 "tools/merge/no_final_newline.frd"};

void ExpectSameBits(const TDataK& a, const TDataK& b, int n) {
  for (int i = 0; i < n; ++i) ASSERT_EQ(a.data[i], b.data[i]) << i;
}

TEST_F(merge_reader, EveryDialectGivesThePlainBits) {
  TAddData& plain = AddFile(TestDataPath("loudspeaker/plain.frd"));
  for (const char* name : kDialects) {
    SCOPED_TRACE(name);
    tool().add.RemoveItem(1);
    ExpectSameBits(AddFile(TestDataPath(name)), plain, settings().n());
  }
  EXPECT_TRUE(prompter().shown.empty());
}

TEST_F(merge_reader, GermanLocaleReadsTheSameBits) {
  TAddData& plain = AddFile(TestDataPath("loudspeaker/plain.frd"));
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 locale missing";
  std::vector<std::unique_ptr<TMergeData>> read;
  for (const char* name : kDialects) read.push_back(TMergeData::Create(tool().settings, TestDataPath(name)));
  std::setlocale(LC_ALL, "C");
  for (const auto& d : read) ExpectSameBits(*d, plain, settings().n());
}

TEST_F(merge_reader, HoldsInterpolatesUnwrapsAndRepeats) {
  TAddData& d = AddFile(TestDataPath("loudspeaker/plain.frd"));
  ASSERT_EQ(settings().n(), 500);
  EXPECT_EQ(f(0), 1);
  EXPECT_NEAR(f(499), 50000, 1e-9);
  struct Row {
    int i;
    double db, deg;
  };
  const Row rows[] = {{0, 80, 10},           {138, 80, 10},          {139, 80.067827, 9.943477},
                      {265, 87.981780, 5},   {266, 88.019447, -20},  {441, 80.954513, 179.848377},
                      {456, 78.139147, 170.463824}, {457, 78.139147, 170.463824},
                      {499, 78.139147, 170.463824}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.i);
    EXPECT_NEAR(Db(d.data[r.i]), r.db, 1e-6);
    EXPECT_NEAR(Deg(d.data[r.i]), r.deg, 1e-6);
  }
  EXPECT_LT(f(138), 20);
  EXPECT_GT(f(139), 20);
  for (int i = 457; i < 500; ++i) ASSERT_EQ(d.data[i], d.data[456]);
}

TEST_F(merge_reader, TwoColumnsReadPhaseZero) {
  TAddData& plain = AddFile(TestDataPath("loudspeaker/plain.frd"));
  TAddData& two = AddFile(TestDataPath("tools/merge/two_columns.frd"));
  for (int i = 0; i < settings().n(); ++i) {
    ASSERT_NEAR(Db(two.data[i]), Db(plain.data[i]), 1e-12) << i;
    ASSERT_EQ(two.data[i].imag(), 0) << i;
  }
}

TEST_F(merge_reader, FrequencyAloneKeepsThePreviousValues) {
  TAddData& alone = AddText("alone.frd", "20 80 10\n100 86 5\n500\n1000 90 -20\n10000 84 -170\n");
  TAddData& full = AddText("full.frd", "20 80 10\n100 86 5\n500 86 5\n1000 90 -20\n10000 84 -170\n");
  ExpectSameBits(alone, full, settings().n());
}

// A level beyond 200 dB is refused as a measured curve refuses it: the
// file is named with its line and its item keeps flat data (1.7e308 dB was
// taken as 200 dB and drew a 200 dB slope). A line past the grid's end
// counts too: the bound is the file's, not the grid's.
TEST_F(merge_reader, LevelsAbove200DbAreRefusedAsForAMeasuredCurve) {
  const std::string path = TestDataPath("curves/spl_1_7e308.frd");
  TAddData& item = AddFile(path);
  ASSERT_EQ(prompter().shown.size(), 1u);
  EXPECT_EQ(prompter().shown[0].text,
            "\"" + path + "\", line 4: an SPL level must lie between -200 and 200 dB:\n2000 1.7e308 -45\nThe file is not used.");
  for (int i = 0; i < settings().n(); ++i) ASSERT_EQ(item.data[i], TComplex(1, 0)) << i;
  prompter().shown.clear();
  TAddData& beyond = AddText("beyond.frd", "20 80 0\n20000 80 0\n60000 80 0\n900000 250 0\n");
  EXPECT_EQ(prompter().shown.size(), 1u);
  EXPECT_EQ(beyond.data[0], TComplex(1, 0));
  prompter().shown.clear();
  TAddData& top = AddText("top.frd", "20 200 0\n30 -200 0\n60000 -200 0\n");
  EXPECT_TRUE(prompter().shown.empty());
  EXPECT_NEAR(Db(top.data[0]), 200, 1e-9);
  EXPECT_NEAR(Db(top.data[settings().n() - 1]), -200, 1e-9);
}

// The bounds hold both ways and for the phase, by the measured curve's own
// rule: -1e308 dB was taken as -200 dB, 1e20 degrees as a phase.
TEST_F(merge_reader, LevelsAndPhasesBeyondTheirBoundsEitherWayAreRefused) {
  const struct {
    const char* file;
    std::string named;
  } cases[] = {
      {"curves/spl_minus_1e308.frd", "line 4: an SPL level must lie between -200 and 200 dB:\n629 -1e308 -30"},
      {"curves/phase_1e20.frd", "line 3: a phase must lie between -1e+06 and 1e+06 degrees:\n200 88 1e20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    prompter().shown.clear();
    const std::string path = TestDataPath(c.file);
    TAddData& item = AddFile(path);
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].text, "\"" + path + "\", " + c.named + "\nThe file is not used.");
    for (int i = 0; i < settings().n(); ++i) ASSERT_EQ(item.data[i], TComplex(1, 0)) << i;
  }
}

}  // namespace

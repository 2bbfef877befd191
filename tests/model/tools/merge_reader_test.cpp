// The merge tool reads measurement files in every dialect the measured
// curves accept, with its own resampling.
#include <clocale>

#include "merge_fixture.h"

namespace {

using merge_reader = MergeFixture;

const char* const kDialects[] = {"loudspeaker/tabs_crlf.frd",   "loudspeaker/comments.frd",
                                 "loudspeaker/csv.frd",         "loudspeaker/sci.frd",
                                 "loudspeaker/long_comment.frd", "loudspeaker/nan_line.frd",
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

}  // namespace

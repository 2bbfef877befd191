#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../data_test_support.h"
#include "loudspeaker/radiation/offaxis.h"
#include "core/support/angles.h"

namespace {

// A driver unit as the off-axis reader sees it.
class FakeUnit : public OffAxisOwner {
 public:
  int model = 1;
  bool unit1 = true;
  bool splAs1 = false;
  const TOffAxis* first = nullptr;
  GridDataContext context;
  int OffAxisModel() const override { return model; }
  bool IsUnit1() const override { return unit1; }
  bool SplAs1() const override { return splAs1; }
  const TOffAxis* Unit1Set() const override { return first; }
  DataContext* Context() const override { return const_cast<GridDataContext*>(&context); }
};

TOffAxis ReadText(FakeUnit& unit, const std::string& text, const char* name = "oa.txt") {
  const std::string path = MakeTestDir("offaxis") + "/" + name;
  WriteTextFile(path, text);
  TOffAxis set(&unit);
  set.fName = path;
  set.LoadFromFile();
  return set;
}

TEST(offaxis_text, PairsPlanesAndLevels) {
  FakeUnit unit;
  TOffAxis a = ReadText(unit, "F: 1000\r\nH: 10:-1 20:-3\r\nV: 10:0\r\n");
  ASSERT_EQ(a.Count(), 1);
  const TOffAxisFreq& r = a.records[0];
  ASSERT_EQ(r.countH, 3);
  EXPECT_EQ(r.angleH[0], 0);
  EXPECT_EQ(r.levelH[0], 0);
  EXPECT_EQ(r.angleH[2], 20);
  EXPECT_EQ(r.levelH[2], -3);
  EXPECT_NEAR(r.GetLevel(-15, 0), -2, 1e-9);

  TOffAxis single = ReadText(unit, "F: 1000\nH: 0:-1\nV: 0:0 30:-6\n");
  EXPECT_NEAR(single.records[0].GetLevel(0, 15), -6, 1e-9);
}

TEST(offaxis_text, RecordAndPairLimits) {
  FakeUnit unit;
  std::string sixty = "F: 1000\nH:";
  for (int k = 1; k <= 60; ++k) sixty += " " + std::to_string(k) + ":-" + std::to_string(k);
  sixty += " 30:\n";
  TOffAxis many = ReadText(unit, sixty);
  ASSERT_EQ(many.Count(), 1);
  EXPECT_EQ(many.records[0].countH, 49);
  EXPECT_EQ(many.records[0].angleH[48], 48);

  TOffAxis early = ReadText(unit, "H: 10:-1\nF: 1000\nF: 150000\nH: 10:-2\nF: 0\nV: 20:-4\n");
  ASSERT_EQ(early.Count(), 1);
  EXPECT_EQ(early.records[0].countH, 2);  // (0, 0), (10, −2)
  EXPECT_EQ(early.records[0].levelH[1], -2);
  EXPECT_EQ(early.records[0].countV, 2);
  EXPECT_TRUE(early.loaded);

  EXPECT_FALSE(ReadText(unit, "H: 10:-1\nno records\n").loaded);
}

TEST(offaxis_interpolate, LagAndFrequencyWeights) {
  FakeUnit unit;
  TOffAxis set = ReadText(unit,
                          "F: -5\nF: 100\nH: 0:0 90:0\nV: 0:0 90:0\n"
                          "F: 1000\nH: 0:0 90:-6\nV: 0:0 90:0\n"
                          "F: 10000\nH: 0:-3 90:-3\nV: 0:0 90:0\n");
  // "F: -5" makes no record: 1 < f < 100000.
  ASSERT_EQ(set.Count(), 3);
  const double deg = kRadiansPerDegree;
  EXPECT_EQ(set.Interpolate(100, 0, 0), TComplex(1, 0));
  const TComplex minus3 = set.Interpolate(20000, 0, 0);
  EXPECT_NEAR(std::abs(minus3), 0.707946, 1e-6);
  EXPECT_NEAR(-std::arg(minus3) / deg, 45, 1e-6);
  const TComplex minus6 = set.Interpolate(1000, 90 * deg, 0);
  EXPECT_NEAR(std::abs(minus6), 0.501187, 1e-6);
  EXPECT_NEAR(-std::arg(minus6) / deg, 59.378, 1e-3);
  // Below the first record, above the last, halfway in ln f.
  EXPECT_EQ(set.Interpolate(10, 90 * deg, 0), set.Interpolate(100, 90 * deg, 0));
  EXPECT_EQ(set.Interpolate(1e5, 90 * deg, 0), set.Interpolate(10000, 90 * deg, 0));
  EXPECT_NEAR(20 * std::log10(std::abs(set.Interpolate(std::sqrt(1e5), 90 * deg, 0))), -3, 1e-9);

  // A record at a negative frequency (Praxis rows may hold one): weight 1.
  TOffAxis neg;
  neg.records.resize(2);
  neg.records[0].freq = -5;
  neg.records[1].freq = 100;
  neg.records[1].countH = 2;
  neg.records[1].angleH[1] = 90;
  neg.records[1].levelH[0] = neg.records[1].levelH[1] = -6;
  neg.loaded = true;
  const TComplex g = neg.Interpolate(50, 0, 0);
  EXPECT_TRUE(std::isfinite(g.real()) && std::isfinite(g.imag()));
  EXPECT_NEAR(20 * std::log10(std::abs(g)), -12, 1e-6);  // an empty plane takes the other's level

  // Unit 2 with splAs1 answers with unit 1's set.
  FakeUnit second;
  second.unit1 = false;
  second.splAs1 = true;
  second.first = &set;
  TOffAxis own(&second);
  EXPECT_EQ(own.Interpolate(1000, 90 * deg, 0), set.Interpolate(1000, 90 * deg, 0));
  second.first = nullptr;
  EXPECT_EQ(own.Interpolate(1000, 90 * deg, 0), TComplex(1, 0));
}

// Ascending records are searched by halves with the scan's result bit for
// bit; one descending pair falls back to the scan.
TEST(offaxis_interpolate, SearchMatchesTheScan) {
  FakeUnit unit;
  std::string text;
  for (int k = 0; k < 200; ++k) {
    text += "F: " + std::to_string(20 * std::pow(1.035, k)) + "\n";
    text += "H: 10:" + std::to_string(-0.01 * k) + " 40:" + std::to_string(-0.1 * k) + "\n";
    text += "V: 20:" + std::to_string(-0.05 * k) + "\n";
  }
  TOffAxis set = ReadText(unit, text, "many.txt");
  ASSERT_EQ(set.Count(), 200);
  ASSERT_TRUE(set.ascending);
  TOffAxis scan = set;
  scan.ascending = false;
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 16) & 0x7FFF) / 32767.0;
  };
  for (int n = 0; n < 1000; ++n) {
    const double f = 10 * std::pow(3000.0, next()), h = 3 * next() - 1.5, v = 3 * next() - 1.5;
    const TComplex a = set.Interpolate(f, h, v), b = scan.Interpolate(f, h, v);
    ASSERT_EQ(a, b) << f;
  }
  EXPECT_EQ(set.Interpolate(set.records[7].freq, 0.2, 0), scan.Interpolate(set.records[7].freq, 0.2, 0));

  TOffAxis descending = ReadText(unit, "F: 1000\nH: 30:-3\nF: 500\nH: 30:-9\nF: 2000\nH: 30:-1\n", "desc.txt");
  EXPECT_FALSE(descending.ascending);
  EXPECT_EQ(descending.Count(), 3);
}

std::string Praxis(int n, int rows, int three, int a, int angles, const double* m) {
  std::string s = "header 1\nheader 2\nheader 3\n" + std::to_string(n) + " frequencies\n";
  s += "more header\n****Measured Data****\nskipped\n";
  const double f[3] = {100, 1000, 10000};
  for (int k = 0; k < rows; ++k) s += std::to_string(f[k % 3]) + " 2\n";
  s += std::to_string(three) + "\n";
  for (int k = 0; k < 32; ++k) s += "skip\n";
  s += std::to_string(a) + "\nskip\nskip\nskip\n";
  for (int c = 0; c < angles; ++c) s += std::to_string(30 * c) + "\n";
  if (m)
    for (int c = 0; c < angles; ++c)
      for (int k = 0; k < rows; ++k) s += std::to_string(m[c % 3]) + "\n";
  return s;
}

TEST(offaxis_praxis, ReadsLevelsForBothPlanes) {
  FakeUnit unit;
  unit.model = 2;
  const double m[3] = {2, 1, 0.5};
  TOffAxis set = ReadText(unit, Praxis(3, 3, 3, 3, 3, m), "p.pxd");
  ASSERT_EQ(set.Count(), 3);
  for (const TOffAxisFreq& r : set.records) {
    EXPECT_EQ(r.countH, 3);
    EXPECT_EQ(r.countV, 3);
    EXPECT_NEAR(r.levelH[0], 0, 1e-5);
    EXPECT_NEAR(r.levelH[1], -6.0206, 1e-4);
    EXPECT_NEAR(r.levelV[2], -12.0412, 1e-4);
  }
  EXPECT_NEAR(set.records[1].GetLevel(45, 0), -9.0309, 1e-4);
}

// Levels that are not finite (nan or inf read, a quotient past the float
// range) are stored as a zero magnitude's level.
TEST(offaxis_praxis, NonFiniteLevelsBecomeFloor) {
  FakeUnit unit;
  unit.model = 2;
  std::string s = "h\nh\nh\n3 frequencies\nh\n****Measured Data****\nskip\n";
  s += "100 1\n1000 1\n10000 1\n3\n";
  for (int k = 0; k < 32; ++k) s += "skip\n";
  s += "2\nskip\nskip\nskip\n0\n30\n";
  // Angle 0: the references of the three records; angle 30: magnitudes.
  s += "1\n1e999\n1e-300\n";
  s += "nan\n0.5\n1e300\n";
  TOffAxis set = ReadText(unit, s, "nan.pxd");
  ASSERT_EQ(set.Count(), 3);
  EXPECT_FLOAT_EQ(set.records[0].levelH[1], -640);  // magnitude nan
  EXPECT_FLOAT_EQ(set.records[1].levelH[0], -640);  // reference inf
  EXPECT_FLOAT_EQ(set.records[2].levelH[1], -640);  // 1e300 / 1e-300
  for (const TOffAxisFreq& r : set.records)
    for (int c = 0; c < r.countH; ++c) {
      EXPECT_TRUE(std::isfinite(r.levelH[c]));
      EXPECT_TRUE(std::isfinite(r.levelV[c]));
    }
}

TEST(offaxis_hostile, DamagedPraxisAndTextFiles) {
  FakeUnit unit;
  unit.model = 2;
  const double m[3] = {2, 1, 0.5};
  struct Case { const char* name; std::string text; int records; } cases[] = {
      {"N=-3", Praxis(-3, 3, 3, 3, 3, m), 0},
      {"A=-3", Praxis(3, 3, 3, -3, 0, nullptr), 3},
      {"A=80", Praxis(3, 3, 3, 80, 80, m), 3},
      {"N=20000, 3 rows", Praxis(20000, 3, 3, 3, 3, m), 16383},
      {"not 3", Praxis(3, 3, 4, 3, 3, m), 3},
      {"cut", Praxis(3, 3, 3, 3, 3, m).substr(0, 150), 3},
      {"garbage", std::string("\xff\xfe\0\n\n", 5), 0},
      {"huge A", Praxis(3, 3, 3, 2000000000, 2, nullptr), 3}};
  for (const Case& c : cases) {
    TOffAxis set = ReadText(unit, c.text, "h.pxd");
    EXPECT_EQ(set.Count(), c.records) << c.name;
    for (const TOffAxisFreq& r : set.records) {
      ASSERT_LE(r.countH, 50) << c.name;
      ASSERT_GE(r.countH, 0) << c.name;
    }
    const TComplex g = set.Interpolate(1000, 0.5, -0.5);
    EXPECT_TRUE(std::isfinite(g.real()) && std::isfinite(g.imag())) << c.name;
  }
  unit.model = 1;
  const std::string longLine = "H: " + std::string(100000, '1') + ":-3\n";
  TOffAxis text = ReadText(unit, "F: 1000\n" + longLine + "V: nan:1 2:inf :: : 5:-1\n");
  ASSERT_EQ(text.Count(), 1);
  EXPECT_EQ(text.records[0].countV, 2);  // (0, 0) and (5, −1)
}

}  // namespace

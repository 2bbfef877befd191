/*
 * Checks how measured off-axis levels are read from two file formats and turned into a complex
 * gain for a direction and frequency. ReadText writes a fixture to disk and loads it through a set
 * owned by a FakeUnit, whose model number selects the format. The tests then look at the records,
 * at GetLevel for one record's level in dB, or at Interpolate, which blends records and adds a
 * phase lag. A file that breaks a rule must leave the set empty, with the kind and line of the
 * problem kept for the message, and its gain is then 1.
 */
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
  // 1 reads the text format with "F:", "H:" and "V:" lines, 2 reads the Praxis format. It has to
  // be set before ReadText, which loads at once.
  int model = 1;
  bool unit1 = true;
  bool splAs1 = false;
  const TOffAxis* first = nullptr;
  GridDataContext context;
  int OffAxisModel() const override { return model; }
  bool IsUnit1() const override { return unit1; }
  bool SplAs1() const override { return splAs1; }
  const TOffAxis* Unit1Set() const override { return first; }
  // The method is const but has to hand out a mutable context, hence the cast.
  DataContext* Context() const override { return const_cast<GridDataContext*>(&context); }
};

// The returned set still refers to `unit`, so the unit must outlive it. Calls with the same name
// overwrite one file, which does no harm because each set is loaded before the next is written.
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
  // The file gives two pairs; the third is the (0, 0) put first because the plane does not start
  // at angle 0.
  ASSERT_EQ(r.countH, 3);
  EXPECT_EQ(r.angleH[0], 0);
  EXPECT_EQ(r.levelH[0], 0);
  EXPECT_EQ(r.angleH[2], 20);
  EXPECT_EQ(r.levelH[2], -3);
  // The sign of the angle does not matter: 15° lies halfway between 10:-1 and 20:-3, which gives
  // -2, and the V plane adds 0.
  EXPECT_NEAR(r.GetLevel(-15, 0), -2, 1e-9);

  TOffAxis single = ReadText(unit, "F: 1000\nH: 0:-1\nV: 0:0 30:-6\n");
  // At 15° the V plane gives -3, halfway from 0 to -6. The H plane has a single pair and so no
  // course of its own; it takes the V level as well, and -3 + -3 makes -6.
  EXPECT_NEAR(single.records[0].GetLevel(0, 15), -6, 1e-9);

  // A pair written against its prefix is a pair, not part of the prefix;
  // comment lines are the file's own.
  TOffAxis unspaced = ReadText(unit, "Measured 2024, 1 m\nF: 1000\nH:10:-1 20:-3\nV:0:0\n");
  ASSERT_TRUE(unspaced.loaded);
  EXPECT_EQ(unspaced.records[0].countH, 3);
  EXPECT_EQ(unspaced.records[0].levelH[1], -1);
}

// A file at the limits is read whole: 49 pairs a plane ((0, 0) put first
// counts among them), 16383 records.
TEST(offaxis_text, RecordAndPairLimits) {
  FakeUnit unit;
  const auto pairs = [](int first, int last) {
    std::string line;
    for (int k = first; k <= last; ++k) line += " " + std::to_string(k) + ":-" + std::to_string(k);
    return line;
  };
  TOffAxis fromZero = ReadText(unit, "F: 1000\nH:" + pairs(0, 48) + "\nV: 0:0\n");
  ASSERT_TRUE(fromZero.loaded);
  EXPECT_EQ(fromZero.records[0].countH, 49);
  EXPECT_EQ(fromZero.records[0].angleH[48], 48);
  // Two "H:" lines continue one plane: 20 and 28 pairs, with the added (0, 0), make exactly 49.
  TOffAxis zeroPut = ReadText(unit, "F: 1000\nH:" + pairs(1, 20) + "\nH:" + pairs(21, 48) + "\nV: 0:0\n");
  ASSERT_TRUE(zeroPut.loaded);
  EXPECT_EQ(zeroPut.records[0].countH, 49);

  std::string most;
  // The frequencies start at 2 because the reader wants them above 1 Hz, and rise by 1 so that
  // none repeats. The last one is 2 + 16382 = 16384.
  for (int k = 0; k < TOffAxis::kMaxRecords; ++k) most += "F: " + std::to_string(2 + k) + "\nH: 0:0\nV: 0:0\n";
  TOffAxis all = ReadText(unit, most, "most.txt");
  ASSERT_TRUE(all.loaded);
  EXPECT_EQ(all.Count(), TOffAxis::kMaxRecords);
  EXPECT_EQ(all.records.back().freq, 1 + TOffAxis::kMaxRecords);
}

// What the format would leave unread refuses the file, named with its line:
// the levels used are then always all the file says, none of them moved
// to another record or plane.
TEST(offaxis_text, EveryLineOfDataIsTakenOrTheFileRefused) {
  FakeUnit unit;
  std::string fifty = "F: 1000\nV: 0:0\nH:";
  // Only 49 pairs are written, but none is at angle 0, so the added (0, 0) would be the fiftieth.
  for (int k = 1; k <= 49; ++k) fifty += " " + std::to_string(k) + ":-1";
  std::string past;
  for (int k = 0; k <= TOffAxis::kMaxRecords; ++k) past += "F: " + std::to_string(2 + k) + "\n";
  past += "H: 0:0\nV: 0:0\n";
  const struct Case {
    std::string text;
    int line;
    const char* named;
  } cases[] = {
      {"F: 1000\nH: 10:-1\nV: 0:0\nF: 150000\nH: 10:-9\n", 4, "a frequency must lie above 1 and below 100000 Hz"},
      {"F: 1000\nH: 10:-1\nV: 0:0\nF: 0\n", 4, "F: 0"},
      {"F: 1000\nH: 10:-1\nV: 0:0\nF:\n", 4, "is not \"F:\" and a frequency"},
      {"H: 10:-1\nF: 1000\nH: 10:-2\nV: 0:0\n", 1, "holds pairs before the first \"F:\" line"},
      {fifty, 3, "a plane holds at most 49 \"angle:level\" pairs"},
      {past, TOffAxis::kMaxRecords + 1, "a file holds at most 16383 frequencies"},
      {"F: 1000\nH: 10:-1\nV: 0:0\n F: 2000\nH: 10:-5\n", 4, "outside an \"F:\", \"H:\" or \"V:\" line"},
      {"F: 1000\nH: 10:-1\nv: 10:-3\nV: 0:0\n", 3, "v: 10:-3"},
      {"F: 1000\nH: 10:-1\nV: 0:0\n30:-6 60:-9\n", 4, "30:-6 60:-9"},
      {"F: 1000\nH: 10:-1\nV: 0:0\n2000 -3\n", 4, "2000 -3"},
      {"1000 -3 0\nF: 1000\nH: 10:-1\nV: 0:0\n", 1, "1000 -3 0"},
      // A plane written again from its start, a repeated angle and angles
      // out of order would each have levels passed over.
      {"F: 1000\nH: 0:0 30:-2 60:-5\nH: 0:0 90:-10\nV: 0:0\n", 3, "a plane's angles must ascend"},
      {"F: 1000\nH: 10:-1\nV: 30:-2 30:-4\n", 3, "V: 30:-2 30:-4"},
      {"F: 1000\nH: 0:0 60:-5 30:-2\nV: 0:0\n", 2, "a plane's angles must ascend"},
      {"F: 1000\nH: 10:-1\nV: 0:0\nF: 2000\nH: 10:-2\nV: 0:0\nF: 1e3\nH: 10:-3\n", 7,
       "the frequency of line 1 is given again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const TOffAxis set = ReadText(unit, c.text);
    EXPECT_FALSE(set.loaded);
    // Records read before the bad line must be dropped too: most of these fixtures begin with a
    // good one.
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.loadProblem.line, c.line);
    const std::string message = OffAxisLoadFailureText(set, false);
    EXPECT_NE(message.find("line " + std::to_string(c.line)), std::string::npos) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_NE(message.find("The file is not used."), std::string::npos) << message;
  }
}

TEST(offaxis_interpolate, LagAndFrequencyWeights) {
  FakeUnit unit;
  TOffAxis set = ReadText(unit,
                          "F: 100\nH: 0:0 90:0\nV: 0:0 90:0\n"
                          "F: 1000\nH: 0:0 90:-6\nV: 0:0 90:0\n"
                          "F: 10000\nH: 0:-3 90:-3\nV: 0:0 90:0\n");
  ASSERT_EQ(set.Count(), 3);
  const double deg = kRadiansPerDegree;
  EXPECT_EQ(set.Interpolate(100, 0, 0), TComplex(1, 0));
  // 20 kHz lies above the last record, so that record's -3 dB on axis applies: 10^(-3 / 20) =
  // 0.707946.
  const TComplex minus3 = set.Interpolate(20000, 0, 0);
  EXPECT_NEAR(std::abs(minus3), 0.707946, 1e-6);
  EXPECT_NEAR(-std::arg(minus3) / deg, 45, 1e-6);
  const TComplex minus6 = set.Interpolate(1000, 90 * deg, 0);
  EXPECT_NEAR(std::abs(minus6), 0.501187, 1e-6);
  // The lag grows more slowly than the level falls: 45° at -3 dB, but only 59.378° at -6 dB.
  EXPECT_NEAR(-std::arg(minus6) / deg, 59.378, 1e-3);
  // Below the first record, above the last, halfway in ln f.
  EXPECT_EQ(set.Interpolate(10, 90 * deg, 0), set.Interpolate(100, 90 * deg, 0));
  EXPECT_EQ(set.Interpolate(1e5, 90 * deg, 0), set.Interpolate(10000, 90 * deg, 0));
  // The square root of 1e5, about 316 Hz, is the geometric mean of 100 and 1000 Hz. The levels
  // there are 0 and -6 dB, so equal weights give -3 dB.
  EXPECT_NEAR(20 * std::log10(std::abs(set.Interpolate(std::sqrt(1e5), 90 * deg, 0))), -3, 1e-9);

  // A record at a negative frequency (Praxis rows may hold one): weight 1.
  TOffAxis neg;
  // The logarithm of -5 does not exist, and a weight built from it would make the gain NaN. With
  // weight 1 the 100 Hz record alone decides: -6 dB from H and -6 dB for the empty V plane.
  neg.records.resize(2);
  neg.records[0].freq = -5;
  neg.records[1].freq = 100;
  neg.records[1].countH = 2;
  neg.records[1].angleH[1] = 90;
  neg.records[1].levelH[0] = neg.records[1].levelH[1] = -6;
  // Nothing was read from a file, so the flag is set by hand.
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
  // The owner is asked at each call, not when the set is built, so this change takes effect at
  // once. Without a set of unit 1 the gain is 1.
  second.first = nullptr;
  EXPECT_EQ(own.Interpolate(1000, 90 * deg, 0), TComplex(1, 0));
}

// Ascending records are searched by halves with the scan's result bit for
// bit; one descending pair falls back to the scan.
TEST(offaxis_interpolate, SearchMatchesTheScan) {
  FakeUnit unit;
  std::string text;
  for (int k = 0; k < 200; ++k) {
    // 200 frequencies from 20 Hz to about 18.8 kHz. The levels change with k, so picking a
    // neighbouring record would show in the result.
    text += "F: " + std::to_string(20 * std::pow(1.035, k)) + "\n";
    text += "H: 10:" + std::to_string(-0.01 * k) + " 40:" + std::to_string(-0.1 * k) + "\n";
    text += "V: 20:" + std::to_string(-0.05 * k) + "\n";
  }
  TOffAxis set = ReadText(unit, text, "many.txt");
  ASSERT_EQ(set.Count(), 200);
  ASSERT_TRUE(set.ascending);
  TOffAxis scan = set;
  // Clearing the flag on a copy forces the scan over the same records.
  scan.ascending = false;
  std::uint32_t state = 12345;
  auto next = [&] {
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same sequence on
    // every run.
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 16) & 0x7FFF) / 32767.0;
  };
  for (int n = 0; n < 1000; ++n) {
    // The frequencies run from 10 Hz to 30 kHz, past both ends of the records, and the angles
    // reach 1.5 radians, about 86°, past the last measured angle.
    const double f = 10 * std::pow(3000.0, next()), h = 3 * next() - 1.5, v = 3 * next() - 1.5;
    const TComplex a = set.Interpolate(f, h, v), b = scan.Interpolate(f, h, v);
    ASSERT_EQ(a, b) << f;
  }
  // A frequency equal to a record's own is the edge where a search and a scan could choose
  // different neighbours; random values would hardly hit it.
  EXPECT_EQ(set.Interpolate(set.records[7].freq, 0.2, 0), scan.Interpolate(set.records[7].freq, 0.2, 0));

  // 500 after 1000 is the one descending pair. Such a file is still accepted, with all three
  // records.
  TOffAxis descending = ReadText(unit, "F: 1000\nH: 30:-3\nV: 0:0\nF: 500\nH: 30:-9\nV: 0:0\nF: 2000\nH: 30:-1\nV: 0:0\n", "desc.txt");
  EXPECT_FALSE(descending.ascending);
  EXPECT_EQ(descending.Count(), 3);
}

// Builds a Praxis file whose counts can disagree with its contents: `n` and `a` are the counts it
// states, `rows` and `angles` what it really holds. A null `m` ends the file after the angles.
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
    // Levels are relative to the magnitude at the first angle: 20 * log10(1 / 2) = -6.0206 and 20
    // * log10(0.5 / 2) = -12.0412. The file has one set of angles, used for both planes.
    EXPECT_NEAR(r.levelH[1], -6.0206, 1e-4);
    EXPECT_NEAR(r.levelV[2], -12.0412, 1e-4);
  }
  // 45° is halfway between 30° and 60°, so the level is the mean of -6.0206 and -12.0412.
  EXPECT_NEAR(set.records[1].GetLevel(45, 0), -9.0309, 1e-4);
}

// The Praxis fixture with line `number` (1-based) replaced by `text`, or
// the file cut after it when `text` is null.
std::string PraxisWithLine(int number, const char* text) {
  const double m[3] = {2, 1, 0.5};
  const std::string whole = Praxis(3, 3, 3, 3, 3, m);
  std::string out;
  std::size_t at = 0;
  for (int k = 1; at < whole.size(); ++k) {
    const std::size_t end = whole.find('\n', at);
    if (k == number && !text) return out;
    out += (k == number ? std::string(text) : whole.substr(at, end - at)) + "\n";
    at = end + 1;
  }
  return out;
}

// Every number of either off-axis format is read by the files' number rule,
// each level held to the SPL curves' bounds and each angle to a full turn:
// a line that breaks a rule refuses the file whole, named with its line and
// text. (Praxis fixture: rows on lines 8 to 10, "3" on 11, the count of
// angles on 44, the angles on 48 to 50, magnitudes from 51 by angle, then
// by frequency.)
TEST(offaxis_hostile, EveryLineBreakingTheNumberRuleRefusesTheFileNamed) {
  using Kind = CurveFileProblem::Kind;
  const double m[3] = {2, 1, 0.5};
  struct Case {
    int model;
    std::string text;
    Kind kind;
    int line;
    const char* named;  // in the message
  } cases[] = {
      {1, "F: 1000\nH: 30:-2dB 60:-6x 90:0x1p+3\nV: 0:0\n", Kind::NotNumbers, 2, "\"angle:level\" pairs of numbers"},
      {1, "F: 1000\nH: 30:-2 60:-6 90:0x1p+3\nV: 0:0\n", Kind::NotNumbers, 2, "90:0x1p+3"},
      {1, "F: 1000\nH: 30:1e300\nV: 0:0\n", Kind::LevelOutOfRange, 2, "between -200 and 200 dB"},
      {1, "F: 1000\nH: 30:1e20\nV: 0:0\n", Kind::LevelOutOfRange, 2, "30:1e20"},
      {1, "F: 1000\nH: 30:201\nV: 0:0\n", Kind::LevelOutOfRange, 2, "30:201"},
      {1, "F: 1000\nV: 0:0\nH: 1e6:-3\n", Kind::NotNumbers, 3, "an angle must lie between -360 and 360 degrees"},
      {1, "F: 1000\nH: 30:-3\nF: 2000\nH: 30:-4\n", Kind::NotNumbers, 0, "holds no \"V:\" pairs"},
      {1, "F: 1000\nV: 30:-3\n", Kind::NotNumbers, 0, "holds no \"H:\" pairs"},
      {1, "F: 1000abc\nH: 30:-3\nV: 0:0\n", Kind::NotNumbers, 1, "a frequency in Hz"},
      {1, "F: 1000\nH: 30:\nV: 0:0\n", Kind::NotNumbers, 2, "H: 30:"},
      {1, "F: 1000\nH: 30:-1\nV: nan:1 5:-1\n", Kind::NotNumbers, 3, "nan:1"},
      {2, PraxisWithLine(54, "abc"), Kind::NotNumbers, 54, "not a magnitude"},
      {2, PraxisWithLine(54, "1e300"), Kind::LevelOutOfRange, 54, "1e300"},
      {2, PraxisWithLine(11, nullptr), Kind::NotNumbers, 0, "ends before its angles"},
      {2, PraxisWithLine(4, "9 frequencies"), Kind::NotNumbers, 11, "not a frequency above 0 and a magnitude"},
      {2, PraxisWithLine(9, "1000abc 2"), Kind::NotNumbers, 9, "1000abc 2"},
      {2, PraxisWithLine(9, ""), Kind::NotNumbers, 9, "not a frequency above 0"},
      {2, PraxisWithLine(49, "1e300"), Kind::NotNumbers, 49, "an angle must lie between"},
      {2, PraxisWithLine(4, "-3 frequencies"), Kind::NotNumbers, 4, "count of frequencies"},
      {2, PraxisWithLine(44, "-3"), Kind::NotNumbers, 44, "count of angles"},
      {2, PraxisWithLine(50, "30"), Kind::NotNumbers, 50, "a plane's angles must ascend"},
      {2, PraxisWithLine(10, "100.0 2"), Kind::NotNumbers, 10, "the frequency of line 8 is given again"},
      {2, PraxisWithLine(49, "-30"), Kind::NotNumbers, 49, "a plane's angles must ascend"},
      {2, PraxisWithLine(11, "4"), Kind::NotNumbers, 11, "the line \"3\""},
      {2, Praxis(3, 3, 3, 50, 2, nullptr), Kind::NotNumbers, 0, "ends before all its angles"},
      {2, Praxis(3, 3, 3, 51, 51, m), Kind::NotNumbers, 44, "counts more angles than the 50 a file holds"},
      {2, PraxisWithLine(4, "16384"), Kind::NotNumbers, 4, "counts more frequencies than the 16383"},
      {2, Praxis(3, 3, 3, 3, 3, m) + "\n0.5\n", Kind::NotNumbers, 61, "follows the last magnitude"},
      {2, Praxis(3, 3, 3, 2, 3, m), Kind::NotNumbers, 56, "follows the last magnitude: the counts"},
      {2, Praxis(3, 3, 3, 3, 3, m).substr(0, 150), Kind::NotNumbers, 0, "ends before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    FakeUnit unit;
    unit.model = c.model;
    const TOffAxis set = ReadText(unit, c.text, c.model == 1 ? "oa.txt" : "oa.pxd");
    EXPECT_FALSE(set.loaded);
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.loadProblem.kind, c.kind);
    EXPECT_EQ(set.loadProblem.line, c.line);
    // The second argument chooses the Praxis wording, so it has to match the model the file was
    // read with.
    const std::string message = OffAxisLoadFailureText(set, c.model == 2);
    EXPECT_NE(message.find(set.fName), std::string::npos) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_NE(message.find("The file is not used."), std::string::npos) << message;
    if (c.line > 0) {
      EXPECT_NE(message.find("line " + std::to_string(c.line)), std::string::npos) << message;
    }
    EXPECT_FALSE(OffAxisLoadReason(set, c.model == 2).empty());
    // A refused file acts as if there were no off-axis data: a gain of 1 in a direction well off
    // the axis.
    const TComplex g = set.Interpolate(1000, 0.5, -0.5);
    EXPECT_EQ(g, TComplex(1, 0));
  }
}

// The same fixtures with their numbers written right read as they say; a
// zero magnitude stays silence's floor.
TEST(offaxis_hostile, TheFixturesWrittenRightAreRead) {
  FakeUnit unit;
  TOffAxis text = ReadText(unit, "F: 1000\nH: 30:-2 60:-6 90:-12\nV: 0:0 90:-12\n");
  ASSERT_TRUE(text.loaded);
  EXPECT_NEAR(text.records[0].GetLevel(90, 0), -12, 1e-9);
  unit.model = 2;
  TOffAxis praxis = ReadText(unit, PraxisWithLine(54, "0"), "zero.pxd");
  ASSERT_TRUE(praxis.loaded);
  EXPECT_FLOAT_EQ(praxis.records[0].levelH[1], -640);
  // The explicit length of 5 keeps the zero byte and the line ends after it; without it the string
  // would stop at that byte.
  EXPECT_FALSE(ReadText(unit, std::string("\xff\xfe\0\n\n", 5), "g.pxd").loaded);
}

}  // namespace

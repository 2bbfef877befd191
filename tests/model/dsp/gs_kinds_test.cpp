// The thirteen filter kinds of the transfer-function block on hand-set grids.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>

#include "core/curves/data.h"
#include "dsp/coefficient_text.h"
#include "gs_test_support.h"
#include "core/support/angles.h"

namespace {

// Checks the response of a G(s) block against closed-form values for its filter kinds, and also
// its parameter rows, description lines, coefficient texts and curve reloads. A test sets the
// frequencies with Grid, takes a block from Add, writes gsType and calls SelectKind, which points
// the block at the member holding that kind's parameters. H then computes the block and gives one
// entry of its response, the first unless an index is passed. The other entries stay in
// b->response until the next compute, so several checks can share one run. SelectKind has to
// follow a change of gsType, or the former kind would still be computed.
class GsKinds : public GsFixture {};

TEST_F(GsKinds, NewBlockIsAThirdOrderLowPassAtZeroDb) {
  TGsComponent* b = Add();
  EXPECT_EQ(b->nickName, "TF 1");
  // The name table is read one place past gsType, so kind 0 has its name at index 1.
  EXPECT_EQ(std::string(TGsComponent::GetKindName(b->data[0].gsType + 1)), "LP filter");
  EXPECT_EQ(b->data[0].gain.val, 1.0);
  EXPECT_FALSE(b->data[0].bypass);
  EXPECT_EQ(b->kind, &b->lpHp);
  EXPECT_EQ(b->lpHp.data[0].N, 3);
  // The number in the nickname goes up with each added block, so a second Add in the same design
  // gives 2.
  EXPECT_EQ(Add()->nickName, "TF 2");
}

TEST_F(GsKinds, BypassIsOneAtEveryIndexWhateverTheKindGainAndStep) {
  Grid({10, 100, 1000, 10000, 20000, 30000, 40000});
  TGsComponent* b = Add();
  b->data[0].gain.val = 10;
  b->data[0].bypass = true;
  for (int step : {1, 5}) {
    // Step 5 makes an ordinary compute visit only indices 0, 5 and so on. Bypass has to fill the
    // indices between as well, which is why the check below runs over the whole grid for both
    // steps.
    SetFreqStep(step);
    for (int kind = 0; kind < TGsComponent::kKinds; ++kind) {
      b->data[0].gsType = kind;
      b->SelectKind();
      // The fill value is one that bypass cannot produce, so an entry left unwritten, or left over
      // from the previous kind, fails the check.
      b->response.fill(TComplex(7, 7));
      b->Compute(design.Settings().s.data());
      for (int i = 0; i < GetFreqPointCount(); ++i) ASSERT_EQ(b->response[i], TComplex(1, 0)) << kind;
    }
  }
}

struct Expect {
  double f, db, deg;
};


TEST_F(GsKinds, LowAndHighPassSections) {
  Grid({1000, 2000});
  TGsComponent* b = Add();
  b->lpHp.data[0].N = 2;
  TComplex h = H(*b);
  // At the corner a second-order section has magnitude Q: 20·log10(0.707) = -3.0116 dB. The
  // low-pass turns the phase by -90° there and the high-pass by +90°.
  EXPECT_NEAR(Db(h), -3.0116, 1e-4);
  EXPECT_NEAR(Deg(h), -90, 1e-9);
  b->data[0].gsType = 1;
  b->SelectKind();
  h = H(*b);
  EXPECT_NEAR(Db(h), -3.0116, 1e-4);
  EXPECT_NEAR(Deg(h), 90, 1e-9);
  b->data[0].gsType = 0;
  b->SelectKind();
  b->lpHp.data[0].N = 1;
  h = H(*b);
  // First order has no Q: 1/(1 + j) gives -3.0103 dB and -45°. The fourth decimal tells it from
  // the -3.0116 dB of the second-order section.
  EXPECT_NEAR(Db(h), -3.0103, 1e-4);
  EXPECT_NEAR(Deg(h), -45, 1e-6);
  b->lpHp.data[0].N = 4;
  // Order 4 is two second-order sections, each with its own q. These two values multiply to
  // 0.7071, a Butterworth response: -3.0103 dB at the corner and, an octave above, -10·log10(1 +
  // 2^8) = -24.0993 dB.
  b->lpHp.data[0].q[0].val = 0.541196100146197;
  b->lpHp.data[0].q[1].val = 1.306562964876376;
  EXPECT_NEAR(Db(H(*b, 0)), -3.0103, 1e-4);
  EXPECT_NEAR(Db(H(*b, 1)), -24.0993, 1e-4);
  b->lpHp.data[0].N = 2;
  b->lpHp.data[0].q[0].val = 0.707;
  // A gain of 2 is a linear factor: 6.0206 dB on top of the section's -3.0116 dB gives 3.0090 dB.
  b->data[0].gain.val = 2;
  EXPECT_NEAR(Db(H(*b)), 3.0090, 1e-4);
}

TEST_F(GsKinds, PeakNotchBoostEqualiserAndAllpass) {
  Grid({1000, 100000, 200, 414.2135623730951, 30, 50, 12345});
  TGsComponent* b = Add();
  b->data[0].gsType = 2;
  b->SelectKind();
  PeakNotch::TCData& pn = b->peakNotch.data[0];
  pn.Q.val = 2;
  // With K = 1 numerator and denominator are equal, so the magnitude is 1 at every grid point
  // whatever Q is.
  pn.K.val = 1;
  H(*b);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(std::abs(b->response[i]), 1.0, 1e-12);
  std::vector<ParamRow> rows;
  pn.K.val = 0.5;
  // At the centre the magnitude is K itself: 0.5 gives -6.0206 dB and 4 gives 12.0412 dB.
  EXPECT_NEAR(Db(H(*b)), -6.0206, 1e-4);
  // The title is brought up to date by FillGrid, so the grid is filled again after each change of
  // K: below 1 it reads Notch, above 1 Peak.
  b->FillGrid(rows, true);
  EXPECT_EQ(b->peakNotch.title, "Notch");
  pn.K.val = 4;
  EXPECT_NEAR(Db(H(*b)), 12.0412, 1e-4);
  b->FillGrid(rows, true);
  EXPECT_EQ(b->peakNotch.title, "Peak");

  b->data[0].gsType = 3;
  b->SelectKind();
  // At the 1 kHz corner the squared magnitude is (1 + 2²)/(1 + 1) = 2.5, or 3.9794 dB. At 100 kHz
  // it has nearly reached the full factor 2: 6.0203 of 6.0206 dB.
  EXPECT_NEAR(Db(H(*b, 0)), 3.9794, 1e-4);
  EXPECT_NEAR(Db(H(*b, 1)), 6.0203, 1e-4);
  b->data[0].gsType = 4;
  b->SelectKind();
  b->boost.data[0].K.val = 4;
  b->boost.data[0].f.val = 200;
  // Index 2 is 200 Hz, the value given to f. With K = 4 the squared magnitude there is 2/(1 +
  // 1/16) = 32/17, or 2.7470 dB.
  EXPECT_NEAR(Db(H(*b, 2)), 2.7470, 1e-4);

  b->data[0].gsType = 5;
  b->SelectKind();
  H(*b);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(std::abs(b->response[i]), 1.0, 1e-12);

  b->data[0].gsType = 6;
  b->SelectKind();
  // An all-pass changes only the phase, so the magnitude is the bare gain of 0.5 at all seven
  // points.
  b->data[0].gain.val = 0.5;
  H(*b);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(std::abs(b->response[i]), 0.5, 1e-12);
  EXPECT_NEAR(Deg(b->response[0]), -90, 1e-9);
  // The phase is -2·atan(f/1000). 414.2 Hz is 1000·tan(22.5°), which gives -45°, as 1000 Hz gives
  // -90°.
  EXPECT_NEAR(Deg(b->response[3]), -45, 1e-9);
}

TEST_F(GsKinds, LinkwitzTransformTimesHighPassIsTheNewHighPass) {
  Grid({5, 20, 30, 50, 100, 1000});
  TGsComponent* eq = Add();
  eq->data[0].gsType = 5;
  eq->SelectKind();
  HpLpEQ::TCData& e = eq->hpLpEq.data[0];
  // The equaliser's zeros (fo, Qo) are set to the poles of the 50 Hz high-pass below and cancel
  // them. What remains are the poles fp and Qp, which is the 30 Hz high-pass in the third block.
  e.fo.val = 50, e.Qo.val = 0.9, e.fp.val = 30, e.Qp.val = 0.5;
  TGsComponent* hp = Add();
  hp->data[0].gsType = 1;
  hp->SelectKind();
  hp->lpHp.data[0].N = 2;
  hp->lpHp.data[0].fc[0].val = 50;
  hp->lpHp.data[0].q[0].val = 0.9;
  TGsComponent* want = Add();
  want->data[0].gsType = 1;
  want->SelectKind();
  want->lpHp.data[0].N = 2;
  want->lpHp.data[0].fc[0].val = 30;
  want->lpHp.data[0].q[0].val = 0.5;
  for (TGsComponent* b : {eq, hp, want}) H(*b);
  for (int i = 0; i < 6; ++i) {
    const TComplex got = eq->response[i] * hp->response[i];
    // The tolerance is relative because the wanted response gets small below the corner: at 5 Hz
    // it is 1/37, about 0.027.
    EXPECT_LE(std::abs(got - want->response[i]), 1e-12 * std::abs(want->response[i])) << i;
  }
}

TEST_F(GsKinds, CoefficientTextsAnalogAndDigital) {
  // The first frequency makes ω = 1 rad/s, so 1/(1 + s) has magnitude 1/√2. The other two are the
  // ends of the digital range at a 48 kHz rate.
  Grid({1 / (2 * kPiExact), 0, 24000});
  TGsComponent* b = Add();
  b->data[0].gsType = 7;
  b->SelectKind();
  b->baMatlab.data[0].bCoeffsS = "1";
  b->baMatlab.data[0].aCoeffsS = "1 1";
  EXPECT_NEAR(std::abs(H(*b)), 1 / std::sqrt(2.0), 1e-9);
  // The analog and the digital form share the baMatlab data, so the texts set for one are still
  // there after a switch and both are written anew.
  b->data[0].gsType = 8;
  b->SelectKind();
  b->baMatlab.data[0].bCoeffsS = "0.5 0.5";
  b->baMatlab.data[0].aCoeffsS = "1";
  b->baMatlab.data[0]._fs = 48000;
  H(*b);
  EXPECT_NEAR(std::abs(b->response[1]), 1.0, 1e-12);
  // At 24 kHz the zero lies 1.03e-13 off the grid point (2π as 6.28318530718):
  // the response is that small, not a floor.
  const double halfTheta = 24000.0 / 48000 * kTwoPiRounded / 2;
  EXPECT_NEAR(std::abs(b->response[2]), std::abs(std::cos(halfTheta)), 1e-3 * std::abs(std::cos(halfTheta)));
  // The level is taken with 1e-12 added to the magnitude: 20·log10(1.03e-13 + 1e-12) = -239.15 dB.
  // The magnitude alone would give about -259.7 dB.
  EXPECT_NEAR(b->responseMag[2], -239.15, 0.01);
}

// A filter's scale divides out however small it is, in both forms: only a
// denominator that vanishes at a grid point is guarded.
TEST_F(GsKinds, TinyCoefficientsKeepTheirRatio) {
  Grid({100, 1000, 10000});
  TGsComponent* b = Add();
  struct Case {
    int gsType;
    const char *bText, *aText, *bScaled, *aScaled;
  } cases[] = {
      {8, "1", "10", "1e-14", "1e-13"},
      {7, "1", "10", "1e-14", "1e-13"},
      {8, "1 2 1", "1 -0.5 0.25", "1e-20 2e-20 1e-20", "1e-20 -0.5e-20 0.25e-20"},
      {7, "1 0 0", "1 1.4 1", "3e-15 0 0", "3e-15 4.2e-15 3e-15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bScaled);
    b->data[0].gsType = c.gsType;
    b->SelectKind();
    b->baMatlab.data[0]._fs = 48000;
    b->baMatlab.data[0].bCoeffsS = c.bText;
    b->baMatlab.data[0].aCoeffsS = c.aText;
    H(*b);
    // A copy is needed because the next H overwrites b->response, which would then be compared
    // with itself.
    const std::vector<TComplex> plain(b->response.begin(), b->response.begin() + 3);
    b->baMatlab.data[0].bCoeffsS = c.bScaled;
    b->baMatlab.data[0].aCoeffsS = c.aScaled;
    H(*b);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_LE(std::abs(b->response[i] - plain[i]), 1e-12 * std::abs(plain[i])) << i;
  }
  // 1e-14 over 1e-13 is −20 dB.
  b->data[0].gsType = 8;
  b->SelectKind();
  b->baMatlab.data[0].bCoeffsS = "1e-14";
  b->baMatlab.data[0].aCoeffsS = "1e-13";
  H(*b);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(b->responseMag[i], -20, 1e-9) << i;
  // A pole on a grid point (u = j at 1 kHz) keeps the response finite; a
  // denominator of zeros alone is no filter: the block passes the signal
  // unchanged (and a file's load warning says so).
  b->data[0].gsType = 7;
  b->SelectKind();
  // _fo is the angular frequency that divides s. At 1 kHz u becomes j, so 1 + u² vanishes at the
  // second grid point.
  b->baMatlab.data[0]._fo = kTwoPiRounded * 1000;
  b->baMatlab.data[0].aCoeffsS = "1 0 1";
  H(*b);
  EXPECT_TRUE(std::isfinite(std::abs(b->response[1])));
  // The numerator is still 1e-14 from above. A fixed 1e-12 in place of the vanished denominator
  // would give just 0.01, so the response has to be larger than that.
  EXPECT_GT(std::abs(b->response[1]), 1e-14 / 1e-12);
  b->baMatlab.data[0].aCoeffsS = "0";
  H(*b);
  EXPECT_EQ(b->response[0], TComplex(1, 0));
}

// Any white space separates coefficients: a tab left by the Tab key, a
// spreadsheet's tab-separated row, CR LF line ends. A token that is not a
// whole finite decimal number is never skipped: the text gives no
// coefficients (H = 1, as an empty text) and the token is named.
TEST_F(GsKinds, CoefficientTextsSplitAtAnyWhiteSpaceAndNameAJunkToken) {
  struct Case {
    const char* text;
    std::vector<double> numbers;
    // The token expected to be named, empty when the text is readable. In the last case the
    // no-break space (bytes C2 A0) is no separator, so the whole text is one token. Its literal is
    // written in two pieces because \xa0 would otherwise take in the digit after it.
    const char* badToken;
  } cases[] = {{"1 1", {1, 1}, ""},          {"1 1\t", {1, 1}, ""},       {"1\t1", {1, 1}, ""},
               {"1\r\n1", {1, 1}, ""},       {"\t 1\v1\f\r", {1, 1}, ""}, {"1\r1\n", {1, 1}, ""},
               {"1e-3 +2 -1.5E2", {1e-3, 2, -150}, ""}, {"", {}, ""},  {" \t\r\n", {}, ""},
               {"1 1x", {}, "1x"},         {"0,5 1", {}, "0,5"},       {"1 inf", {}, "inf"},
               {"nan 1", {}, "nan"},       {"0x10 1", {}, "0x10"},     {"1 ++1", {}, "++1"},
               {"1 1e400", {}, "1e400"},   {"1\xc2\xa0" "1", {}, "1\xc2\xa0" "1"}};
  Grid({100, 1000, 5000});
  TGsComponent* b = Add();
  b->data[0].gsType = 7;
  b->SelectKind();
  BAMatlab::TCData& d = b->baMatlab.data[0];
  d._fo = kTwoPiRounded * 1000;
  d.bCoeffsS = "1";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const CoefficientText read = ReadCoefficientText(c.text);
    EXPECT_EQ(read.numbers, c.numbers);
    EXPECT_EQ(read.badToken, c.badToken);
    // The same text goes through the block as well, so the reader and the filter are held to one
    // meaning: an unreadable denominator gives H = 1, not a filter made from the tokens that could
    // be read.
    d.aCoeffsS = c.text;
    for (std::size_t i = 0; i < 3; ++i) {
      const double f = design.Settings().f[i];
      // A = 1 + u, u = j f / 1 kHz: the first-order low-pass.
      const TComplex want = c.numbers == std::vector<double>{1, 1} ? 1.0 / TComplex(1, f / 1000) : TComplex(1, 0);
      const TComplex got = H(*b, i);
      if (c.numbers.size() > 2) continue;  // read, not the low-pass
      EXPECT_NEAR(std::abs(got - want), 0, 1e-12) << f;
    }
  }
  // At 100 Hz: -0.043 dB, -5.71°.
  d.aCoeffsS = "1 1\t";
  EXPECT_NEAR(Db(H(*b)), -0.0432, 1e-4);
  EXPECT_NEAR(Deg(H(*b)), -5.7106, 1e-4);
}

// Typed texts are refused whole with their reason: a junk token or more
// coefficients than are used.
TEST_F(GsKinds, TypedCoefficientTextsAreRefusedWhole) {
  std::string many;
  for (int k = 0; k < 101; ++k) many += "1\t";
  EXPECT_EQ(TypedCoefficientsRefusal("A", "1\t1"), "");
  // Dropping the first "1" and its tab leaves 100 numbers, the largest count accepted. An empty
  // result means the text is taken.
  EXPECT_EQ(TypedCoefficientsRefusal("A", many.substr(2)), "");
  EXPECT_EQ(TypedCoefficientsRefusal("B", "1 1x 2"), "B: \"1x\" is not a number; the coefficients are not changed");
  EXPECT_EQ(TypedCoefficientsRefusal("A", many),
            "A: 101 numbers, more than the 100 used; the coefficients are not changed");
  // A long token is quoted cut, never split inside a character.
  const std::string refusal = TypedCoefficientsRefusal("A", "1 " + std::string(23, 'x') + "\xc3\xa9tail");
  EXPECT_EQ(refusal, "A: \"" + std::string(23, 'x') + "...\" is not a number; the coefficients are not changed");
}

TEST_F(GsKinds, ImportedCurveWithoutFile) {
  Grid({100, 1000});
  TGsComponent* b = Add();
  b->data[0].gsType = 9;
  b->SelectKind();
  TFuncImported::TCData& d = b->tFuncImported.data[0];
  std::vector<std::string> lines;
  b->tFuncImported.Describe(lines);
  EXPECT_EQ(lines.back(), "  magnitude and phase");
  d.magPhase = 2;
  EXPECT_NEAR(std::abs(H(*b)), 1.0, 1e-12);
  d.magPhase = 0;
  // With no file the curve counts as 0 dB, so the offset is all that is left, and subtracting
  // turns +6 dB into -6 dB.
  d.subtract = true;
  d.offset = 6;
  EXPECT_NEAR(Db(H(*b)), -6.0, 1e-4);
}

// The imported curve is read again only when its file, its modification
// time or the grid changed; otherwise a compute opens no file.
TEST_F(GsKinds, ImportedCurveReloadsOnlyWhenSomethingChanged) {
  Grid({100, 500, 1000});
  const std::string path = MakeTestDir("curve") + "/tf.txt";
  const auto write = [&](const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next compute. Binary mode keeps the line ends as written, and so the file sizes the test
    // relies on.
    std::ofstream(path, std::ios::binary) << text;
  };
  write("100 -6 0\n1000 -6 0\n");
  TGsComponent* b = Add();
  b->data[0].gsType = 9;
  b->SelectKind();
  TFuncImported& k = b->tFuncImported;
  k.data[0].curve->fName = path;
  // fName is written directly into the data, so the kind has to be told that whatever it loaded
  // before no longer holds.
  k.Invalidate();
  EXPECT_NEAR(Db(H(*b)), -6, 1e-9);
  H(*b);
  H(*b);
  EXPECT_EQ(k.loadCount, 1);

  write("100 -12 0\n1000 -12 0\n");  // new size
  EXPECT_NEAR(Db(H(*b)), -12, 1e-9);
  EXPECT_EQ(k.loadCount, 2);

  write("100 -18 0\n1000 -18 0\n");  // same size, newer time
  // The time is moved on by hand: two writes in quick succession can get the same time stamp, and
  // with an equal size nothing else would show the change.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  EXPECT_NEAR(Db(H(*b)), -18, 1e-9);
  EXPECT_EQ(k.loadCount, 3);

  // A check of only the grid's ends and its count would miss this change and keep values
  // interpolated for 500 Hz.
  design.Settings().f[1] = 600;  // same ends, one point moved
  H(*b);
  EXPECT_EQ(k.loadCount, 4);
  H(*b);
  EXPECT_EQ(k.loadCount, 4);
}

TEST_F(GsKinds, PoleZeroPairs) {
  // A pole pair at radius r and angle θ peaks where cos(ω) = (1 + r²)·cos(θ)/(2r), not at θ
  // itself. For r = 0.9 and F = 0.1 of 44.1 kHz that is 4356 Hz, a little below the pole's 4410
  // Hz.
  const double fPeak = 44100 / (2 * kPiExact) * std::acos((1 + 0.81) * std::cos(2 * kPiExact * 0.1) / (2 * 0.9));
  EXPECT_NEAR(fPeak, 4356.04, 0.01);
  Grid({fPeak, fPeak * 0.99, fPeak * 1.01});
  TGsComponent* b = Add();
  b->data[0].gsType = 10;
  b->SelectKind();
  b->data[0].gain.val = 2;
  H(*b);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::abs(b->response[i]), 2.0, 1e-12);
  b->data[0].gain.val = 1;
  PoleZeroD::TCData& d = b->poleZeroD.data[0];
  d.F[0].val = 0.1;
  d.r[0].val = 0.9;
  // The height of that peak is 1/((1 - r²)·sin θ) = 1/(0.19·0.5878) = 8.95, or 19.04 dB.
  const double peak = -20 * std::log10((1 - 0.81) * std::sin(2 * kPiExact * 0.1));
  EXPECT_NEAR(peak, 19.041, 1e-3);
  EXPECT_NEAR(Db(H(*b)), peak, 1e-9);
  EXPECT_GT(Db(b->response[0]), Db(b->response[1]));
  EXPECT_GT(Db(b->response[0]), Db(b->response[2]));
  // Radius 0 puts the poles at the origin, where they no longer affect the magnitude. Entry 4 is a
  // zero pair, so the same F and r now give a dip exactly as deep as the peak was high.
  d.r[0].val = 0;
  d.F[4].val = 0.1;
  d.r[4].val = 0.9;
  EXPECT_NEAR(Db(H(*b)), -peak, 1e-9);
}

TEST_F(GsKinds, BiquadDesigns) {
  // The first-order low-pass has its corner where the bilinear transform puts 1000 Hz without
  // prewarping, at 998.58 Hz. The second-order one has it at 1000 Hz exactly, so the two are
  // checked at different grid indices.
  const double f1 = 48000 / kPiExact * std::atan(kPiExact * 1000 / 48000);
  EXPECT_NEAR(f1, 998.58, 0.01);
  Grid({0, 1000, f1, 100, 5000, 20000});
  TGsComponent* b = Add();
  b->data[0].gsType = 11;
  b->SelectKind();
  BiQuadD::TCData& d = b->biQuadD.data[0];
  d._fs = 48000;
  d.Nf = 2;
  b->biQuadD.SelectParams();
  EXPECT_NEAR(Db(H(*b, 0)), 0, 1e-9);
  EXPECT_NEAR(Db(H(*b, 1)), -3.0116, 1e-4);
  d.Nf = 1;
  b->biQuadD.SelectParams();
  EXPECT_NEAR(Db(H(*b, 2)), -3.0103, 1e-4);
  b->data[0].gain.val = 0.5;
  for (int nf : {1, 2}) {
    d.biQuadType = BiQuadD::kAllPass;
    d.Nf = nf;
    H(*b);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(std::abs(b->response[i]), 0.5, 1e-12) << nf;
  }
  b->data[0].gain.val = 1;
  // With K = 1 the peaking filter and both shelves have equal numerator and denominator, so they
  // must be flat from 0 Hz to 20 kHz.
  d.K.val = 1;
  for (int type : {BiQuadD::kPeq, BiQuadD::kLowShelf, BiQuadD::kHighShelf}) {
    d.biQuadType = type;
    H(*b);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(std::abs(b->response[i]), 1.0, 1e-12) << type;
  }
}

TEST_F(GsKinds, PoleShifterRowsCountAndDcGain) {
  Grid({0, 100});
  TGsComponent* b = Add();
  b->data[0].gsType = 11;
  b->SelectKind();
  BiQuadD::TCData& d = b->biQuadD.data[0];
  d.biQuadType = BiQuadD::kPoleShifter;
  d.fp1.val = 30, d.Qp1.val = 0.5, d.fp2.val = 50, d.Qp2.val = 0.9;
  b->biQuadD.SelectParams();
  std::vector<ParamRow> rows;
  b->FillGrid(rows, false);
  // An assertion that stops the test, since the lines below index rows up to 4.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].name, "  fp1");
  EXPECT_EQ(rows[2].name, "  Qp1");
  EXPECT_EQ(rows[3].name, "  fp2");
  EXPECT_EQ(rows[4].name, "  Qp2");
  EXPECT_EQ(b->kind->GetParamCount(), 5);
  const double w1 = kTwoPiRounded * 30 / 44100, w2 = kTwoPiRounded * 50 / 44100;
  // At 0 Hz both Q values drop out and the gain is the ratio of the two frequency terms, close to
  // (50/30)² = 2.78, or 8.87 dB.
  EXPECT_NEAR(Db(H(*b)), 20 * std::log10((1 - std::cos(w2)) / (1 - std::cos(w1))), 1e-9);
  EXPECT_NEAR(Db(H(*b)), 8.8739, 1e-4);
}

TEST_F(GsKinds, QuantisedBiquadCoefficientsAndTheirText) {
  Grid({0, 1000});
  TGsComponent* b = Add();
  b->data[0].gsType = 11;
  b->SelectKind();
  BiQuadD::TCData& d = b->biQuadD.data[0];
  d._fs = 48000;
  d.Nf = 2;
  d.nBits = 16;
  b->biQuadD.SelectParams();
  H(*b);
  const NormalizedBiquad& q = b->biQuadD.last;
  // Exact comparison is possible because the rounded values are binary fractions: a1 is
  // -29742/16384 and a2 is 13615/16384. The gain g is kept on a finer step, since 16384·g is about
  // 64.16.
  EXPECT_EQ(q.a1, -1.8153076171875);
  EXPECT_EQ(q.a2, 0.83099365234375);
  EXPECT_EQ(q.b1, 2);
  EXPECT_EQ(q.b2, 1);
  EXPECT_EQ(q.g, 0.003916263580322266);
  const std::vector<std::string> lines = b->Describe();
  for (const char* want : {" g  = 0.0039162636", " a1 = -1.8153076172", " a2 = 0.8309936523", " nBits = 16"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
  // A bit count of -1 turns the rounding off: the coefficients must equal those of the plain
  // design to the last bit.
  d.nBits = -1;
  H(*b);
  const NormalizedBiquad plain = DesignBiquad({BiquadKind::LowPass2, 48000, 1000, 0.707}).normalized;
  EXPECT_EQ(b->biQuadD.last.a1, plain.a1);
  EXPECT_EQ(b->biQuadD.last.g, plain.g);
}

TEST_F(GsKinds, FirDefaultsAreABandPass) {
  Grid({500, 707.1, 1000, 250});
  TGsComponent* b = Add();
  b->data[0].gsType = 12;
  b->SelectKind();
  H(*b);
  // The default edges at 500 and 1000 Hz lie near -6 dB, half the amplitude, as usual for a
  // windowed design. 707.1 Hz is the middle of the band and 250 Hz is well into the stop band.
  EXPECT_NEAR(Db(b->response[0]), -5.998, 0.005);
  EXPECT_NEAR(Db(b->response[1]), 0.006, 0.005);
  EXPECT_NEAR(Db(b->response[2]), -6.008, 0.005);
  EXPECT_NEAR(Db(b->response[3]), -72.98, 0.005);
}

TEST_F(GsKinds, FirPhaseIsLinear) {
  Grid({100, 700, 1000, 1200, 1500});
  TGsComponent* b = Add();
  b->data[0].gsType = 12;
  b->SelectKind();
  b->fir.N = 257;
  // A high-pass corner of 0 leaves out the lower edge, so the filter is a low-pass.
  b->fir.fcHp = 0;
  H(*b);
  for (int i = 0; i < 5; ++i) {
    // Taps centred on time zero give a real response, so the phase is 0° or, where the sign is
    // negative, 180°. The absolute value covers -180° too.
    const double deg = std::fabs(Deg(b->response[i] - 1e-9));
    EXPECT_TRUE(deg < 1e-6 || std::fabs(deg - 180) < 1e-6) << i << " " << deg;
  }
  b->fir.nonCausal = false;
  H(*b);
  const auto& f = design.Settings().f;
  for (int i = 0; i < 5; ++i) {
    const double theta = kTwoPiRounded * f[i] / 48000;
    // The causal form is late by (257 - 1)/2 = 128 samples, which the factor turns back. The
    // constant 1e-9 is not delayed with the taps, so it has to come off before the turn.
    const TComplex undelayed = (b->response[i] - 1e-9) * std::polar(1.0, theta * 128);
    const double deg = std::fabs(Deg(undelayed));
    EXPECT_TRUE(deg < 1e-6 || std::fabs(deg - 180) < 1e-6) << i << " " << deg;
  }
}

TEST_F(GsKinds, FirBartlettEvenAndGlobalRate) {
  Grid({1000});
  TGsComponent* b = Add();
  b->data[0].gsType = 12;
  b->SelectKind();
  FIR& fir = b->fir;
  fir.firWinType = 0;
  H(*b);
  // The Bartlett window falls to exactly zero at both ends, taps 0 and 512 of the 513.
  EXPECT_EQ(fir.taps[0], 0.0);
  EXPECT_EQ(fir.taps[512], 0.0);
  fir.N = 512;
  fir.firWinType = 1;
  H(*b);
  double peak = 0;
  int at = -1;
  // The strict comparison keeps the first of equal peaks, so a window centred between taps 255 and
  // 256 would report 255. An even length has its centre on tap N/2.
  for (int k = 0; k < 512; ++k)
    if (std::fabs(fir.taps[k]) > peak) peak = std::fabs(fir.taps[k]), at = k;
  EXPECT_EQ(at, 256);
  fir.N = 4096;
  H(*b);  // 4097 centred values: the last tap is the capacity's last
  design.Settings()._fs = 44100;
  // Back to 513 taps, so that the rate's source is what the comparison with the second block
  // tests: one takes 44.1 kHz from the design, the other from its own _fs.
  fir.N = 513;
  fir.useGlobalFs = true;
  H(*b);
  TGsComponent* own = Add();
  own->data[0].gsType = 12;
  own->SelectKind();
  own->fir._fs = 44100;
  EXPECT_EQ(H(*b), H(*own));
}

TEST_F(GsKinds, QuickSimulationAndStepLeaveOtherEntries) {
  Grid({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100});
  TGsComponent* b = Add();
  b->responseMag.fill(99);
  b->responsePhase.fill(99);
  SetQuickSimulation(true);
  H(*b);
  // A quick simulation leaves the level array alone, so the 99 is still there and can serve as the
  // mark for the step check below.
  EXPECT_EQ(b->responseMag[0], 99);
  SetQuickSimulation(false);
  SetFreqStep(5);
  b->response.fill(TComplex(7, 0));
  H(*b);
  for (int i = 0; i < 11; ++i) {
    // With eleven points and step 5 the visited indices are 0, 5 and 10. The entries between keep
    // their old response and level.
    const bool visited = i % 5 == 0;
    EXPECT_EQ(b->response[i] != TComplex(7, 0), visited) << i;
    EXPECT_EQ(b->responseMag[i] != 99, visited) << i;
  }
}

}  // namespace

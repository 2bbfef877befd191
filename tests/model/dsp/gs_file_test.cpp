// The transfer-function block's section of the project file.
#include <algorithm>
#include <functional>
#include <span>

#include "core/document/number_text.h"
#include "core/curves/data.h"
#include "dsp/coefficient_text.h"
#include "gs_test_support.h"
#include "scripted_prompter.h"

namespace {

// Exercises loading and saving of the block's section. Each test builds a section text, loads it
// into a fresh component, then checks the fields, the text saved again, the warnings or the
// computed response. The expected texts are built with number formatters, so whole sections can be
// compared byte for byte. Warnings gather in ctx.script().shown for the length of a test, so a
// test with several cases clears the list or compares counts. A test that evaluates a response
// sets the frequency grid first.
const std::string kEnd = "    <##++--ENDOFSTRING--++##> \n";

// The eight lines of one parameter.
std::string Comp(const std::string& stem, double val, double min, double max, int opt = 1,
                 int fixed = 0, int tolEnable = 0, double tup = 0.1, double tdown = -0.1) {
  // The order of the lines counts, since callers compare whole sections as text. A val of 1000
  // under the stem "fc[1]" starts the group as "    fc[1].val=1.000000000e+03".
  const std::string k = "    " + stem;
  return k + ".val=" + FmtE9(val).str() + "\n" + k + ".minVal=" + FmtE9(min).str() + "\n" + k +
         ".maxVal=" + FmtE9(max).str() + "\n" + k + ".opt=" + FmtInt(opt).str() + "\n" + k +
         ".fixed=" + FmtInt(fixed).str() + "\n" + k + ".tol.enable=" + FmtInt(tolEnable).str() + "\n" +
         k + ".tol.tup=" + FmtE9(tup).str() + "\n" + k + ".tol.tdown=" + FmtE9(tdown).str() + "\n";
}

// The defaults differ from those of a new block (gain 1, opt 1, fixed 0, bypass 0), so a load that
// skipped one of these keys would show up when the section is saved again.
std::string Head(const std::string& kindName, int bypass = 1, double gain = 0.5) {
  return "    gsType=\n" + kindName + "\n" + kEnd + "    bypass=" + FmtInt(bypass).str() + "\n" +
         Comp("gain", gain, 1e-3, 1e3, 0, 1, 1, 0.05, -0.02);
}

// Adds to the shared fixture a way to wrap hand-written lines in the frame of a real section.
class GsFile : public GsFixture {
 protected:
  // A whole section whose own lines are these.
  std::string SectionWith(const std::string& own) {
    // The frame comes from a real save, so the tests need not spell out the lines before the
    // block's own. Each call adds one more component, which serves for nothing else.
    TGsComponent* fresh = Add();
    const std::string text = SectionOf(*fresh);
    // The first brace indented by exactly three spaces opens the block's own lines; the enclosing
    // levels are indented less and cannot match.
    const std::size_t cut = text.find("   {\n");
    // The 5 keeps three spaces, the brace and the newline. What the fresh block wrote after them
    // is dropped, so the three closing braces have to be added again.
    return text.substr(0, cut + 5) + own + "   }\n  }\n }\n";
  }
};

TEST_F(GsFile, NewBlockWritesItsOwnLinesInOrder) {
  TGsComponent* b = Add();
  const std::string text = SectionOf(*b);
  // From here to the end of the text everything is compared, so an extra key or a missing brace
  // fails as well.
  const std::size_t own = text.find("   {\n");
  ASSERT_NE(own, std::string::npos);
  std::string want = "   {\n    gsType=\nLP filter\n" + kEnd + "    bypass=0\n" + Comp("gain", 1, 1e-10, 1e10) +
                     "    lpHp.N=3\n";
  // All four fc and Q pairs are saved, although N=3 uses only fc[1], Q[1] and fc[2]; raising N
  // after a load therefore finds the stored values of the higher pairs.
  for (int k = 1; k <= 4; ++k)
    want += Comp("fc[" + FmtInt(k).str() + "]", 1000, 1, 1e5) + Comp("Q[" + FmtInt(k).str() + "]", 0.707, 0.01, 100);
  want += "    fcMult=1.000000000e+03\n    useFcMult=0\n    optFcMult=0\n   }\n  }\n }\n";
  EXPECT_EQ(text.substr(own), want);
}

// One section per kind, paired with the kind number that loading it must give. A new kind needs an
// entry here, or the round trip below does not cover it.
std::vector<std::pair<int, std::string>> KindSections() {
  std::string lp = "    lpHp.N=3\n";
  // k % 2 alternates the opt flag of the frequencies: fc[1] and fc[3] get 1, fc[2] and fc[4] get
  // 0, so flags read into the wrong element are noticed.
  for (int k = 1; k <= 4; ++k)
    lp += Comp("fc[" + FmtInt(k).str() + "]", 100.0 * k, 2, 5e4, k % 2) +
          Comp("Q[" + FmtInt(k).str() + "]", 0.5 + k, 0.1, 50);
  lp += "    fcMult=2.000000000e+03\n    useFcMult=1\n    optFcMult=1\n";
  std::string hp = lp;
  // Low-pass and high-pass share the same keys, so only the order is changed. The lpHp.N line
  // comes first in the text, so the first "N=3" is the right one.
  hp.replace(hp.find("N=3"), 3, "N=7");
  std::string pz = "    useGlobalFs=1\n    _fs=4.800000000e+04\n";
  // k runs over four poles and then four zeros, numbered from 1 in the file: k = 5 becomes Z[2]
  // with F = 0.3 and r = 0.6. The values all differ, so a swapped pair cannot pass unnoticed.
  for (int k = 0; k < 8; ++k) {
    const std::string pair = std::string(k < 4 ? "P[" : "Z[") + FmtInt(k % 4 + 1).str() + "]";
    pz += Comp(pair + "_F", 0.05 * (k + 1), 0, 0.5, 0) + Comp(pair + "_r", 0.1 * (k + 1), 0, k < 4 ? 0.99999999999 : 10);
  }
  std::string bq = "    useGlobalFs=0\n    _fs=9.600000000e+04\n    biQuadType=4\n    Nf=2\n    nBits=24\n    Qval=7\n" +
                   Comp("fo", 3000, 1, 1e5) + Comp("Q", 1.5, 0.01, 100) + Comp("fp1", 40, 1, 1e5) +
                   Comp("Qp1", 0.6, 0.01, 100) + Comp("fp2", 60, 1, 1e5) + Comp("Qp2", 0.8, 0.01, 100) +
                   Comp("K", 3, 1e-5, 1e5) + Comp("S", 1.5, 0.5, 10);
  // The B text runs over two lines on purpose: a string value ends at the end marker, not at the
  // first newline.
  const std::string ba = "    useGlobalFs=1\n    _fs=4.800000000e+04\n    _fo=6.283185307e+03\n    aCoeffsS=\n1 1.4142 1\n" +
                         kEnd + "    bCoeffsS=\n1\n0.5 0.25\n" + kEnd;
  return {
      {0, Head("LP filter") + lp},
      {1, Head("HP filter", 0) + hp},
      {2, Head("Peak/Notch") + Comp("fo", 2500, 1, 1e5) + Comp("Q", 3, 0.01, 100) + Comp("K", 0.25, 1e-5, 1e5, 0)},
      {3, Head("1st order Treble boost") + Comp("f", 3000, 1, 1e5) + Comp("K", 3, 1, 1e5)},
      {4, Head("1st order Bass boost") + Comp("f", 80, 1, 1e5) + Comp("K", 5, 1, 1e5)},
      {5, Head("2nd order HP/LP eq") + Comp("fo", 40, 1, 1e5) + Comp("Qo", 0.9, 0.01, 100) + Comp("fp", 25, 1, 1e5) +
              Comp("Qp", 0.5, 0.01, 100)},
      {6, Head("1st order allpass") + Comp("f", 700, 1, 1e5)},
      {7, Head("B(s)/A(s) Matlab analog directform") + ba},
      {8, Head("B(z)/A(z) Matlab digital directform") + ba},
      {9, Head("Transfer function from .txt file") +
              "    offset=-3.000000000e+00\n    minLevel=-6.000000000e+01\n    subtract=1\n    magPhase=2\n"
              "    delay=1.500000000e-03\n    tFunc=\n*.txt\n" + kEnd},
      {10, Head("Digital Pole-Zero") + pz},
      {11, Head("Digital Bi-Quad") + bq},
      {12, Head("Digital FIR") + "    useGlobalFs=1\n    _fs=9.600000000e+04\n    firWinType=3\n    N=1025\n"
                                "    fcLp=3.000000000e+03\n    fcHp=0.000000000e+00\n    nonCausal=0\n"},
  };
}

TEST_F(GsFile, EveryKindReadsAndWritesItsSectionByteForByte) {
  for (const auto& [kind, own] : KindSections()) {
    const std::string section = SectionWith(own);
    // A fresh block for each kind, so nothing loaded for the kind before can stand in for a key
    // that was not read.
    TGsComponent* b = Add();
    LoadSection(*b, section);
    EXPECT_EQ(b->data[0].gsType, kind);
    EXPECT_EQ(SectionOf(*b), section) << kind;
  }
  // Checked once after the loop: none of the sections, all within range, may raise a warning.
  EXPECT_TRUE(ctx.script().shown.empty());
}

// Every kind name reads as its kind without a word; any other text is named
// with the kind used, which the save then writes: a name cut short takes
// the first name holding it, a text no name holds leaves the kind as it was.
TEST_F(GsFile, KindTextsOtherThanANameAreNamedWithTheKindUsed) {
  const std::span<const char* const> names = TGsComponent::KindNames();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(TGsComponent::kKinds));
  struct Case {
    std::string text;
    int kind;
    std::string note;  // empty: nothing named
  };
  std::vector<Case> cases;
  for (int k = 0; k < TGsComponent::kKinds; ++k) cases.push_back({names[static_cast<std::size_t>(k)], k, ""});
  // Each block below starts as kind 5, neither the default nor a kind the partial names lead to,
  // so a kept kind can be told from one that was reset.
  const std::string kept = names[5];
  // The match heeds case: "HP Filter" with a capital F is held by no name, so kind 5 stays.
  cases.push_back({"HP Filter", 5, "gsType=HP Filter (" + kept + " is used)"});
  // The text must lie within a name, not the other way round; this one is longer than the name it
  // starts with and so matches nothing.
  cases.push_back({"Digital Bi-Quad X", 5, "gsType=Digital Bi-Quad X (" + kept + " is used)"});
  cases.push_back({"FIR", 12, "gsType=FIR (Digital FIR is used)"});
  // Both "HP filter" (1) and "2nd order HP/LP eq" (5) hold "HP"; the lower number wins, even
  // though the block is of kind 5 at the time.
  cases.push_back({"HP", 1, "gsType=HP (HP filter is used)"});
  cases.push_back({"", 0, "gsType= (LP filter is used)"});
  for (const Case& c : cases) {
    // Cleared for each case, so that the count and shown[0] below belong to this load alone.
    ctx.script().shown.clear();
    TGsComponent* b = Add();
    b->data[0].gsType = 5;
    b->SelectKind();
    // Only the kind is given. The cases with an empty note also show that keys left out of a
    // section raise no warning.
    LoadSection(*b, SectionWith("    gsType=\n" + c.text + "\n" + kEnd));
    EXPECT_EQ(b->data[0].gsType, c.kind) << c.text;
    const std::string saved = SectionOf(*b);
    EXPECT_NE(saved.find("    gsType=\n" + std::string(names[static_cast<std::size_t>(c.kind)]) + "\n"), std::string::npos)
        << c.text;
    if (c.note.empty()) {
      EXPECT_TRUE(ctx.script().shown.empty()) << c.text;
      continue;
    }
    // An assertion that stops the test, as shown[0] is read next.
    ASSERT_EQ(ctx.script().shown.size(), 1u) << c.text;
    EXPECT_NE(ctx.script().shown[0].text.find(c.note), std::string::npos) << ctx.script().shown[0].text;
  }
}

TEST_F(GsFile, HighPassReadsItsSectionsAfterTheKind) {
  TGsComponent* b = Add();
  b->data[0].gsType = 1;
  b->SelectKind();
  // Index 2 in memory is fc[3] in the file.
  b->lpHp.data[0].fc[2].val = 1234;
  const std::string text = SectionOf(*b);
  EXPECT_EQ(text.find("_fs="), std::string::npos) << "only the current kind's keys";
  TGsComponent* c = Add();
  LoadSection(*c, text);
  // Both LP and HP use the lpHp member and differ in its isHP flag, so the pointer alone does not
  // tell them apart.
  EXPECT_EQ(c->kind, &c->lpHp);
  EXPECT_TRUE(c->lpHp.isHP);
  EXPECT_EQ(c->lpHp.data[0].N, 3);
  EXPECT_EQ(c->lpHp.data[0].fc[2].val, 1234);
}

TEST_F(GsFile, PoleZeroKeysAndRate) {
  TGsComponent* b = Add();
  // Only the val of P[1]_F is given; a parameter need not come with all its eight lines.
  LoadSection(*b, SectionWith("    gsType=\nDigital Pole-Zero\n" + kEnd +
                              "    useGlobalFs=1\n    _fs=4.800000000e+04\n    P[1]_F.val=1.000000000e-01\n"));
  EXPECT_TRUE(b->poleZeroD.data[0].useGlobalFs);
  EXPECT_EQ(b->poleZeroD.data[0]._fs, 48000);
  EXPECT_EQ(b->poleZeroD.data[0].F[0].val, 0.1);
}

TEST_F(GsFile, CurveFileNamesFollowTheProjectDirectory) {
  // Set before the load, because the name in the file is relative to it: "../data/tf.txt" from
  // /home/user/projects/ becomes /home/user/data/tf.txt, and saving turns it back.
  design.projectDir = "/home/user/projects/";
  TGsComponent* b = Add();
  LoadSection(*b, SectionWith("    gsType=\nTransfer function from .txt file\n" + kEnd + "    tFunc=\n../data/tf.txt\n" + kEnd));
  EXPECT_EQ(b->tFuncImported.data[0].curve->fName, "/home/user/data/tf.txt");
  EXPECT_NE(SectionOf(*b).find("    tFunc=\n../data/tf.txt\n"), std::string::npos);
  // The bare pattern is written as it stands and gets no path relative to the project directory.
  b->tFuncImported.data[0].curve->fName = "*.txt";
  EXPECT_NE(SectionOf(*b).find("    tFunc=\n*.txt\n"), std::string::npos);
}

// A text the program wrote with a tab in it reads as the numbers it shows,
// with no warning; one holding a token that is not a number is kept as it
// stands (saved unchanged, for the user to mend), gives no coefficients,
// and the load warning names the token.
TEST_F(GsFile, CoefficientTextsWithTabsReadAndAJunkTokenIsNamed) {
  const std::string head = "    gsType=\nB(s)/A(s) Matlab analog directform\n" + kEnd;
  const std::string tabbed = SectionWith(head + "    aCoeffsS=\n1 1\t\n" + kEnd + "    bCoeffsS=\n1\n" + kEnd);
  TGsComponent* b = Add();
  LoadSection(*b, tabbed);
  // A and B hold the parsed numbers, aCoeffsS and bCoeffsS the text; the test parses before it
  // looks at A.
  b->baMatlab.ParseCoefficients();
  EXPECT_EQ(b->baMatlab.A, (std::vector<double>{1, 1}));
  EXPECT_TRUE(ctx.script().shown.empty());
  EXPECT_NE(SectionOf(*b).find("    aCoeffsS=\n1 1\t\n"), std::string::npos);

  // Tab and newline both separate numbers here, so "2", "3" and "1oo" are three tokens and the
  // warning names only the last.
  const std::string junk = SectionWith(head + "    aCoeffsS=\n1 1\n" + kEnd + "    bCoeffsS=\n2\t3\n1oo\n" + kEnd);
  TGsComponent* c = Add();
  LoadSection(*c, junk);
  c->baMatlab.ParseCoefficients();
  // One bad token empties the whole polynomial; the valid 2 and 3 before it are not used.
  EXPECT_TRUE(c->baMatlab.B.empty());
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_NE(ctx.script().shown[0].text.find("(\"1oo\" is not a number, a block passing the signal unchanged is used)"), std::string::npos)
      << ctx.script().shown[0].text;
  EXPECT_NE(SectionOf(*c).find("    bCoeffsS=\n2\t3\n1oo\n"), std::string::npos);
  Grid({100, 1000});
  EXPECT_EQ(H(*c), TComplex(1, 0));
}

// A text without a number and an A of zeros alone are no polynomial: the
// block passes the signal unchanged, as with a junk token, and the load
// warning says so (an A of "0 0" gave a +240 dB block without a word).
TEST_F(GsFile, CoefficientTextsTheBlockCannotUseAreNamed) {
  struct Case {
    const char* a;
    const char* b;
    const char* named;  // nullptr: taken silently
  } cases[] = {
      {"1 1", "1", nullptr},
      {"", "1", "aCoeffsS= (no number, a block passing the signal unchanged is used)"},
      {" \t", "1", "aCoeffsS= \t (no number, a block passing the signal unchanged is used)"},
      {"1 1", "", "bCoeffsS= (no number, a block passing the signal unchanged is used)"},
      {"0 0", "1", "aCoeffsS=0 0 (only zeros, a block passing the signal unchanged is used)"},
      {"0", "1 2", "aCoeffsS=0 (only zeros, a block passing the signal unchanged is used)"},
      {"1x", "1", "aCoeffsS=1x (\"1x\" is not a number, a block passing the signal unchanged is used)"},
      {"1 1", "0 0", nullptr},  // a numerator of zeros is a mute block, as typed
      {"", "", nullptr},        // a new block of this kind, nothing typed yet
  };
  // H needs the grid, and one grid serves all cases.
  Grid({100, 1000});
  const std::string head = "    gsType=\nB(s)/A(s) Matlab analog directform\n" + kEnd;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    ctx.script().shown.clear();
    TGsComponent* b = Add();
    LoadSection(*b, SectionWith(head + "    aCoeffsS=\n" + c.a + "\n" + kEnd + "    bCoeffsS=\n" + c.b + "\n" + kEnd));
    if (!c.named) {
      EXPECT_TRUE(ctx.script().shown.empty());
      continue;
    }
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_NE(ctx.script().shown[0].text.find(c.named), std::string::npos) << ctx.script().shown[0].text;
    EXPECT_EQ(H(*b), TComplex(1, 0));
  }
  // The same rule for a typed text: an A of zeros is refused with a message, while an empty result
  // means that B is accepted.
  EXPECT_EQ(TypedCoefficientsRefusal("A", "0 0"), "A: only zeros, no denominator; the coefficients are not changed");
  EXPECT_EQ(TypedCoefficientsRefusal("B", "0 0"), "");
}

// Coefficients at the ends of the double's range give the ratio they stand
// for: a block of equal B and A passes the signal unchanged at every grid
// point, where evaluating term by term overflowed to inf / inf (NaN), which
// the solver reported as "singular at 20 Hz".
TEST_F(GsFile, HugeCoefficientsGiveTheirRatioWithoutOverflow) {
  // power99 ends up as 1 followed by 99 zeros, the polynomial s^99. At 60 kHz s is about 3.8e5 in
  // size, so the plain power would be near 1e552, far above the double's limit of about 1.8e308.
  // The other text has 60 coefficients of 1e307, whose sum of 6e308 overflows near z = 1.
  std::string power99 = "1", many = "1e307";
  for (int k = 1; k < 100; ++k) power99 += " 0";
  for (int k = 1; k < 60; ++k) many += " 1e307";
  struct Case {
    const char* kind;
    std::string a, b;
    std::function<TComplex(TComplex u)> h;  // of u = s / fo (digital: unused)
  } cases[] = {
      {"B(s)/A(s) Matlab analog directform", "1e300 1e300 1e300", "1e300 1e300 1e300", [](TComplex) { return 1.0; }},
      {"B(s)/A(s) Matlab analog directform", power99, power99, [](TComplex) { return 1.0; }},
      {"B(s)/A(s) Matlab analog directform", "1e300 1e300", "1e300",
       [](TComplex u) { return 1.0 / (u + 1.0); }},
      {"B(s)/A(s) Matlab analog directform", "1e-300 0 1e-300", "1e-300 0 0",
       [](TComplex u) { return u * u / (u * u + 1.0); }},
      {"B(z)/A(z) Matlab digital directform", many, many, [](TComplex) { return 1.0; }},
  };
  const std::vector<double> grid{20, 1000, 20000, 60000};
  Grid(grid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + std::string(" ") + c.b.substr(0, 20) + " / " + c.a.substr(0, 20));
    TGsComponent* b = Add();
    LoadSection(*b, SectionWith("    gsType=\n" + std::string(c.kind) + "\n" + kEnd + "    aCoeffsS=\n" + c.a +
                                "\n" + kEnd + "    bCoeffsS=\n" + c.b + "\n" + kEnd));
    EXPECT_TRUE(ctx.script().shown.empty());
    b->Compute(design.Settings().s.data());
    for (std::size_t i = 0; i < grid.size(); ++i) {
      // The coefficients apply to s divided by the block's own _fo, so the expected value is
      // formed with the same quotient.
      const TComplex want = c.h(design.Settings().s[i] / b->baMatlab.data[0]._fo);
      const TComplex got = b->response[i];
      // Tested ahead of the difference, so an overflow is reported as such with its frequency.
      ASSERT_TRUE(std::isfinite(got.real()) && std::isfinite(got.imag())) << grid[i];
      // The tolerance is relative to the expected value, since the low-pass case falls to about
      // 3e-6 at 60 kHz.
      EXPECT_NEAR(std::abs(got - want), 0, 1e-12 * std::abs(want)) << grid[i] << " Hz: " << got;
    }
  }
}

TEST_F(GsFile, LongCoefficientTextsStayWhole) {
  // Each round adds 6 characters, so 250 rounds reach 1500; without the last space 1499 remain.
  std::string text;
  while (text.size() < 1500) text += "0.125 ";
  text.pop_back();
  TGsComponent* b = Add();
  // Only the current kind's keys are saved, so the kind must be set before SectionOf for the text
  // to appear at all.
  b->data[0].gsType = 7;
  b->SelectKind();
  b->baMatlab.data[0].aCoeffsS = text;
  const std::string section = SectionOf(*b);
  TGsComponent* c = Add();
  LoadSection(*c, section);
  // The 250 numbers exceed the 100 coefficients that parsing keeps (see the 150 ones below); that
  // limit must not shorten the stored text.
  EXPECT_EQ(c->baMatlab.data[0].aCoeffsS, text);
  EXPECT_EQ(SectionOf(*c), section);
}

// Values no dialog could have produced: each block reads them into range
// with one warning, and every response stays finite.
TEST_F(GsFile, HostileValuesAreReadIntoRange) {
  std::string many;
  for (int k = 0; k < 150; ++k) many += "1 ";
  struct Case {
    std::string own;
    std::function<bool(TGsComponent&)> check;
  };
  const std::string lp = "    gsType=\nLP filter\n" + kEnd, fir = "    gsType=\nDigital FIR\n" + kEnd,
                    bq = "    gsType=\nDigital Bi-Quad\n" + kEnd;
  // Out-of-range values meet different rules. Some go to the nearest limit (an order of 20 becomes
  // 8, a FIR length of -3 becomes 33), others keep the value the new block had (window type 12
  // leaves 1, a NaN frequency leaves 1000).
  const std::vector<Case> cases = {
      {lp + "    lpHp.N=20\n", [](TGsComponent& b) { return b.lpHp.data[0].N == 8; }},
      {lp + "    lpHp.N=0\n", [](TGsComponent& b) { return b.lpHp.data[0].N == 1; }},
      {fir + "    N=5000\n", [](TGsComponent& b) { return b.fir.N == 4097; }},
      {fir + "    N=-3\n", [](TGsComponent& b) { return b.fir.N == 33; }},
      {fir + "    firWinType=12\n", [](TGsComponent& b) { return b.fir.firWinType == 1; }},  // kept
      {bq + "    biQuadType=9\n", [](TGsComponent& b) { return b.biQuadD.data[0].biQuadType == BiQuadD::kLowPass; }},
      {bq + "    Nf=7\n", [](TGsComponent& b) { return b.biQuadD.data[0].Nf == 2; }},
      {bq + "    Nf=0\n", [](TGsComponent& b) { return b.biQuadD.data[0].Nf == 1; }},
      {bq + "    nBits=0\n", [](TGsComponent& b) { return b.biQuadD.data[0].nBits == -1; }},
      {bq + "    nBits=2000\n", [](TGsComponent& b) { return b.biQuadD.data[0].nBits == 53; }},
      {lp + "    fcMult=0\n", [](TGsComponent& b) { return b.lpHp.data[0].fcMult == 1000; }},
      {lp + "    fc[1].val=nan\n", [](TGsComponent& b) { return b.lpHp.data[0].fc[0].val == 1000; }},
      {"    gsType=\nB(s)/A(s) Matlab analog directform\n" + kEnd + "    aCoeffsS=\n" + many + "\n" + kEnd +
           "    bCoeffsS=\n1\n" + kEnd,
       [](TGsComponent& b) {
         // The limit of 100 coefficients shows in the parsed A, so the text has to be parsed
         // first.
         b.baMatlab.ParseCoefficients();
         return b.baMatlab.A.size() == 100;
       }},
      {bq + "    biQuadType=3\n    K.val=1.0e5\n    S.val=10\n",
       [](TGsComponent& b) { return b.biQuadD.data[0].S.val == 10; }},
  };
  // The points from 30 kHz up lie beyond half of a 44.1 or 48 kHz rate, so the digital kinds are
  // also evaluated there.
  Grid({20, 1000, 20000, 30000, 47000, 60000});
  for (const Case& c : cases) {
    const std::size_t before = ctx.script().shown.size();
    TGsComponent* b = Add();
    LoadSection(*b, SectionWith(c.own));
    EXPECT_TRUE(c.check(*b)) << c.own;
    // The list is not cleared, so the growth is compared. The case with S.val holds large values
    // that are within range: it must load without a warning and still give a finite response.
    EXPECT_EQ(ctx.script().shown.size(), before + (c.own.find("S.val") == std::string::npos ? 1 : 0)) << c.own;
    // Called to fill the response arrays read below; its result is not needed.
    H(*b);
    for (int i = 0; i < GetFreqPointCount(); ++i) {
      ASSERT_TRUE(std::isfinite(b->response[i].real()) && std::isfinite(b->response[i].imag())) << c.own;
      ASSERT_TRUE(std::isfinite(b->responseMag[i]) && std::isfinite(b->responsePhase[i])) << c.own;
    }
  }
}

TEST_F(GsFile, ZeroSampleRateDoesNotCrash) {
  Grid({20, 1000});
  TGsComponent* b = Add();
  // With A = 1 0.5 the only pole is at z = -0.5, off the unit circle, so the 20 Hz magnitude is
  // finite at any usable rate.
  LoadSection(*b, SectionWith("    gsType=\nB(z)/A(z) Matlab digital directform\n" + kEnd + "    _fs=0\n    aCoeffsS=\n1 0.5\n" +
                              kEnd + "    bCoeffsS=\n1\n" + kEnd));
  H(*b);
  EXPECT_TRUE(std::isfinite(b->responseMag[0]));
}

}  // namespace

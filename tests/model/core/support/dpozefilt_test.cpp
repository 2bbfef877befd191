/*
 * Exercises a filter object built without owner or pool: its defaults, the reading of its text
 * section, its display curves and the buffers it borrows. The reading tests hand Load the
 * section's heading and a stream that ends with a closing brace, then look at the fields and at
 * two separate lists. Lines with a bad index arrive in the list passed to Load, while values
 * outside their range arrive in the list of the RefusedValuesScope alive during the call. The last
 * test gives the filter a real pool and checks which slots it takes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/loaded_values.h"
#include "core/support/pool.h"
#include "core/support/dpozefilt.h"

namespace {

TEST(DPoZeFilt, SetDefaultsRestoresTheDocumentedSettings) {
  TDPoZeFilt f(nullptr, nullptr, nullptr, nullptr);
  // Each field checked below first gets a value other than its default, so a field that
  // SetDefaults leaves out makes the test fail.
  f.N_IIR = 30;
  f.N_CIRC = 65536;
  f.filterType = 0;
  f.active = false;
  f.scale = 0.5;
  f.delay = 1e-3;
  f.protNet = true;
  f.prot_NetFreq = 80;
  f.mapL = 2;
  f.mapR = 5;
  f.useIter = f.useAmpW = f.useDS = true;
  // The ones sit at the last index of one coefficient array and the first of the other, so a
  // clearing loop that starts late or stops early is noticed.
  f.aCoeff[29] = 1;
  f.bCoeff[0] = 1;
  f.targetMag[0] = f.targetPhase[999] = f.achievedMag[5] = f.achievedPhase[7] = 1;
  f.Rres = 0.2;

  f.SetDefaults();
  EXPECT_EQ(f.N_IIR, 8);
  EXPECT_EQ(f.N_CIRC, 8192);
  EXPECT_EQ(f.filterType, 1);
  EXPECT_TRUE(f.active);
  EXPECT_EQ(f.scale, 1.0);
  EXPECT_EQ(f.delay, 0.0);
  EXPECT_FALSE(f.protNet);
  EXPECT_EQ(f.prot_NetFreq, 500);
  EXPECT_EQ(f.mapL, 0);
  EXPECT_EQ(f.mapR, 0);
  EXPECT_FALSE(f.useIter || f.useAmpW || f.useDS);
  auto zero = [](const auto& a) { return std::all_of(a.begin(), a.end(), [](double v) { return v == 0; }); };
  EXPECT_TRUE(zero(f.aCoeff) && zero(f.bCoeff));
  EXPECT_TRUE(zero(f.targetMag) && zero(f.targetPhase) && zero(f.achievedMag) && zero(f.achievedPhase));
  EXPECT_EQ(f.Rres, 0.2) << "cable values belong to the driver, not to the defaults";
}

// A coefficient line is read into the entry its index names, written as the
// writer writes it; any other index leaves every entry as it was, and the
// line is named among the section's problems, with what is used.
TEST(DPoZeFilt, CoefficientLinesFillTheEntryTheyName) {
  struct Case {
    const char* line;
    int a, b;    // the entry that takes 7, or -1
    bool named;  // the line is among the problems
  };
  // A blank may stand in place of the equals sign, but 05 is refused even though it would parse as
  // 5. The index 99999999999 does not fit in 32 bits and must count as out of range, not wrap to a
  // valid entry. An unknown key such as cCoeff is passed over without a note.
  const Case cases[] = {
      {"    aCoeff[0]=7", 0, -1, false},   {"    bCoeff[29]=7", -1, 29, false},
      {"aCoeff[12] 7", 12, -1, false},     {"    aCoeff[30]=7", -1, -1, true},
      {"    aCoeff[05]=7", -1, -1, true},  {"    aCoeff[5x]=7", -1, -1, true},
      {"    aCoeff[-1]=7", -1, -1, true},  {"    aCoeff[]=7", -1, -1, true},
      {"    aCoeff[3=7", -1, -1, true},    {"    cCoeff[3]=7", -1, -1, false},
      {"    bCoeff[99999999999]=7", -1, -1, true},
  };
  for (const Case& c : cases) {
    TDPoZeFilt f(nullptr, nullptr, nullptr, nullptr);
    std::istringstream in(std::string(c.line) + "\n   }\n");
    std::vector<std::string> problems;
    f.Load("   DFilter", in, &problems);
    // Both arrays are compared in full, so a 7 stored in the wrong entry or the wrong array is
    // found as well as a missing one.
    for (int k = 0; k < TDPoZeFilt::kMaxCoeffs; ++k) {
      EXPECT_EQ(f.aCoeff[static_cast<std::size_t>(k)], k == c.a ? 7 : 0) << c.line << " a" << k;
      EXPECT_EQ(f.bCoeff[static_cast<std::size_t>(k)], k == c.b ? 7 : 0) << c.line << " b" << k;
    }
    std::string_view line(c.line);
    // The note quotes the line without its indent. Every case holds a character other than a
    // blank, so the search cannot return npos here.
    line.remove_prefix(line.find_first_not_of(' '));
    const std::string note = std::string(line) + " (the indexes run 0 to 29, no coefficient is used)";
    EXPECT_EQ(problems, c.named ? std::vector<std::string>{note} : std::vector<std::string>{}) << c.line;
  }
  // A long key is named by its start.
  TDPoZeFilt f(nullptr, nullptr, nullptr, nullptr);
  // The key is cut after 40 characters: the 8 of "aCoeff[7" and 32 of the 100 zeros. The dots
  // follow, and then the value, which stays readable.
  std::istringstream in("aCoeff[7" + std::string(100, '0') + "]=1\n   }\n");
  std::vector<std::string> problems;
  f.Load("   DFilter", in, &problems);
  EXPECT_EQ(problems, std::vector<std::string>{"aCoeff[7" + std::string(32, '0') +
                                               "...=1 (the indexes run 0 to 29, no coefficient is used)"});
}

// The values the emulator dialog edits are held to its fields' range when
// read: one outside keeps the filter's value and is named with the file's
// text and what is used; each end is taken.
TEST(DPoZeFilt, DialogValuesOutsideTheirRangeAreNamedWithWhatIsUsed) {
  TDPoZeFilt f(nullptr, nullptr, nullptr, nullptr);
  // Only Lind=1 lies within its range. The other four lines must each leave a note, in the order
  // they were read.
  std::istringstream in("    delay=0.5\n    Rres=-1\n    Lind=1\n    Ccap=1e300\n    prot_NetFreq=30000\n   }\n");
  std::vector<std::string> refused, problems;
  {
    const RefusedValuesScope scope(refused);
    f.Load("   DFilter", in, &problems);
  }
  EXPECT_TRUE(problems.empty());
  // The left part repeats the file's own text, such as 1e300, while the part in brackets shows the
  // kept value, in exponent form for a double and plain for the integer frequency.
  EXPECT_EQ(refused, (std::vector<std::string>{"delay=0.5 (0.000000000e+00 is used)", "Rres=-1 (0.000000000e+00 is used)",
                                               "Ccap=1e300 (0.000000000e+00 is used)", "prot_NetFreq=30000 (500 is used)"}));
  EXPECT_EQ(f.delay, 0);
  EXPECT_EQ(f.Rres, 0);
  EXPECT_EQ(f.Lind, 1);
  EXPECT_EQ(f.Ccap, 0);
  EXPECT_EQ(f.prot_NetFreq, 500);
  std::ostringstream saved;
  f.Save(saved);
  // Saving writes the value kept, so the refused 0.5 does not return to the file.
  EXPECT_NE(saved.str().find("delay=0.000000000e+00"), std::string::npos) << saved.str();
}

TEST(DPoZeFilt, CurvesShowTheirArraysUnderTheOwnersName) {
  TDPoZeFilt f(nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(f.isFree);
  // Comparing pointers shows that a curve reads the filter's own array and holds no copy, so new
  // results appear in it without being passed on.
  EXPECT_EQ(f.curveTargetMag.Values(), f.targetMag.data());
  EXPECT_EQ(f.curveAchievedPhase.Values(), f.achievedPhase.data());
  EXPECT_EQ(f.curveTargetPhase.pen, (TPen{COLOR_RED, PS_SOLID, 3}));
  EXPECT_EQ(f.curveAchievedPhase.pen, (TPen{COLOR_BLUE, PS_DOT, 1}));
  EXPECT_EQ(f.curveAchievedMag.pen.style, PS_DOT);
  EXPECT_EQ(f.curveTargetMag.layer, 3);

  f.SetCurveNames("Woofer");
  EXPECT_EQ(f.curveTargetMag.name, "Woofer, target");
  EXPECT_EQ(f.curveTargetPhase.name, "Woofer, target");
  EXPECT_EQ(f.curveAchievedMag.name, "Woofer, achieved");
  EXPECT_EQ(f.curveAchievedPhase.name, "Woofer, achieved");
}

TEST(DPoZeFilt, BorrowsItsBigBuffersFromThePoolItIsGiven) {
  // Without a pool there is no buffer, and the slot is -1, a number that ReleaseBigBuffer ignores.
  TDPoZeFilt alone(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(alone.partitionSpectra, nullptr);
  EXPECT_EQ(alone.partitionSlot, -1);

  TDPoZeFiltList pool;
  // Only the addresses of these arrays are compared, so one element is enough.
  TComplex a[1] = {}, b[1] = {};
  // The pool is declared before the filter and so destroyed after it; the filter gives its buffers
  // back when it goes. In a fresh pool the partition buffer is borrowed first and the input buffer
  // second, which gives slots 0 and 1.
  TDPoZeFilt bound(nullptr, a, b, &pool);
  EXPECT_EQ(bound.targetA, a);
  EXPECT_EQ(bound.targetB, b);
  EXPECT_EQ(bound.partitionSlot, 0);
  EXPECT_EQ(bound.inputSlot, 1);
}

}  // namespace

// The drivers' emulator filters: lent by the design's pool, found by the
// emulator, and their "DFilter" sections written and read through the
// driver (golden sections for an FIR and an IIR filter, and a damaged one);
// a filter lent again takes nothing from its last driver's file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../acoustic_fixture.h"
#include "core/document/key_value.h"
#include "core/document/project_file.h"
#include "core/support/dpozefilt.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/pool.h"
#include "loudspeaker/drivers/driver_component.h"
#include "tools/emulator/emulator.h"
#include "file_bytes.h"
#include "project_read_back.h"

namespace {

// The first "DFilter" section of a text, empty when there is none.
std::string FilterSection(const std::string& text) {
  const std::size_t from = text.find("   DFilter\n");
  const std::size_t to = text.find("\n   }\n", from);
  if (from == std::string::npos || to == std::string::npos) return {};
  return text.substr(from, to + 6 - from);
}

class DriverFilter : public testing::Test {
 protected:
  DriverFilter() {
    design.Settings().activeRange->nPoint = 50;
    design.Settings().BuildFrequencyGrid();
  }
  TTSDriverComponent* AddTSDriver() {
    auto* d = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(d);
    design.components.Rebuild();
    return d;
  }
  static std::string Saved(TComponentBase& c) {
    std::ostringstream out;
    c.Save(out);
    return out.str();
  }
  // The component's block read into a fresh component of the same kind.
  void LoadInto(TComponentBase& c, const std::string& text) {
    std::istringstream in(text);
    std::string header;
    ReadLine(in, header);
    c.Load(in);
  }
  static std::string Section(const std::string& text) { return FilterSection(text); }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

// Fixed pens: a new filter's magnitude pens take random colours.
void FixPens(TDPoZeFilt& f) {
  f.curveTargetMag.pen = {0x00a0f0, PS_SOLID, 3};
  f.curveAchievedMag.pen = {0x00a0f0, PS_DOT, 1};
}

void FirSettings(TDPoZeFilt& f) {
  f.filterType = 1;
  f.N_CIRC = 32768;
  f.N_IIR = 1024;  // the FFT size of the last design
  f.mapL = 1;
  f.mapR = 2;
  f.Rres = 0.12;
  f.Lind = 2.5e-5;
  f.active = true;
}

void IirSettings(TDPoZeFilt& f) {
  f.filterType = 0;
  f.N_IIR = 4;
  f.mapL = 3;
  f.mapR = 0;
  f.useAmpW = true;
  f.useIter = true;
  f.scale = 0.0235;
  f.Ccap = 3.3e-5;
  // Poles 0.5 +- 0.3j and 0.8 +- 0.1j; zeros at -1 (twice) and +-0.5j.
  const double a[4] = {-2.6, 2.74, -1.384, 0.2754};
  const double b[4] = {2.25, 1.5, 1.25, 0.25};
  for (int k = 0; k < 4; ++k) {
    f.aCoeff[static_cast<std::size_t>(k)] = a[k];
    f.bCoeff[static_cast<std::size_t>(k)] = b[k];
  }
}

TEST_F(DriverFilter, DriversLendTheirFiltersToTheEmulator) {
  TTSDriverComponent* ts = AddTSDriver();
  auto* measured = static_cast<TDriverComponent*>(CreateComponent(CT_DRIVER, &design));
  design.components.Append(measured);
  design.components.Rebuild();
  ASSERT_NE(ts->EmulatorFilter(), nullptr);
  ASSERT_NE(measured->EmulatorFilter(), nullptr);
  // From the design's pool, with both large buffers (the FIR can run).
  EXPECT_EQ(ts->EmulatorFilter()->pool(), &ctx.pool());
  EXPECT_NE(ts->EmulatorFilter()->partitionSpectra, nullptr);
  EXPECT_EQ(ts->EmulatorFilter()->targetA, ts->target.data());
  EXPECT_EQ(ts->EmulatorFilter()->targetB, ts->factor.data());
  EXPECT_EQ(measured->EmulatorFilter()->targetA, measured->voltage.data());
  EXPECT_EQ(ts->EmulatorFilter()->mapL, 0);

  std::recursive_mutex lock;
  TFFT fft;
  TFftWorkBuffers work;
  TEmulator emulator(lock, fft, work);
  emulator.CollectDrivers(&design);
  ASSERT_EQ(emulator.filters().size(), 2u);

  // A deleted driver gives its filter back; the next driver gets it again,
  // with its defaults.
  TDPoZeFilt* lent = ts->EmulatorFilter();
  lent->mapL = 5;
  lent->Rres = 3;
  design.components.Unlink(ts);
  design.components.Rebuild();
  delete ts;
  EXPECT_TRUE(lent->isFree);
  EXPECT_EQ(lent->owner, nullptr);
  TTSDriverComponent* next = AddTSDriver();
  EXPECT_EQ(next->EmulatorFilter(), lent);
  EXPECT_EQ(lent->mapL, 0);
  EXPECT_EQ(lent->Rres, 0);
  EXPECT_EQ(lent->owner, next);
}

TEST_F(DriverFilter, GoldenSectionsRoundTripThroughTheDriver) {
  struct Case {
    const char* golden;
    void (*settings)(TDPoZeFilt&);
  };
  for (const Case& c : {Case{"dfilter_fir.section", FirSettings}, Case{"dfilter_iir.section", IirSettings}}) {
    TTSDriverComponent* d = AddTSDriver();
    FixPens(*d->EmulatorFilter());
    c.settings(*d->EmulatorFilter());
    const std::string first = Saved(*d);
    const std::string section = Section(first);
    const std::string dir = MakeTestDir(std::string("DriverFilter_Golden_") + c.golden);
    std::ofstream(dir + "/" + c.golden, std::ios::binary) << section;  // for a look when this fails
    EXPECT_EQ(section, FileBytes(TestDataPath(std::string("emulator/") + c.golden))) << c.golden;

    TTSDriverComponent copy(&design);
    LoadInto(copy, first);
    EXPECT_TRUE(copy.loadProblems.empty()) << c.golden;
    EXPECT_EQ(Saved(copy), first) << c.golden;
    // The loaded IIR filter plays at once; an FIR one after its design.
    EXPECT_EQ(copy.EmulatorFilter()->designedKind(), c.settings == IirSettings ? 0 : -1) << c.golden;
  }
}

TEST_F(DriverFilter, DamagedSectionLoadsCheckedValues) {
  TTSDriverComponent* d = AddTSDriver();
  std::string text = Saved(*d);
  const std::string section = Section(text);
  ASSERT_FALSE(section.empty());
  struct Case {
    const char* key;  // replaced line
    const char* damaged;
  };
  // Each case damages one line of the section; the last cuts the file
  // inside it.
  const std::vector<Case> cases{{"    filterType=1\n", "    filterType=0\n"},
                                {"    N_IIR=8\n", "    N_IIR=1024\n"},
                                {"    N_IIR=8\n", "    N_IIR=-5\n"},
                                {"    mapL=0\n", "    mapL=99\n"},
                                {"    mapR=0\n", "    mapR=-3\n"},
                                {"    filterType=1\n", "    filterType=7\n"},
                                {"    aCoeff[0]=0.000000000e+00\n", "    aCoeff[0]=nan\n"}};
  for (const Case& c : cases) {
    std::string damaged = text;
    const std::size_t at = damaged.find(c.key);
    ASSERT_NE(at, std::string::npos) << c.key;
    damaged.replace(at, std::string(c.key).size(), c.damaged);
    if (std::string(c.damaged) == "    N_IIR=1024\n") damaged.replace(damaged.find("    filterType=1\n"), 17, "    filterType=0\n");
    TTSDriverComponent copy(&design);
    LoadInto(copy, damaged);
    const TDPoZeFilt& f = *copy.EmulatorFilter();
    EXPECT_TRUE(f.filterType == 0 || f.filterType == 1) << c.damaged;
    EXPECT_GE(f.mapL, 0) << c.damaged;
    EXPECT_LE(f.mapL, 10) << c.damaged;
    EXPECT_GE(f.mapR, 0) << c.damaged;
    EXPECT_LE(f.mapR, 10) << c.damaged;
    if (f.filterType == 0) {
      EXPECT_TRUE(f.N_IIR >= 1 && f.N_IIR <= 30) << c.damaged;
    }
    for (double a : f.aCoeff) EXPECT_TRUE(std::isfinite(a)) << c.damaged;
    // A filter type 0 with an empty polynomial plays; FIR never before a design.
    if (f.filterType == 1) {
      EXPECT_EQ(f.designedKind(), -1) << c.damaged;
    }
    EXPECT_EQ(copy.units.size(), 1u) << c.damaged;
  }
  // A coefficient line that names no entry is named among the problems.
  {
    std::string damaged = text;
    damaged.replace(damaged.find("    aCoeff[0]=0.000000000e+00\n"), 30, "    aCoeff[05]=1.000000000e+00\n");
    TTSDriverComponent copy(&design);
    LoadInto(copy, damaged);
    EXPECT_EQ(copy.loadProblems,
              std::vector<std::string>{"aCoeff[05]=1.000000000e+00 (the indexes run 0 to 29, no coefficient is used)"});
    EXPECT_EQ(copy.EmulatorFilter()->aCoeff[5], 0);
  }
  // Unstable poles are reflected into the unit circle on load.
  {
    std::string damaged = text;
    damaged.replace(damaged.find("    filterType=1\n"), 17, "    filterType=0\n");
    damaged.replace(damaged.find("    N_IIR=8\n"), 12, "    N_IIR=1\n");
    damaged.replace(damaged.find("    aCoeff[0]=0.000000000e+00\n"), 30, "    aCoeff[0]=-2.000000000e+00\n");
    TTSDriverComponent copy(&design);
    LoadInto(copy, damaged);
    EXPECT_NEAR(copy.EmulatorFilter()->aCoeff[0], -0.5, 1e-12);
  }
  // The file ends inside the section: the driver keeps what it read.
  {
    const std::string cut = text.substr(0, text.find("    aCoeff[3]="));
    TTSDriverComponent copy(&design);
    LoadInto(copy, cut);
    EXPECT_EQ(copy.EmulatorFilter()->N_CIRC, 8192);
    EXPECT_EQ(copy.EmulatorFilter()->designedKind(), -1);
  }
}

// A file opened after another in one session reads and saves as it does
// alone. Its driver, whose block has no "DFilter" section, is lent the
// emulator filter a driver of the first file gave back; before, it kept
// what the first file had put in it and the second file's save wrote it.
TEST(FilterLentAgain, FileOpenedAfterAnotherSavesAsItDoesAlone) {
  const std::string path = TestDataPath("loudspeaker/sealed_woofer17.kav");
  const std::string woofer = FileBytes(path);
  const std::size_t from = woofer.find("   DFilter\n");
  const std::size_t to = woofer.find("\n   }\n", from);
  ASSERT_NE(to, std::string::npos);
  const std::string withoutFilter = woofer.substr(0, from) + woofer.substr(to + 6);
  const ProjectReadBack alone = ReadProjectTextBack(withoutFilter, path);
  ASSERT_TRUE(alone.shown.empty()) << alone.shown.front();

  struct Case {
    const char* what;
    const char* line;  // of the first file's filter section
    const char* instead;
  };
  const Case cases[] = {
      {"a key this release does not know", "    N_CIRC=8192\n", "    N_CIRC=8192\n    futureKey=1\n"},
      {"a cable value", "    Rres=0.000000000e+00\n", "    Rres=2.500000000e-01\n"},
      {"a curve's pen", "   hG1_=13635584 0 3\n", "   hG1_=1193046 2 5\n"},
  };
  for (const Case& c : cases) {
    std::string first = woofer;
    const std::size_t at = first.find(c.line, from);
    ASSERT_NE(at, std::string::npos) << c.what;
    first.replace(at, std::string(c.line).size(), c.instead);
    RecordingContext ctx;
    const ProjectReadBack before = ReadProjectTextBack(ctx, first, path);
    ASSERT_NE(before.saved.find(c.instead), std::string::npos) << c.what;
    const ProjectReadBack after = ReadProjectTextBack(ctx, withoutFilter, path);
    // The driver's section first: where the two differ when they do.
    EXPECT_EQ(FilterSection(after.saved), FilterSection(alone.saved)) << c.what;
    EXPECT_TRUE(after.saved == alone.saved) << c.what;
    EXPECT_EQ(after.shown, alone.shown) << c.what;
  }
}

}  // namespace

// The measured-data driver's section in a project file: written, read and
// written again byte for byte; damaged values load with one warning and
// leave finite curves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../acoustic_fixture.h"
#include "core/document/project_file.h"
#include "../data_test_support.h"
#include "core/document/number_text.h"
#include "core/support/dpozefilt.h"
#include "loudspeaker/drivers/driver_component.h"

namespace {

// The cable and protection values as the driver's filter writes them.
const char* const kFilterValues =
    "    Rres=5.000000000e-01\n    Lind=1.000000000e-06\n    Ccap=1.000000000e-04\n";

// Data files under the project directory: SPL 90 dB, 8 ohm, an off-axis
// text file.
void WriteDataFiles(const std::string& dir) {
  // The directory is joined to the names as plain text, so dir must end with a slash.
  std::filesystem::create_directories(dir + "data");
  // The points run from 10 to 30000 Hz, wider than the 20 to 20000 Hz of the design's grid, and
  // are level, so every grid point has data around it.
  WriteTextFile(dir + "data/spl.txt", "10 90 0\n30000 90 0\n");
  WriteTextFile(dir + "data/z.zma", "10 8 0\n30000 8 0\n");
  WriteTextFile(dir + "data/tf.txt", "10 -3 0\n30000 -3 0\n");
  WriteTextFile(dir + "data/oa.txt", "F: 1000\nH: 30:-3 60:-9\nV: 30:-1\n");
}

// Fills one unit, with k its index in the setup. The offset and the smoothing depend on k, so
// units written in the wrong order would be noticed. The data files must already exist, because
// they are loaded here.
void FillUnit(TSpeaker& u, const std::string& dir, int k) {
  u.dX = 0.01 * (k + 1);
  u.dY = -0.02;
  u.dZ = 0.003;
  u.phiX = 5;
  u.phiY = -7;
  u.radius = 0.05;
  u.height = 0.07;
  u.scSPL = 1.5;
  u.scImp = 0.9;
  u.delay = 1e-4;
  // True for the first unit and false for the second, which therefore uses its own SPL data. The
  // round trip test relies on this when it checks splSrc.
  u.splAs1 = k != 1;
  u.impAs1 = false;
  u.splData->LoadFromFile(dir + "data/spl.txt");
  u.splData->splSmoooth = static_cast<std::uint8_t>(k + 2);
  u.splData->dShape = 1;
  u.impData->LoadFromFile(dir + "data/z.zma");
  u.tFuncData->LoadFromFile(dir + "data/tf.txt");
  u.tFuncEnable = true;
  u.tFuncOffset = 0.5;
  u.offAxisModel = kImportedText;
  u.offAxis.fName = dir + "data/oa.txt";
  u.offAxis.LoadFromFile();
  u.enPhaseLag = false;
  u.curve.pen = {0x123456, PS_DASH, 2};
}

// A design with a two-setup measured driver whose units carry every key.
std::string DriverProject(const std::string& dir) {
  // Comes first because FillUnit loads these files.
  WriteDataFiles(dir);
  AcousticDesign a(20, 20000, 100, true);
  // Set before saving: paths under this directory are written relative to it, as "data/spl.txt",
  // which keeps the saved text free of the test's own directory.
  a.design.projectDir = dir;
  a.Generator();
  auto* d = a.b.Add<TDriverComponent>(CT_DRIVER);
  a.b.Join(d, {1, 0});
  // The setup is added straight to the list, so dCount has to be set by hand to match.
  d->setups.push_back(std::make_unique<TDriver>(d));
  d->dCount = 2;
  for (std::size_t s = 0; s < 2; ++s) {
    TDriver& setup = *d->setups[s];
    // The setups differ in invert and elConn, so only the first one writes "invert=0" and
    // "elConn=0". The tests below search for those lines.
    setup.invert = s == 1;
    setup.nDriverUnits = 2;
    setup.elConn = static_cast<std::uint8_t>(s);
    setup.SetText("first line\r\nsecond line");
    setup.SetNickName("Setup " + std::to_string(s));
    setup.vcHeatIncrement = 2;
    setup.vcHeatCoeff = 0.004;
    setup.vcHeatKperW = 1.5;
    setup.baffleRef = 3;
    for (int k = 0; k < 2; ++k) FillUnit(*setup.units[static_cast<std::size_t>(k)], dir, k);
  }
  d->dType = 2;
  d->vcHeatEnable = true;
  d->dIndex = 1;
  // Placed as the schematic places a driver: it joins the driver sets.
  a.design.driverSet.AddComponent(d);
  // These three values must match kFilterValues, which the round trip test looks for in the text.
  d->dFilt->Rres = 0.5;
  d->dFilt->Lind = 1e-6;
  d->dFilt->Ccap = 1e-4;
  // Called once dIndex and the setups are filled in, so that it selects the finished second setup.
  d->SelectDriver();
  d->UpdateCurveNames();
  a.Simulate();
  std::ostringstream out;
  WriteDesignBlock(out, a.design);
  return out.str();
}

// Holds all that a read project needs to stay alive. ctx is declared before designs, so it is
// destroyed after them; driver points into a design and owns nothing.
struct Read {
  RecordingContext ctx;
  std::vector<std::unique_ptr<TGenFilter>> designs;
  TDriverComponent* driver = nullptr;
};

// The result lives on the heap so that ctx, which the reader is given, keeps its address when the
// result is returned. driver stays null unless the text yields exactly one design with a measured
// driver in it, so callers must check it first.
std::unique_ptr<Read> ReadBack(const std::string& text, const std::string& dir) {
  auto r = std::make_unique<Read>();
  std::istringstream in(text);
  r->designs = ReadProjectStream(in, r->ctx, dir);
  if (r->designs.size() != 1) return r;
  for (TComponentBase* c : r->designs.front()->components.list(CL_ALL))
    if (auto* d = dynamic_cast<TDriverComponent*>(c)) r->driver = d;
  return r;
}

// Writes through the same call as DriverProject, so the two texts can be compared byte for byte.
std::string Written(TGenFilter& design) {
  std::ostringstream out;
  WriteDesignBlock(out, design);
  return out.str();
}

// Changes the first match, or each one with all set. A missing text fails the test, but the
// assertion leaves only this helper and the caller runs on.
void Replace(std::string& text, const std::string& from, const std::string& to, bool all = false) {
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  do {
    text.replace(at, from.size(), to);
    // Goes on behind the inserted text. Otherwise turning "\n" into "\r\n" would find its own
    // result again and never end.
    at = text.find(from, at + to.size());
  } while (all && at != std::string::npos);
}

bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

TEST(MeasuredDriverFile, WrittenReadAndWrittenAgainByteForByte) {
  const std::string dir = MakeTestDir("MeasuredDriverFile_RoundTrip") + "/";
  const std::string text = DriverProject(dir);
  WriteTextFile(dir + "project.kav", text);  // kept for a look when this fails
  // These assertions pin the layout of the text, so that the comparison below cannot pass on a
  // file that lacks the sections.
  ASSERT_NE(text.find("   Driver\n   {\n    invert=0\n"), std::string::npos);
  ASSERT_NE(text.find("    splData->fName=\ndata/spl.txt\n"), std::string::npos);
  ASSERT_NE(text.find("     driver[1]=\n"), std::string::npos);
  ASSERT_NE(text.find("   DFilter\n   {\n    filterType=1\n"), std::string::npos);
  ASSERT_NE(text.find(kFilterValues), std::string::npos);

  auto r = ReadBack(text, dir);
  ASSERT_TRUE(r->driver);
  EXPECT_EQ(r->ctx.script().countCaption("Load component"), 0);
  EXPECT_EQ(Written(*r->designs.front()), text);
  TDriverComponent& d = *r->driver;
  EXPECT_EQ(d.dCount, 2);
  EXPECT_EQ(d.dIndex, 1);
  EXPECT_EQ(d.nickName, "Setup 1");
  EXPECT_EQ(d.dType, 2);
  EXPECT_EQ(d.dFilt->Rres, 0.5);
  EXPECT_EQ(d.dFilt->Ccap, 1e-4);
  const TSpeaker& u2 = *d.current().units[1];
  EXPECT_TRUE(u2.offAxis.loaded);
  EXPECT_TRUE(u2.splData->valid);
  // The second unit has splAs1 off, so its SPL source must be that unit itself and not the first
  // one.
  EXPECT_EQ(u2.splSrc, &u2);

  // CR LF line ends and backslashes in the paths read the same.
  std::string windows = text;
  Replace(windows, "data/", "data\\", true);
  Replace(windows, "\n", "\r\n", true);
  auto w = ReadBack(windows, dir);
  ASSERT_TRUE(w->driver);
  // Saved again, the text has forward slashes and plain line feeds, whichever form was read.
  EXPECT_EQ(Written(*w->designs.front()), text);
}

TEST(MeasuredDriverFile, MissingOffAxisFileIsReportedOnce) {
  const std::string dir = MakeTestDir("MeasuredDriverFile_Missing") + "/";
  // Written while the off-axis file still exists, so the text names it; the file is removed only
  // then.
  std::string text = DriverProject(dir);
  std::filesystem::remove(dir + "data/oa.txt");
  auto r = ReadBack(text, dir);
  ASSERT_TRUE(r->driver);
  int listed = 0;
  for (const std::string& name : r->ctx.missingFiles) listed += name.find("oa.txt") != std::string::npos;
  // Two setups of two units each name the file.
  EXPECT_EQ(listed, 4);
}

struct Damage {
  const char* name;
  std::string from, to;
};

TEST(MeasuredDriverFile, DamagedValuesLoadWithOneWarningAndFiniteCurves) {
  const std::string dir = MakeTestDir("MeasuredDriverFile_Damaged") + "/";
  const std::string pristine = DriverProject(dir);
  // Replace changes only the first match, so each case damages one value while the other setup or
  // unit keeps its good ones. The text 1e999 is beyond the range of a double, which ends near
  // 1.8e308, so it tests overflow just as nan tests a value that is not a number.
  const Damage cases[] = {
      {"nDriverUnits 5", "    nDriverUnits=2", "    nDriverUnits=5"},
      {"nDriverUnits 0", "    nDriverUnits=2", "    nDriverUnits=0"},
      {"nDriverUnits -1", "    nDriverUnits=2", "    nDriverUnits=-1"},
      {"elConn 2", "    elConn=0", "    elConn=2"},
      {"elConn 7", "    elConn=0", "    elConn=7"},
      {"dIndex 99", "   dIndex=1", "   dIndex=99"},
      {"dIndex -3", "   dIndex=1", "   dIndex=-3"},
      {"driver[5]", "     driver[1]=", "     driver[5]="},
      {"radius nan", "    radius=5.000000000e-02", "    radius=nan"},
      {"scSPL 1e999", "    scSPL=1.500000000e+00", "    scSPL=1e999"},
      {"offAxisModel 9", "    offAxisModel=1", "    offAxisModel=9"},
      {"df->dType 5", "    df->dType=2", "    df->dType=5"},
  };
  for (const Damage& c : cases) {
    std::string text = pristine;
    Replace(text, c.from, c.to);
    auto r = ReadBack(text, dir);
    ASSERT_TRUE(r->driver) << c.name;
    TDriverComponent& d = *r->driver;
    // One damaged value gives exactly one warning: none would hide the change, and several would
    // repeat it.
    EXPECT_EQ(r->ctx.script().countCaption("Load component"), 1) << c.name;
    EXPECT_EQ(d.dCount, 2) << c.name;
    EXPECT_GE(d.dIndex, 0) << c.name;
    // Both setups survive every case, so the index has to be brought back to 0 or 1.
    EXPECT_LT(d.dIndex, d.dCount) << c.name;
    EXPECT_LE(d.dType, 2) << c.name;
    for (const auto& s : d.setups) {
      EXPECT_GE(s->nDriverUnits, 1) << c.name;
      EXPECT_LE(s->nDriverUnits, 2) << c.name;
      EXPECT_LE(s->elConn, 1) << c.name;
      for (const auto& u : s->units) {
        EXPECT_TRUE(std::isfinite(u->radius) && std::isfinite(u->scSPL)) << c.name;
        EXPECT_LE(u->offAxisModel, 2) << c.name;
      }
    }
    TGenFilter& design = *r->designs.front();
    // The curves are checked only after a run, since a bad value that slipped through loading
    // would show up in the computed results.
    design.Simulate(true);
    const int n = GetFreqPointCount();
    EXPECT_TRUE(AllFinite(d.splMag.data(), n)) << c.name;
    EXPECT_TRUE(AllFinite(d.zMag, n)) << c.name;
    EXPECT_TRUE(AllFinite(d.groupDelay.data(), n)) << c.name;
  }
}

// Every unit and setup value the driver editor edits is read by the range
// its field takes: a value outside is named with the file's text and the
// value used, and the save writes that value.
TEST(MeasuredDriverFile, ValuesOutsideTheEditorsRangeAreNamedAndSavedAsSaid) {
  const std::string dir = MakeTestDir("MeasuredDriverFile_Ranges") + "/";
  const std::string pristine = DriverProject(dir);
  const ValueDescription* specs[] = {&TSpeaker::kOffsetX,     &TSpeaker::kOffsetY,       &TSpeaker::kOffsetZ,
                                     &TSpeaker::kAimX,        &TSpeaker::kAimY,          &TSpeaker::kRadius,
                                     &TSpeaker::kHeight,      &TSpeaker::kSplScale,      &TSpeaker::kImpScale,
                                     &TSpeaker::kDelay,       &TSpeaker::kTFuncOffset,   &TDriver::kVcHeatIncrement,
                                     &TDriver::kVcHeatCoeff,  &TDriver::kVcHeatKperW};
  for (const ValueDescription* description : specs) {
    // One value above the range and one below it. For limits of -10 and 10 these are 21 and -21;
    // with a lower limit of 0 the second is -1.
    for (const double past : {description->range.hi * 2 + 1, description->range.lo - std::fabs(description->range.lo) - 1}) {
      const std::string key = "    " + std::string(description->key) + "=";
      // The same nine-decimal form the save uses, such as 5.000000000e-02, so this one text serves
      // for the damaged line, the warning and the search in the saved file.
      const std::string typed = FmtE9(past).str();
      SCOPED_TRACE(key + typed);
      std::string text = pristine;
      const std::size_t at = text.find(key);
      ASSERT_NE(at, std::string::npos);
      // Replaces the whole line up to its end, so the test need not know which value stood there.
      // Only the first line with this key changes.
      text.replace(at, text.find('\n', at) - at, key + typed);
      auto r = ReadBack(text, dir);
      ASSERT_TRUE(r->driver);
      ASSERT_EQ(r->ctx.script().countCaption("Load component"), 1);
      const std::string& warning = r->ctx.script().shown.back().text;
      const std::string named = std::string(description->key) + "=" + typed + " (";
      const std::size_t from = warning.find(named);
      ASSERT_NE(from, std::string::npos) << warning;
      const std::size_t usedAt = from + named.size();
      // Cuts out what stands between the opening bracket and " is used)", which is the replacement
      // value as the user is told it.
      const std::string used = warning.substr(usedAt, warning.find(" is used)", usedAt) - usedAt);
      const std::string saved = Written(*r->designs.front());
      // The value is looked up exactly as the warning spells it, so the message and the save must
      // agree to the last digit.
      EXPECT_NE(saved.find(key + used + "\n"), std::string::npos) << used;
      EXPECT_EQ(saved.find(key + typed + "\n"), std::string::npos);
    }
  }
}

TEST(MeasuredDriverFile, TextsAndSetupsBounded) {
  const std::string dir = MakeTestDir("MeasuredDriverFile_Texts") + "/";
  std::string text = DriverProject(dir);
  // Both setups carry this text, so both are made too long. Loading cuts text and name to exactly
  // their limits instead of refusing the setup.
  Replace(text, "first line", std::string(5000, 'x'), true);
  Replace(text, "Setup 0", std::string(300, 'n'));
  auto r = ReadBack(text, dir);
  ASSERT_TRUE(r->driver);
  EXPECT_EQ(r->driver->setups[0]->dText.size(), TDriver::kMaxText);
  EXPECT_EQ(r->driver->setups[0]->nickName.size(), TDriver::kMaxNickName);

  // No setup line at all: one default setup, a count of one.
  std::string none = DriverProject(dir);
  // Renames the header line of each setup so that none is recognised, while the component itself
  // still loads as a driver.
  Replace(none, "   Driver\n", "   Drive\n", true);
  auto s = ReadBack(none, dir);
  ASSERT_TRUE(s->driver);
  EXPECT_EQ(s->driver->dCount, 1);
  EXPECT_EQ(s->driver->setups.size(), 1u);
  // The file still says dIndex=1, which a single setup cannot satisfy, so the index goes back to
  // 0.
  EXPECT_EQ(s->driver->dIndex, 0);
}

}  // namespace

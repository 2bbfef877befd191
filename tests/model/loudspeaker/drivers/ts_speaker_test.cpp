#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "file_bytes.h"
#include "../acoustic_fixture.h"
#include "core/document/loaded_values.h"
#include "core/document/number_text.h"
#include "core/document/project_file.h"
#include "core/document/project_paths.h"
#include "core/support/angles.h"

namespace {

using S = TTSSpeaker;

class TSSpeaker : public testing::Test {
 protected:
  TSSpeaker() {
    driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &design));
    design.components.Append(driver);
    design.components.Rebuild();
  }
  TTSSpeaker& U() { return driver->unit(); }
  void ComputeAll() {
    for (int round = 0; round < 2; ++round)
      for (int k = 0; k < S::kParamCount; ++k) U().UpdateDependentParameters(k);
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  TTSDriverComponent* driver = nullptr;
};

// The relations every edit keeps.
void ExpectConsistent(const TTSSpeaker& u, const char* what) {
  const double w = kTwoPiRounded * u.V(S::kFs);
  const double a = std::sqrt(u.V(S::kSd) / kPiRounded);
  auto rel = [](double got, double want) { return std::abs(got - want) / std::abs(want); };
  EXPECT_LT(rel(u.V(S::kFs), 1 / (kTwoPiRounded * std::sqrt(u.V(S::kMms) * u.V(S::kCms)))), 1e-9) << what;
  EXPECT_LT(rel(u.V(S::kQts), u.V(S::kQes) * u.V(S::kQms) / (u.V(S::kQes) + u.V(S::kQms))), 1e-9)
      << what;
  EXPECT_LT(rel(u.V(S::kQes), w * u.V(S::kMms) * u.V(S::kRe) / std::pow(u.V(S::kBl), 2)), 1e-9)
      << what;
  EXPECT_LT(rel(u.V(S::kQms), w * u.V(S::kMms) / u.V(S::kRms)), 1e-9) << what;
  EXPECT_LT(rel(u.V(S::kMms), u.V(S::kMmd) + 3.15 * a * a * a), 1e-9) << what;
  EXPECT_LT(rel(u.V(S::kVas), 140000 * std::pow(u.V(S::kSd), 2) * u.V(S::kCms)), 1e-9) << what;
}

TEST_F(TSSpeaker, ComputeFromTheDefaultsAndEditsKeepTheRelations) {
  ComputeAll();
  const std::pair<int, double> want[] = {
      {S::kFs, 50},          {S::kMms, 0.0101321}, {S::kMmd, 0.0071934}, {S::kCms, 0.001},
      {S::kBl, 16.6271},     {S::kQes, 0.092110},  {S::kQms, 1.591549},  {S::kQts, 0.087071},
      {S::kVas, 0.1260},     {S::kRe, 8},          {S::kRms, 2}};
  // Mmd to 1.5e-4: Mms - 3.15 a³ gives 7.19267 g from the other figures.
  for (auto [k, v] : want) EXPECT_NEAR(U().V(k) / v, 1, 1.5e-4) << U().P(k).name;
  for (int k : {S::kRe, S::kFs, S::kQms, S::kQes, S::kQts, S::kRms, S::kMmd, S::kMms, S::kCms,
                S::kVas, S::kSd, S::kBl}) {
    ComputeAll();
    const double edited = U().V(k) * 1.3;
    U().P(k).val = edited;
    U().UpdateDependentParameters(k);
    EXPECT_NEAR(U().V(k), edited, 1e-12 * edited) << U().P(k).name;
    ExpectConsistent(U(), U().P(k).name.c_str());
  }
}

TEST_F(TSSpeaker, QualityFactorEdits) {
  U().P(S::kQts).val = 0.4;
  U().P(S::kQes).val = 0.5;
  U().UpdateDependentParameters(S::kQts);
  EXPECT_NEAR(U().V(S::kQms), 2.0, 1e-12);
  EXPECT_NEAR(U().V(S::kQes), 0.5, 1e-12);

  U().P(S::kQms).val = 2.0;
  U().P(S::kQms).fixed = true;
  U().P(S::kQes).val = 0.9;
  U().UpdateDependentParameters(S::kQts);
  EXPECT_NEAR(U().V(S::kQes), 0.5, 1e-12);
  U().P(S::kQms).fixed = false;

  U().P(S::kQes).val = 0.5;
  U().P(S::kQts).val = 0.499;
  U().UpdateDependentParameters(S::kQts);
  EXPECT_NEAR(U().V(S::kQms), 100, 1e-12);

  ComputeAll();
  U().P(S::kCms).fixed = true;
  const double vas = U().V(S::kVas);
  U().P(S::kVas).val = vas * 2;
  U().UpdateDependentParameters(S::kVas);
  EXPECT_NEAR(U().V(S::kVas), vas, 1e-12 * vas);
}

TEST_F(TSSpeaker, ImpossibleMassIsKeptAndNamed) {
  ComputeAll();
  const double mmd = U().V(S::kMmd);
  U().P(S::kSd).val = 0.5;
  U().UpdateDependentParameters(S::kSd);
  EXPECT_EQ(U().V(S::kMmd), mmd);
  std::string message;
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_NE(message.find("Mmd"), std::string::npos);
}

TEST_F(TSSpeaker, BlAndCmsTables) {
  TTSNonLinModel m;
  m.refBl = 7;
  // A text holding a line that is no point is refused whole, saying why.
  struct Refused {
    std::vector<std::string> lines;
    const char* why;
  };
  const Refused refused[] = {
      {{"1 5", "3 0"}, "Line 2: the Bl (N/A) must lie above 0 and below 100"},
      {{"250 5"}, "Line 1: the excursion must lie between -200 and 200 mm"},
      {{"", "3"}, "Line 2: \"3\" is not two numbers"},
      {{"3 abc"}, "Line 1: \"3 abc\" is not two numbers"},
      {{"7 6x5"}, "Line 1: \"7 6x5\" is not two numbers"},
      {{"7 6,5 1"}, "Line 1: \"7 6,5 1\" is not two numbers"},
      {{"7,6.5"}, "Line 1: \"7,6.5\" is not two numbers"},
      {{"nan 5"}, "Line 1: \"nan 5\" is not two numbers"},
      {{"1 100"}, "Line 1: the Bl (N/A) must lie above 0 and below 100"},
  };
  for (const Refused& r : refused) {
    std::string why;
    EXPECT_FALSE(m.ImportBl(r.lines, &why));
    EXPECT_EQ(why, r.why);
    EXPECT_EQ(m.n_Bl_user, 0);
    EXPECT_FALSE(m.blValid);
  }
  // A comma is the decimal point; blank lines and blanks around are fine.
  EXPECT_TRUE(m.ImportBl({" 7\t6,5 ", "", "-7 6.5"}));
  ASSERT_EQ(m.n_Bl_user, 2);
  EXPECT_EQ(m.blUser[1], 6.5);
  EXPECT_EQ(m.xBl[1], 7);
  // More points than a table holds: refused, not cut.
  std::vector<std::string> many;
  for (int i = 0; i <= TTSNonLinModel::kTable; ++i) many.push_back(std::to_string(-150 + 0.25 * i) + " 5");
  std::string why;
  EXPECT_FALSE(m.ImportBl(many, &why));
  EXPECT_EQ(why, "Line 1001: a table holds at most 1000 points");
  EXPECT_EQ(m.n_Bl_user, 2);
  std::string cmsWhy;
  EXPECT_FALSE(m.ImportCms({"0 0"}, &cmsWhy));
  EXPECT_EQ(cmsWhy, "Line 1: the compliance (m/N) must lie above 0 and below 100");

  m.ImportBl({"10 5"});  // one point: a ramp from 0 at -1000 mm
  EXPECT_NEAR(m.blCurve[0], 5 * (900.0 / 1010), 1e-9);
  EXPECT_NEAR(m.blCurve[550], 5, 1e-9);

  m.ImportBl({"-10 7", "0 8", "10 9"});
  for (int i = 0; i <= 50; ++i) EXPECT_NEAR(m.meanBl[i], 8, 1e-9) << i;
  EXPECT_NEAR(m.blCurve[500], 8, 1e-12);

  m.ImportBl({"0 8", "10 4"});  // only a falling end: symmetric
  EXPECT_NEAR(m.xMax, 20, 1e-12);
  EXPECT_NEAR(m.xMin, -20, 1e-12);
  EXPECT_EQ(m.blCurve[0], 0);

  // Knots closer than the grid: exact interpolation.
  m.ImportBl({"-10 7", "-0.05 6", "0 8", "0.05 6", "10 7"});
  EXPECT_NEAR(m.blCurve[500], 8, 1e-12);
  EXPECT_NEAR(m.blCurve[501], 6 + 0.15 / 9.95, 1e-9);

  m.cmsAsStiffness = true;
  m.ImportCms({"0 2"});
  EXPECT_NEAR(m.cmsCurve[500], 0.0005, 1e-15);
  m.cmsAsStiffness = false;
  // A softening table: the stiffness never drops below its softest point.
  m.ImportCms({"-2 1.0", "0 1.1", "2 1.2"});
  for (int i = 0; i < TTSNonLinModel::kGrid; ++i) EXPECT_LE(m.cmsCurve[i], 0.0012 * (1 + 1e-12)) << i;
  EXPECT_GT(m.cmsCurve[999], 0);
}

// Little-endian fields of the old binary form.
void Put16(std::vector<unsigned char>& b, std::size_t at, int v) {
  b[at] = static_cast<unsigned char>(v & 0xff);
  b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

void Put32(std::vector<unsigned char>& b, std::size_t at, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(bits >> (8 * k));
}

void Put64(std::vector<unsigned char>& b, std::size_t at, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int k = 0; k < 8; ++k) b[at + k] = static_cast<unsigned char>(bits >> (8 * k));
}

// The old binary form, built from its offset table.
std::vector<unsigned char> BinaryUnitFile(int textLength, bool nulInNames, double fs) {
  std::vector<unsigned char> b(378 + std::max(0, textLength) + 2 + 4, 0);
  auto put16 = [&](std::size_t at, int v) { Put16(b, at, v); };
  auto put32 = [&](std::size_t at, float v) { Put32(b, at, v); };
  auto put64 = [&](std::size_t at, double v) { Put64(b, at, v); };
  put16(0, 100);
  put32(10, 0.5f);
  put32(14, 0.25e-3f);
  const std::string make = nulInNames ? "Maker" : std::string(100, 'M');
  std::memcpy(&b[18], make.data(), make.size());
  std::memcpy(&b[118], "Model", 5);
  const double values[19] = {0.0138, -1, 0.0453, 0.00167, -1, 6.15, 0.42, 0.40, 60, 0.00375,
                             0.006, 0.012, 0.008983, 0.0099, 0.40, fs, 6.0, 6.2, 0.00034};
  for (int k = 0; k < 19; ++k) put64(220 + 8 * k, values[k]);
  put16(374, textLength);
  if (textLength >= 0) put16(378 + textLength, 12345);
  return b;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Each mean is the plain mean of its symmetric window, whatever the curve's
// spread of magnitudes: checked against every window summed afresh in
// extended precision.
TEST(TSNonLinMeans, EachMeanIsItsWindowsMean) {
  TTSNonLinModel m;
  for (int k = 0; k < TTSNonLinModel::kGrid; ++k) {
    m.blCurve[k] = 1e6 * std::sin(0.37 * k) + std::exp(-0.01 * k);  // large terms that cancel
    m.cmsCurve[k] = 1e-3 + 1e-4 * (k % 7);
  }
  m.ComputeMeans();
  for (int i = 0; i < TTSNonLinModel::kMeans; ++i) {
    const int lo = std::max(0, TTSNonLinModel::kZeroIndex - i);
    const int hi = std::min(TTSNonLinModel::kGrid - 1, TTSNonLinModel::kZeroIndex + i);
    long double bl = 0, cms = 0, blAbs = 0;
    for (int k = lo; k <= hi; ++k) {
      bl += m.blCurve[k];
      blAbs += std::fabs(m.blCurve[k]);
      cms += m.cmsCurve[k];
    }
    const int n = hi - lo + 1;
    // Within a few ulps of the size of the window's terms.
    EXPECT_NEAR(m.meanBl[i], static_cast<double>(bl / n), 4e-16 * static_cast<double>(blAbs / n)) << i;
    EXPECT_NEAR(m.meanCms[i], static_cast<double>(cms / n), 4e-16 * static_cast<double>(cms / n)) << i;
  }
}

TEST_F(TSSpeaker, BinaryImport) {
  const std::string dir = MakeTestDir("ts_binary");
  const std::string path = dir + "/old.unt";
  WriteBytes(path, BinaryUnitFile(7, true, 40));
  const auto result = U().LoadFromFile(path);
  EXPECT_TRUE(result.unitRead);
  EXPECT_TRUE(result.wasBinary);
  EXPECT_FALSE(result.hfRead);
  EXPECT_EQ(U().manufacturer, "Maker");
  EXPECT_EQ(U().model, "Model");
  EXPECT_EQ(U().V(S::kFs), 40);
  EXPECT_EQ(U().V(S::kSd), 0.0138);
  EXPECT_EQ(U().V(S::kLe), 0.00034);
  EXPECT_EQ(U().V(S::kReb), 0.5);
  EXPECT_EQ(U().V(S::kLeb), static_cast<double>(0.25e-3f));
  EXPECT_TRUE(U().P(S::kFs).fixed);
  EXPECT_TRUE(U().loaded);
  EXPECT_FALSE(U().modified);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text,
            "The opened file was an Quenor 5.25 or older .unt file.\nIf you save this file later "
            "in Quenor 6\nit cannot be opened in older versions of Quenor");
  EXPECT_EQ(ctx.script().shown[0].caption, "Quenor 5.25 or older .unt file");

  // Names without a NUL take the whole field; a NaN value is refused.
  TTSSpeaker other(driver);
  WriteBytes(path, BinaryUnitFile(0, false, std::nan("")));
  EXPECT_TRUE(other.LoadFromFile(path).wasBinary);
  EXPECT_EQ(other.manufacturer, std::string(100, 'M'));
  EXPECT_EQ(other.V(S::kFs), 50);
  EXPECT_FALSE(other.P(S::kFs).fixed);
  // Named with the file, the value it held and the value used.
  EXPECT_NE(ctx.script().shown.back().text.find("Values of \"" + path + "\" that could not be used:\nfs=nan (" +
                                                 FmtE9(50).str() + " is used)"),
            std::string::npos)
      << ctx.script().shown.back().text;

  // A broken layout is read as text.
  for (int n : {-5, 5000}) {
    auto bytes = BinaryUnitFile(n < 0 ? 0 : 7, true, 40);
    bytes[374] = static_cast<unsigned char>(n & 0xff);
    bytes[375] = static_cast<unsigned char>((n >> 8) & 0xff);
    WriteBytes(path, bytes);
    TTSSpeaker unit(driver);
    EXPECT_FALSE(unit.LoadFromFile(path).wasBinary) << n;
  }
  auto wrongMark = BinaryUnitFile(7, true, 40);
  wrongMark[378 + 7] = 1;
  WriteBytes(path, wrongMark);
  TTSSpeaker unit(driver);
  EXPECT_FALSE(unit.LoadFromFile(path).wasBinary);
}

// Damaged old binary files: every cut of a valid file, names that fill
// their fields, and each value slot holding a number the unit cannot use.
TEST_F(TSSpeaker, DamagedBinaryFilesLoadBounded) {
  const std::string path = MakeTestDir("ts_binary_damaged") + "/old.unt";
  const std::vector<unsigned char> whole = BinaryUnitFile(7, true, 40);
  const std::size_t throughEndMark = 378 + 7 + 2;
  for (std::size_t size = 0; size < whole.size(); ++size) {
    WriteBytes(path, std::vector<unsigned char>(whole.begin(), whole.begin() + size));
    TTSSpeaker unit(driver);
    EXPECT_EQ(unit.LoadFromFile(path).wasBinary, size >= throughEndMark) << size;
    for (int k = 0; k < S::kParamCount; ++k) ASSERT_TRUE(std::isfinite(unit.V(k))) << size;
  }

  auto names = BinaryUnitFile(0, false, 40);
  std::memset(&names[118], 'N', 100);
  WriteBytes(path, names);
  TTSSpeaker named(driver);
  EXPECT_TRUE(named.LoadFromFile(path).wasBinary);
  EXPECT_EQ(named.manufacturer, std::string(100, 'M'));
  EXPECT_EQ(named.model, std::string(100, 'N'));

  // The used float64 slots (the second and fifth are unused).
  const int slots[] = {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  for (double bad : {std::nan(""), HUGE_VAL, -1e300}) {
    for (int slot : slots) {
      auto bytes = BinaryUnitFile(7, true, 40);
      Put64(bytes, 220 + 8 * slot, bad);
      WriteBytes(path, bytes);
      TTSSpeaker unit(driver);
      EXPECT_TRUE(unit.LoadFromFile(path).wasBinary) << slot;
      int refused = 0;  // the refused value alone is not fixed
      for (int k = 0; k < S::kParamCount; ++k) {
        ASSERT_TRUE(std::isfinite(unit.V(k))) << slot;
        refused += unit.P(k).fixed ? 0 : 1;
      }
      EXPECT_EQ(refused, 1) << slot << " " << bad;
    }
  }
  auto floats = BinaryUnitFile(7, true, 40);
  Put32(floats, 10, std::nanf(""));
  WriteBytes(path, floats);
  TTSSpeaker unit(driver);
  unit.LoadFromFile(path);
  EXPECT_EQ(unit.V(S::kReb), 1e-12);
  EXPECT_FALSE(unit.P(S::kReb).fixed);
}

TEST_F(TSSpeaker, TextFormRoundTripAndFailedSave) {
  const std::string dir = MakeTestDir("ts_text");
  U().manufacturer = "Caf\xe9";
  U().nonLin->ImportBl({"-5 6", "0 7", "5 6"});
  U().creepModel = 3;
  U().P(S::kBl).val = 7.25;
  ASSERT_TRUE(U().SaveToFile(dir + "/a.unt"));
  EXPECT_FALSE(U().modified);
  TTSSpeaker copy(driver);
  EXPECT_TRUE(copy.LoadFromFile(dir + "/a.unt").unitRead);
  EXPECT_EQ(copy.manufacturer, "Caf\xe9");
  EXPECT_EQ(copy.V(S::kBl), 7.25);
  EXPECT_EQ(copy.creepModel, 3);
  EXPECT_EQ(copy.nonLin->n_Bl_user, 3);
  EXPECT_EQ(copy.nonLin->blCurve[500], 7);
  std::ostringstream a, b;
  U().WriteText(a);
  copy.WriteText(b);
  EXPECT_EQ(a.str(), b.str());

  chmod(dir.c_str(), 0555);
  U().modified = true;
  const bool saved = U().SaveToFile(dir + "/b.unt");
  chmod(dir.c_str(), 0755);
  if (::access((dir + "/b.unt").c_str(), F_OK) == 0) GTEST_SKIP() << "running as root";
  EXPECT_FALSE(saved);
  EXPECT_TRUE(U().modified);
  EXPECT_EQ(U().fileName, dir + "/a.unt");
}

TEST_F(TSSpeaker, MissingFilesAreReportedExceptPlaceholders) {
  ctx.missingFiles.clear();
  ctx.reportMissingFiles = true;
  U().LoadFromFile("/nonexistent/test.unt");
  U().LoadFromFile("*.unt");
  EXPECT_TRUE(ctx.missingFiles.empty());
  U().LoadFromFile("/nonexistent/woofer.unt");
  ASSERT_EQ(ctx.missingFiles.size(), 1u);
  EXPECT_EQ(ctx.missingFiles[0], "/nonexistent/woofer.unt");
}

// Names that are no unit file: directories (an empty base name would have
// retried the project directory itself), a FIFO and a device. Each is
// reported like a missing file and leaves the default unit.
TEST_F(TSSpeaker, NamesThatAreNoRegularFileAreReportedAsMissing) {
  const std::string dir = MakeTestDir("ts_special_names");
  design.projectDir = dir + "/";
  ASSERT_EQ(::mkfifo((dir + "/fifo.unt").c_str(), 0600), 0);
  const double defaultFs = U().V(S::kFs);
  for (const std::string& name : {std::string("x/"), std::string("C:\\Drivers\\"), std::string("/"),
                                  std::string("."), std::string(".."), std::string("\\"), dir,
                                  dir + "/fifo.unt", std::string("/dev/zero")}) {
    ctx.missingFiles.clear();
    ctx.reportMissingFiles = true;
    TTSSpeaker unit(driver);
    const auto result = unit.LoadFromFile(name);
    EXPECT_FALSE(result.unitRead) << name;
    EXPECT_FALSE(unit.loaded) << name;
    EXPECT_EQ(unit.V(S::kFs), defaultFs) << name;
    EXPECT_EQ(ctx.missingFiles, std::vector<std::string>{name}) << name;
  }
}

// A readable file with none of a unit's lines (no key of a unit, no binary
// layout) is no unit: reported like a missing file, the default unit kept.
// Every project fixture is such a file; every unit fixture reads as a unit.
TEST_F(TSSpeaker, FilesWithNoneOfAUnitsContentAreReportedAsMissing) {
  const std::string dir = MakeTestDir("ts_not_units");
  std::vector<std::pair<std::string, std::string>> files = {
      {"empty.unt", ""},
      {"text.unt", "Just some notes\nabout a woofer\n"},
      {"curve.unt", "20 90 0\n200 91 -10\n2000 89 -45\n"},
      {"stamp_only.unt", " Driver unit\n {\n release=6 34 0 20080813\n }\n"},
      {"bad_binary.unt", std::string("\x64\x00\x01\x02garbage", 11)},
      {"nul_text.unt", std::string("\x64\0\x13\x37 not a unit", 15)},
  };
  const double defaultFs = U().V(S::kFs);
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : files) {
    paths.push_back(dir + "/" + name);
    std::ofstream(paths.back(), std::ios::binary) << bytes;
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TestDataPath(""))) {
    if (entry.path().extension() == ".kav") paths.push_back(entry.path().string());
  }
  ASSERT_GT(paths.size(), 20u);
  for (const std::string& path : paths) {
    ctx.missingFiles.clear();
    ctx.reportMissingFiles = true;
    TTSSpeaker unit(driver);
    const auto result = unit.LoadFromFile(path);
    EXPECT_TRUE(result.opened) << path;
    EXPECT_FALSE(result.unitRead) << path;
    EXPECT_FALSE(unit.loaded) << path;
    EXPECT_EQ(unit.V(S::kFs), defaultFs) << path;
    EXPECT_EQ(unit.release, (std::array<int, 4>{})) << path;
    EXPECT_EQ(ctx.missingFiles, std::vector<std::string>{path}) << path;
    EXPECT_TRUE(unit.SaveReplacesForeignFile()) << path;
    EXPECT_TRUE(unit.loadProblems.empty()) << path;  // named as no unit, nothing more
  }
  // One key of a unit is enough; so is every unit fixture.
  std::vector<std::string> units = {dir + "/one_key.unt"};
  std::ofstream(units[0]) << "  Re.val=6.2\n";
  for (const char* name : {"e2e_woofer_ideal.unt", "w40.unt", "woofer17.unt"})
    units.push_back(TestDataPath(std::string("loudspeaker/") + name));
  for (const std::string& path : units) {
    ctx.missingFiles.clear();
    TTSSpeaker unit(driver);
    EXPECT_TRUE(unit.LoadFromFile(path).unitRead) << path;
    EXPECT_TRUE(unit.loaded) << path;
    EXPECT_FALSE(unit.SaveReplacesForeignFile()) << path;
    EXPECT_EQ(std::count(ctx.missingFiles.begin(), ctx.missingFiles.end(), path), 0) << path;
  }
}

// The editor's File > Open: a file that is no unit adds nothing.
TEST_F(TSSpeaker, OpenUnitAddsOnlyAUnit) {
  const std::string dir = MakeTestDir("ts_open_unit");
  const std::string project = dir + "/design.kav";
  std::filesystem::copy_file(TestDataPath("emu_twoway.kav"), project);
  const std::size_t before = driver->units.size();
  const auto refused = driver->OpenUnit(project);
  EXPECT_TRUE(refused.opened);
  EXPECT_FALSE(refused.unitRead);
  EXPECT_EQ(driver->units.size(), before);
  EXPECT_FALSE(driver->OpenUnit(dir + "/missing.unt").opened);
  EXPECT_EQ(driver->units.size(), before);
  const auto read = driver->OpenUnit(TestDataPath("loudspeaker/w40.unt"));
  EXPECT_TRUE(read.unitRead);
  ASSERT_EQ(driver->units.size(), before + 1);
  EXPECT_EQ(&driver->unit(), driver->units.back().get());
}

TEST_F(TSSpeaker, HostileTables) {
  std::istringstream in(
      " Driver unit\n {\n  creepModel=9\n  NonLinModel\n  {\n   n_Bl_user=5000\n"
      "   x_Bl_user[4000]=1 2\n   x_Bl_user[0]=0 5\n  }\n }\n");
  TTSSpeaker u(driver);
  u.ReadText(in);
  EXPECT_EQ(u.creepModel, 0);
  // The 999 points the file did not give are zeros: refused, in one note.
  EXPECT_EQ(u.nonLin->n_Bl_user, 1);
  EXPECT_EQ(u.nonLin->blUser[0], 5);
  ASSERT_EQ(u.loadProblems.size(), 4u);
  EXPECT_EQ(u.loadProblems[2], "x_Bl_user[4000]=1 2 (the indexes run 0 to 999, no point is used)");
  EXPECT_EQ(u.loadProblems[3], "x_Bl_user[1] is not in the file (no point is used), and 998 more points");
}

// A table line the count leaves out, or whose index names no point, is
// said as the file holds it; the count may stand before or after the lines.
TEST_F(TSSpeaker, TableLinesTheCountLeavesOutAreNamed) {
  struct Case {
    const char* lines;
    int points;
    std::vector<std::string> problems;
  } cases[] = {
      {"   n_Bl_user=2\n   x_Bl_user[0]=-5 5\n   x_Bl_user[1]=0 6\n   x_Bl_user[2]=5 5.5\n", 2,
       {"x_Bl_user[2]=5 5.5 (beyond n_Bl_user=2, no point is used)"}},
      {"   x_Bl_user[0]=-5 5\n   x_Bl_user[1]=0 6\n   x_Bl_user[2]=5 5.5\n   n_Bl_user=3\n", 3, {}},
      {"   n_Bl_user=2\n   x_Bl_user[0]=-5 5\n   x_Bl_user[1]=0 6\n   x_Bl_user[-1]=5 5.5\n", 2,
       {"x_Bl_user[-1]=5 5.5 (the indexes run 0 to 999, no point is used)"}},
      {"   n_Bl_user=2\n   x_Bl_user[0]=-5 5\n   x_Bl_user[1]=0 6\n   x_Bl_user[x=5 5.5\n", 2,
       {"x_Bl_user[x=5 5.5 (the indexes run 0 to 999, no point is used)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::istringstream in(std::string(" Driver unit\n {\n  NonLinModel\n  {\n") + c.lines + "  }\n }\n");
    TTSSpeaker u(driver);
    u.ReadText(in);
    EXPECT_EQ(u.loadProblems, c.problems);
    EXPECT_EQ(u.nonLin->n_Bl_user, c.points);
  }
}

// A table line is two numbers read whole by the files' number rule; any
// other is named as the file holds it and its point left out.
TEST_F(TSSpeaker, TableLinesAreTwoWholeNumbersOrNamed) {
  struct Case {
    const char* text;
    bool taken;
  } cases[] = {
      {"-3 5.7", true},          {"-3.0e0 +5.7", true},   {"-3junk 5.7e0xyz", false}, {"0x10 4.9e-324", false},
      {"3 0x1p2", false},        {"-3 5.7 9", false},     {"-3", false},              {"", false},
      {"nan 5.7", false},        {"-3 1e999", false},     {"-3 inf", false},          {"-3 5,7", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(std::string(" Driver unit\n {\n  NonLinModel\n  {\n   n_Bl_user=2\n") +
                          "   x_Bl_user[0]=-5 5\n   x_Bl_user[1]=" + c.text + "\n  }\n }\n");
    TTSSpeaker u(driver);
    u.ReadText(in);
    if (c.taken) {
      EXPECT_TRUE(u.loadProblems.empty());
      ASSERT_EQ(u.nonLin->n_Bl_user, 2);
      EXPECT_EQ(u.nonLin->xBl[1], -3);
      EXPECT_EQ(u.nonLin->blUser[1], 5.7);
    } else {
      EXPECT_EQ(u.loadProblems, std::vector<std::string>{"x_Bl_user[1]=" + std::string(c.text) + " (no point is used)"});
      ASSERT_EQ(u.nonLin->n_Bl_user, 1);
      EXPECT_EQ(u.nonLin->xBl[0], -5);
    }
  }
}


// A published 17 cm woofer written by hand in the text form (CR LF).
TEST_F(TSSpeaker, RealDriverFileReadsAndWritesBackExactly) {
  const std::string path = TestDataPath("loudspeaker/woofer17.unt");
  design.projectDir = DirectoryOfPath(path);
  const auto result = U().LoadFromFile(path);
  EXPECT_TRUE(result.unitRead);
  EXPECT_FALSE(result.wasBinary);
  EXPECT_FALSE(U().modified);
  EXPECT_TRUE(ctx.script().shown.empty());
  const std::pair<int, double> values[] = {{S::kRe, 6.2},     {S::kLe, 0.00034},   {S::kFs, 40},
                                           {S::kQms, 6.15},   {S::kQes, 0.42},     {S::kQts, 0.40},
                                           {S::kRms, 0.40},   {S::kMms, 0.0099},   {S::kMmd, 0.008983},
                                           {S::kCms, 0.00167}, {S::kVas, 0.0453},  {S::kSd, 0.0138},
                                           {S::kBl, 6.0},     {S::kXmax, 0.00375}, {S::kPmax, 60}};
  for (auto [k, v] : values) EXPECT_EQ(U().V(k), v) << U().P(k).name;
  EXPECT_EQ(U().manufacturer, "Audio \xe9lite");
  EXPECT_EQ(U().creepModel, 2);
  EXPECT_EQ(U().nonLin->n_Bl_user, 5);
  EXPECT_EQ(U().nonLin->n_Cms_user, 3);
  EXPECT_EQ(U().nonLin->blCurve[500], 6.0);  // the table's value at 0 mm

  std::ostringstream out;
  U().WriteText(out);
  const std::string expected = FileBytes(TestDataPath("loudspeaker/woofer17.expected.unt"));
  EXPECT_EQ(out.str(), expected);

  // The LF copy loads to the same unit, and saving again changes nothing.
  const std::string dir = MakeTestDir("ts_woofer");
  {
    std::ofstream lf(dir + "/woofer17.unt", std::ios::binary);
    lf << expected;
  }
  design.projectDir = DirectoryOfPath(path);
  TTSSpeaker copy(driver);
  copy.LoadFromFile(dir + "/woofer17.unt");
  std::ostringstream again;
  copy.WriteText(again);
  EXPECT_EQ(again.str(), expected);

  // So does a copy with CR-only line ends (old Mac editors), not the defaults.
  std::string crOnly = expected;
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  {
    std::ofstream cr(dir + "/woofer17cr.unt", std::ios::binary);
    cr << crOnly;
  }
  TTSSpeaker crCopy(driver);
  EXPECT_TRUE(crCopy.LoadFromFile(dir + "/woofer17cr.unt").unitRead);
  std::ostringstream fromCr;
  crCopy.WriteText(fromCr);
  EXPECT_EQ(fromCr.str(), expected);
}

// Numbers a unit cannot use are refused, one warning names the file and
// each key, and the unit keeps its defaults: no NaN reaches a curve.
TEST_F(TSSpeaker, NonsenseValuesAreRefusedAndNamed) {
  const std::string good = FileBytes(TestDataPath("loudspeaker/woofer17.expected.unt"));
  struct Case {
    const char* line;
    const char* bad;
    const char* note;
  } cases[] = {
      {"acDelay=0.000000000e+00", "acDelay=nan", "acDelay=nan"},
      {"acDelay=0.000000000e+00", "acDelay=1e308", "acDelay=1.000000e+308"},
      {"Re.val=6.200000000e+00", "Re.val=inf", "Re.val=inf"},
      {"Re.val=6.200000000e+00", "Re.val=1e308", "Re.val=1.000000e+308"},
      {"Sd.val=1.380000000e-02", "Sd.val=-1", "Sd.val=-1.000000e+00"},
      {"Bl.val=6.000000000e+00", "Bl.val=-inf", "Bl.val=-inf"},
      {"Cms.val=1.670000000e-03", "Cms.val=nan", "Cms.val=nan"},
      {"Mmd.val=8.983000000e-03", "Mmd.val=1e308", "Mmd.val=1.000000e+308"},
      {"Rms.val=4.000000000e-01", "Rms.val=nan", "Rms.val=nan"},
      {"LambdaS.val=1.000000000e-12", "LambdaS.val=inf", "LambdaS.val=inf"},
      {"hf.freq=5.000000000e+02", "hf.freq=nan", "hf.freq=nan"},
  };
  const std::string dir = MakeTestDir("ts_nonsense");
  for (const auto& c : cases) {
    std::string text = good;
    const std::size_t at = text.find(c.line);
    ASSERT_NE(at, std::string::npos) << c.line;
    text.replace(at, std::strlen(c.line), c.bad);
    const std::string path = dir + "/bad.unt";
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }
    ctx.script().shown.clear();
    TTSSpeaker unit(driver);
    const double acDelay = unit.acDelay;
    std::array<double, S::kParamCount> defaults{};
    for (int k = 0; k < S::kParamCount; ++k) defaults[k] = unit.V(k);
    unit.LoadFromFile(path);
    ASSERT_EQ(ctx.script().shown.size(), 1u) << c.bad;
    const std::string& warning = ctx.script().shown[0].text;
    EXPECT_NE(warning.find(path), std::string::npos) << warning;
    // No number is named as the file holds it, with what is used; a number
    // beyond a parameter's limits as the number read.
    EXPECT_TRUE(warning.find(std::string(c.bad) + " (") != std::string::npos ||
                warning.find(c.note) != std::string::npos)
        << warning;
    EXPECT_EQ(unit.acDelay, acDelay);
    for (int k = 0; k < S::kParamCount; ++k) {
      const TComp& p = unit.P(k);
      EXPECT_TRUE(std::isfinite(p.val)) << c.bad << " " << p.name;
      EXPECT_TRUE(p.val == defaults[k] || (p.val >= p.hardMin && p.val <= p.hardMax)) << c.bad << " " << p.name;
    }
  }
}

// The note of woofer17_cut.unt: where it ends and the parameters it left
// at their defaults.
const std::string kCutUnitNote = std::string(S::kEndsEarlyNote) +
                                 ": it ends at line 116; the values after it keep their defaults, among them the "
                                 "parameters Mmd, Mms, Cms, LambdaS and 10 more";

// A unit file cut short (no closing brace) or with a damaged byte in a
// line ("Re.val=6\0.2" would read as 6) says so in the one load warning
// with the file: what came before the cut, and the other lines, are read;
// the damaged line and what the cut took keep their defaults.
TEST_F(TSSpeaker, DamagedUnitFilesAreNamed) {
  struct Case {
    const char* fixture;
    std::string note;
    std::vector<std::pair<int, double>> values;  // read, or the defaults
  } cases[] = {
      {"woofer17_cut.unt", kCutUnitNote, {{S::kRe, 6.2}, {S::kRms, 0.40}, {S::kBl, 9.0}, {S::kSd, 0.03}}},
      {"woofer17_nul.unt", "Re.val=6\\0.200000000e+00 (line 38, a damaged byte, 8.000000000e+00 is used)",
       {{S::kRe, 8.0}, {S::kBl, 6.0}, {S::kSd, 0.0138}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = TestDataPath(std::string("loudspeaker/") + c.fixture);
    ctx.script().shown.clear();
    TTSSpeaker unit(driver);
    EXPECT_TRUE(unit.LoadFromFile(path).unitRead);
    ASSERT_EQ(ctx.script().shown.size(), 1u);
    EXPECT_EQ(ctx.script().shown[0].caption, "Load driver unit");
    EXPECT_EQ(ctx.script().shown[0].text, RefusedValuesInFileText(path, {c.note}));
    for (auto [k, v] : c.values) EXPECT_EQ(unit.V(k), v) << unit.P(k).name;
  }
  // A whole file, and one with every line damaged, the rest counted.
  ctx.script().shown.clear();
  TTSSpeaker whole(driver);
  whole.LoadFromFile(TestDataPath("loudspeaker/woofer17.unt"));
  EXPECT_TRUE(ctx.script().shown.empty());
  const std::string dir = MakeTestDir("ts_damaged");
  std::string controls = FileBytes(TestDataPath("loudspeaker/woofer17.expected.unt"));
  for (std::size_t at = controls.find("val="); at != std::string::npos; at = controls.find("val=", at + 1))
    controls[at + 4] = '\x1b';
  std::ofstream(dir + "/controls.unt", std::ios::binary) << controls;
  TTSSpeaker damaged(driver);
  damaged.LoadFromFile(dir + "/controls.unt");
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  const std::string& warning = ctx.script().shown[0].text;
  EXPECT_NE(warning.find("Re.val=\\x1b.200000000e+00 (line 38, a damaged byte, 8.000000000e+00 is used)"), std::string::npos) << warning;
  EXPECT_NE(warning.find("and 19 more lines with damaged bytes"), std::string::npos) << warning;
  EXPECT_EQ(damaged.V(S::kRe), 8.0);
}

// The cut unit of a closed-box project: opening the project names the
// unit's file once.
TEST_F(TSSpeaker, AProjectWithACutUnitNamesIt) {
  const std::string dir = MakeTestDir("ts_cut_project");
  std::filesystem::copy_file(TestDataPath("loudspeaker/woofer17_cut.unt"), dir + "/woofer17.unt");
  std::filesystem::copy_file(TestDataPath("loudspeaker/sealed_woofer17.kav"), dir + "/sealed.kav");
  ctx.script().shown.clear();
  ProjectReadResult read = ReadProjectFile(dir + "/sealed.kav", ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, RefusedValuesInFileText(dir + "/woofer17.unt", {kCutUnitNote}));
}

// Table points a unit file holds outside the table editor's limits (a Bl
// of inf, a Cms of 0, a NaN excursion) are dropped and named in the one
// load warning with the file; the rest is sorted, and the unit's
// non-linear curves and means stay finite.
TEST_F(TSSpeaker, TablePointsOutsideTheLimitsAreRefusedAndNamed) {
  std::string text = FileBytes(TestDataPath("loudspeaker/woofer17.expected.unt"));
  for (const auto& [from, to] :
       {std::pair{"x_Bl_user[2]=0.000000000e+00 6.000000000e+00", "x_Bl_user[2]=0 inf"},
        std::pair{"x_Bl_user[0]=-6.000000000e+00 4.800000000e+00", "x_Bl_user[0]=nan 4.8"},
        std::pair{"x_Bl_user[4]=6.000000000e+00 4.500000000e+00", "x_Bl_user[4]=-4 4.5"},
        std::pair{"x_Cms_user[1]=0.000000000e+00 1.670000000e-03", "x_Cms_user[1]=0 0"}}) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, std::strlen(from), to);
  }
  const std::string path = MakeTestDir("ts_tables") + "/tables.unt";
  std::ofstream(path, std::ios::binary) << text;
  ctx.script().shown.clear();
  TTSSpeaker unit(driver);
  unit.LoadFromFile(path);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  const std::string& warning = ctx.script().shown[0].text;
  EXPECT_NE(warning.find(path), std::string::npos) << warning;
  EXPECT_NE(warning.find("x_Bl_user[0]=nan 4.8 (no point is used), and 1 more point"), std::string::npos) << warning;
  EXPECT_NE(warning.find("x_Cms_user[1]=0 0 (no point is used)"), std::string::npos) << warning;
  const TTSNonLinModel& m = *unit.nonLin;
  ASSERT_EQ(m.n_Bl_user, 3);
  EXPECT_EQ(m.xBl[0], -4);  // sorted
  EXPECT_EQ(m.xBl[1], -3);
  EXPECT_EQ(m.xBl[2], 3);
  ASSERT_EQ(m.n_Cms_user, 2);
  for (int i = 0; i < TTSNonLinModel::kGrid; ++i) {
    ASSERT_TRUE(std::isfinite(m.blCurve[i]) && std::isfinite(m.cmsCurve[i])) << i;
  }
  for (int i = 0; i < TTSNonLinModel::kMeans; ++i) {
    ASSERT_TRUE(std::isfinite(m.meanBl[i]) && std::isfinite(m.meanCms[i])) << i;
  }
}

}  // namespace

std::string Written(const TTSSpeaker& unit) {
  std::ostringstream out;
  unit.WriteText(out, false);
  return out.str();
}

// Every line end a unit file may hold reads as the same unit: file names
// (multi-line texts) keep no CR of a CR-only or CR CR LF file, and the empty
// line each doubled end (CR CR, LF CR) makes is neither a value, nor a line
// of a name, nor named as not read.
TEST_F(TSSpeaker, EveryLineEndReadsTheSameUnit) {
  const std::string dir = MakeTestDir("ts_line_ends");
  const std::string crOnly = FileBytes(TestDataPath("loudspeaker/woofer17_cr.unt"));
  ASSERT_EQ(crOnly.find('\n'), std::string::npos);
  std::string lf = crOnly;
  std::replace(lf.begin(), lf.end(), '\r', '\n');
  const auto ended = [&](const char* end) {
    std::string text;
    for (char c : lf) c == '\n' ? text += end : text += c;
    return text;
  };
  TTSSpeaker reference(driver);
  ctx.script().shown.clear();
  reference.LoadFromFile(TestDataPath("loudspeaker/woofer17.unt"));
  ASSERT_TRUE(ctx.script().shown.empty());
  for (const char* end : {"\n", "\r\n", "\r", "\r\r\n", "\r\r", "\n\r"}) {
    const std::string path = dir + "/w.unt";
    std::ofstream(path, std::ios::binary) << ended(end);
    TTSSpeaker unit(driver);
    EXPECT_TRUE(unit.LoadFromFile(path).unitRead);
    EXPECT_TRUE(ctx.script().shown.empty()) << ctx.script().shown[0].text;
    EXPECT_EQ(unit.hf.fName.find_first_of("\r\n"), std::string::npos) << unit.hf.fName;
    EXPECT_EQ(unit.manufacturer.find('\r'), std::string::npos) << unit.manufacturer;
    EXPECT_EQ(Written(unit), Written(reference)) << testing::PrintToString(std::string(end));
  }
  // The way in: a closed-box project opening its CR-only unit.
  std::filesystem::copy_file(TestDataPath("loudspeaker/woofer17_cr.unt"), dir + "/woofer17.unt");
  std::filesystem::copy_file(TestDataPath("loudspeaker/sealed_woofer17.kav"), dir + "/sealed.kav");
  ctx.script().shown.clear();
  ProjectReadResult read = ReadProjectFile(dir + "/sealed.kav", ctx);
  ASSERT_EQ(read.designs.size(), 1u);
  EXPECT_TRUE(ctx.script().shown.empty()) << ctx.script().shown[0].text;
  int units = 0;
  for (TComponentBase* c = read.designs[0]->components.head; c; c = c->next) {
    auto* owner = dynamic_cast<TTSDriverComponent*>(c);
    if (!owner) continue;
    ++units;
    // The project makes the curve's name whole ("..\\curves\\...").
    EXPECT_EQ(owner->unit().hf.fName, std::filesystem::path(dir).parent_path().string() + "/curves/woofer17_hf.txt");
    EXPECT_EQ(owner->unit().manufacturer, reference.manufacturer);
  }
  EXPECT_EQ(units, 1);
}

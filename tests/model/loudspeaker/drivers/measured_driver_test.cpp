// The measured-data driver through the solve: impedance of its setup, the
// drive of each unit, unit responses and heating, checked against closed
// forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../acoustic_fixture.h"
#include "../data_test_support.h"
#include "core/support/dpozefilt.h"
#include "loudspeaker/drivers/driver_component.h"
#include "core/support/angles.h"

namespace {

// Flat measured files on the test's own directory.
struct FlatFiles {
  // The directory is made once here, and each file written later goes into it under a name of its
  // own.
  explicit FlatFiles(const std::string& name) : dir(MakeTestDir(name)) {}
  // Two rows with the same level and zero phase, at 10 Hz and 30 kHz, enclose the 20 Hz to 20 kHz
  // band of the designs below, so interpolation gives one constant at each grid point. That is
  // what makes the closed forms in the tests simple.
  std::string Spl(double db) {
    const std::string path = dir + "/spl" + std::to_string(count++) + ".txt";
    WriteTextFile(path, "10 " + std::to_string(db) + " 0\n30000 " + std::to_string(db) + " 0\n");
    return path;
  }
  std::string Impedance(double ohm) {
    const std::string path = dir + "/z" + std::to_string(count++) + ".zma";
    WriteTextFile(path, "10 " + std::to_string(ohm) + " 0\n30000 " + std::to_string(ohm) + " 0\n");
    return path;
  }
  std::string dir;
  // Shared by Spl and Impedance and raised at each call, so a later file never overwrites one that
  // a unit has already loaded and may read again.
  int count = 0;
};

// Each test gets its own design and its own file directory. Driver wires a ready driver into the
// fixture's design, and the test then changes fields, simulates and compares.
class MeasuredDriver : public testing::Test {
 protected:
  // The running test's name becomes the directory name, which keeps the files of different tests
  // in this fixture apart.
  MeasuredDriver() : files(testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // A driver on (net, 0) with unit 1 from flat files.
  TDriverComponent* Driver(int net, double db = 90, double ohm = 8) { return DriverIn(a, net, db, ohm); }
  // The order matters: the driver is joined to its nets before the component list is rebuilt, and
  // LinkUnitData runs last so that it sees the loaded data. A test that changes unit data or the
  // number of units afterwards links again. The design keeps the component; the caller gets a
  // plain pointer to it.
  TDriverComponent* DriverIn(AcousticDesign& in, int net, double db = 90, double ohm = 8) {
    auto* d = in.b.Add<TDriverComponent>(CT_DRIVER);
    in.b.Join(d, {net, 0});
    in.design.components.Rebuild();
    SetUnit(*d->current().units[0], db, ohm);
    d->current().LinkUnitData();
    return d;
  }

  // Separate from DriverIn because the ASSERT macros need a function returning void. A failed load
  // leaves this function early and marks the test failed, but DriverIn still carries on.
  void SetUnit(TSpeaker& u, double db, double ohm) {
    ASSERT_TRUE(u.splData->LoadFromFile(files.Spl(db)));
    ASSERT_TRUE(u.impData->LoadFromFile(files.Impedance(ohm)));
  }

  AcousticDesign a{20, 20000, 100, true};
  FlatFiles files;
};

TEST_F(MeasuredDriver, FlatUnitOnTheGenerator) {
  a.Generator(2.83);
  TDriverComponent* d = Driver(1);
  a.Simulate();
  for (int i = 0; i < a.points(); ++i) {
    // The file's 90 dB is the level for 1 V, and 2.83 V adds 20 log10(2.83) = 9.0357 dB. The
    // voltage array still reads 1, as it is relative to the generator.
    ASSERT_NEAR(d->splMag[i], 99.0357, 1e-4) << i;
    ASSERT_NEAR(d->zMag[i], 8, 1e-9);
    ASSERT_NEAR(std::abs(d->voltage[i]), 1, 1e-9);
  }
}

// The driver's per-point arrays are lent by the design's array pool: one
// made on the blocks a simulated driver gave back starts as a driver of a
// fresh design does, none of the old results left in it.
TEST_F(MeasuredDriver, MadeOnBlocksASimulatedDriverLeftStartsAfresh) {
  a.Generator(2.83);
  TDriverComponent* first = Driver(1);
  a.Simulate();
  // Makes sure the block really held results; with zeros in it the comparisons below would prove
  // nothing.
  ASSERT_NE(first->splMag[0], 0);
  bool confirmed = true;
  // After this call the first driver is gone and its pointer must not be used.
  ASSERT_TRUE(a.design.RemoveComponent(first, true, &confirmed));
  const auto* again = a.b.Add<TDriverComponent>(CT_DRIVER);
  // The same grid as the fixture's design, so that the arrays of both drivers have equal lengths.
  AcousticDesign fresh{20, 20000, 100, true};
  const auto* reference = fresh.b.Add<TDriverComponent>(CT_DRIVER);
  // The length is taken from x alone, so y must be at least as long.
  const auto same = [](const auto& x, const auto& y) { return std::equal(x.begin(), x.end(), y.begin()); };
  EXPECT_TRUE(same(again->admittance, reference->admittance));
  EXPECT_TRUE(same(again->heatDeltaZ, reference->heatDeltaZ));
  EXPECT_TRUE(same(again->heatFactor, reference->heatFactor));
  EXPECT_TRUE(same(again->voltage, reference->voltage));
  EXPECT_TRUE(same(again->protNetFactor, reference->protNetFactor));
  EXPECT_TRUE(same(again->response, reference->response));
  EXPECT_TRUE(same(again->zMagArray, reference->zMagArray));
  EXPECT_TRUE(same(again->splMag, reference->splMag));
  EXPECT_TRUE(same(again->splPhase, reference->splPhase));
  EXPECT_TRUE(same(again->groupDelay, reference->groupDelay));
  EXPECT_TRUE(same(again->voltMag, reference->voltMag));
  EXPECT_TRUE(same(again->voltPhase, reference->voltPhase));
}

TEST_F(MeasuredDriver, BehindASeriesResistor) {
  a.Generator(2.83);
  TComponentBase* r = a.b.Add(CT_RESISTOR);
  r->SetValue(8);
  a.b.Join(r, {1, 2});
  TDriverComponent* d = Driver(2);
  a.Simulate();
  // The 8 ohm resistor and the 8 ohm unit halve the voltage: 99.0357 - 6.0206 = 93.0151 dB.
  for (int i = 0; i < a.points(); ++i) ASSERT_NEAR(d->splMag[i], 93.0151, 1e-4) << i;
}

// Two units: impedance and each unit's drive by the connection.
TEST_F(MeasuredDriver, SeriesAndParallelUnits) {
  // elConn 0 is series and 1 is parallel; scImp2 multiplies unit 2's own impedance z2. For {0, 8,
  // 2, false} unit 2 counts as 16 ohm, so z = 8 + 16 = 24 and the units get 8/24 and 16/24 of the
  // voltage. In parallel the same pair gives 8 * 16 / 24 = 16/3 ohm, and both units see the full
  // voltage.
  struct Case {
    int elConn;
    double z2, scImp2;
    bool impAs1;
    double z, drive1, drive2;
  } cases[] = {
      {0, 8, 1, true, 16, 0.5, 0.5},
      {1, 8, 1, true, 4, 1, 1},
      {0, 8, 2, false, 24, 1.0 / 3, 2.0 / 3},
      {1, 8, 2, false, 16.0 / 3, 1, 1},
      {0, 4, 1, false, 12, 2.0 / 3, 1.0 / 3},
      {0, 4, 2, false, 16, 0.5, 0.5},  // the scaled impedances share the voltage
  };
  for (const Case& c : cases) {
    // A design for each case, so nothing from the previous connection carries over.
    AcousticDesign design{20, 20000, 50, true};
    design.Generator(2.83);
    TDriverComponent* d = DriverIn(design, 1);
    TDriver& s = d->current();
    s.nDriverUnits = 2;
    s.elConn = static_cast<std::uint8_t>(c.elConn);
    TSpeaker& u2 = *s.units[1];
    u2.impAs1 = c.impAs1;
    u2.scImp = c.scImp2;
    ASSERT_TRUE(u2.impData->LoadFromFile(files.Impedance(c.z2)));
    // DriverIn linked the driver before the second unit and its data were set up, so the link is
    // made again.
    s.LinkUnitData();
    design.Simulate();
    for (int i = 0; i < design.points(); i += 7) {
      ASSERT_NEAR(d->zMag[i], c.z, 1e-9) << c.elConn << " " << c.z2;
      ASSERT_NEAR(std::abs(s.units[0]->drive[i]), c.drive1, 1e-9);
      ASSERT_NEAR(std::abs(s.units[1]->drive[i]), c.drive2, 1e-9);
    }
  }
}

// Two units 0.2 m apart, far field: the pair's interference.
TEST_F(MeasuredDriver, FarFieldInterferenceOfTwoUnits) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  TDriver& s = d->current();
  s.nDriverUnits = 2;
  // In parallel on the generator each unit keeps the full voltage, so the response of one unit
  // alone can be compared later without another solve.
  s.elConn = 1;
  for (int k = 0; k < 2; ++k) {
    s.units[static_cast<std::size_t>(k)]->dX = k == 0 ? 0.1 : -0.1;
    // A radius this small has practically no directivity of its own, which leaves the interference
    // as the sole effect of angle.
    s.units[static_cast<std::size_t>(k)]->radius = 1e-4;
  }
  s.LinkUnitData();
  a.Simulate();
  d->ComputeAtPosition(30, 0, -1);
  // Copied, because the next ComputeAtPosition writes over the response.
  std::vector<TComplex> pair(d->response.begin(), d->response.end());
  s.nDriverUnits = 1;
  d->ComputeAtPosition(30, 0, -1);
  for (int i = 0; i < a.points(); ++i) {
    const double ratio = std::abs(pair[i]) / (2 * std::abs(d->response[i]));
    // At 30 degrees the paths differ by 0.2 * sin(30) = 0.1 m, and two equal sources then add to 2
    // |cos(pi f 0.1 / c)| times one of them, with c = 340 m/s. At 1700 Hz the cosine's argument is
    // pi/2 and the pair cancels.
    ASSERT_NEAR(ratio, std::fabs(std::cos(kPiExact * a.f(i) * 0.1 / 340)), 1e-6) << a.f(i);
  }
}

TEST_F(MeasuredDriver, DepthDelaysThePhase) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  TSpeaker& u = *d->current().units[0];
  // A positive dZ moves the unit away from the listener: 0.34 m at 340 m/s is 1 ms later.
  u.dZ = 0.34;
  a.Simulate();
  d->ComputeAtPosition(0, 0, -1);
  for (int i = 0; i < a.points(); ++i) {
    const TComplex turn = d->response[i] / std::abs(d->response[i]);
    const double expected = -2 * kPiExact * a.f(i) * 1e-3;
    // The expected phase is turned back before the angle is taken, so the result stays near 0.
    // Comparing the angles directly would fail where the phase wraps, since 1 ms is already a full
    // turn at 1 kHz.
    EXPECT_NEAR(std::arg(turn * std::polar(1.0, -expected)), 0, 1e-9) << a.f(i);
  }
}

// The piston model against the rigid piston's |2 J1(x)/x|.
TEST_F(MeasuredDriver, PistonDirectivity) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  TSpeaker& u = *d->current().units[0];
  u.radius = 0.1;
  u.enPhaseLag = false;
  d->current().LinkUnitData();
  a.Simulate();
  d->ComputeAtPosition(0, 0, -1);
  // The axis curve is kept as the reference; subtracting it cancels the level of the data and
  // leaves the directivity alone.
  std::vector<double> axis(d->splMag.begin(), d->splMag.end());
  for (double h : {15.0, 30.0, 60.0}) {
    d->ComputeAtPosition(h, 0, -1);
    for (int i = 0; i < a.points(); ++i) {
      const double x = 2 * kPiExact * a.f(i) * 0.1 * std::sin(h * kPiExact / 180) / 344;
      // J1 has its first zero at x = 3.83, where the level in dB falls without limit and a fixed
      // tolerance in dB means nothing.
      if (x > 3) continue;
      // 2 J1(x)/x tends to 1 as x goes to 0; the branch avoids 0/0.
      const double piston = x < 1e-9 ? 1 : std::fabs(2 * std::cyl_bessel_j(1.0, x) / x);
      EXPECT_NEAR(d->splMag[i] - axis[i], 20 * std::log10(piston), 0.3) << h << " " << a.f(i);
    }
  }
}

TEST_F(MeasuredDriver, VoiceCoilHeating) {
  a.Generator(2.83);
  TDriverComponent* d = Driver(1);
  d->vcHeatEnable = true;
  d->current().vcHeatIncrement = 10;
  a.design.Settings().powerSettings.enable = true;
  a.Simulate();
  for (int i = 0; i < a.points(); ++i) {
    // A rise of 10 degrees at 0.0039 per degree adds 8 * 0.039 = 0.312 ohm.
    ASSERT_NEAR(d->workArray[i].real(), 8.312, 1e-9);
    // The factor is 8.312 / (8.312 + 0.312) = 0.963822, and 20 log10 of it is the 0.3201 dB taken
    // off the level below.
    ASSERT_NEAR(d->heatFactor[i].real(), 0.963822, 1e-6);
    ASSERT_NEAR(d->splMag[i], 99.0357 - 0.3201, 1e-4);
  }
  d->vcHeatEnable = false;
  // With heating off again, a second solve must bring back exactly 1 and the cold 8 ohm, with
  // nothing left of the first pass.
  a.Simulate();
  EXPECT_EQ(d->heatFactor[0], TComplex(1, 0));
  EXPECT_NEAR(d->workArray[0].real(), 8, 1e-9);
}

// Two units heat from the power per unit, divided once.
TEST_F(MeasuredDriver, HeatingFollowsThePowerPerUnit) {
  a.Generator(2.83);
  TDriverComponent* d = Driver(1);
  TDriver& s = d->current();
  s.nDriverUnits = 2;
  s.vcHeatKperW = 5;
  s.LinkUnitData();
  d->vcHeatEnable = true;
  // This solve runs before the power settings are enabled and leaves the voltages that the later
  // pass works from.
  a.Simulate();
  // A later pass of a level sweep: the power of the pass before.
  auto& power = a.design.Settings().powerSettings;
  power.enable = true;
  power.psd.assign(1000, 0.0);
  // The whole weight sits in one entry, so the power is not spread over several.
  power.psd[0] = 1;
  a.design.powerSweepPass = true;
  // Called directly instead of through Simulate, with the sweep flag already set.
  d->Compute(nullptr);
  // The two units make 16 ohm in series: 8.0089 / 16 = 0.5006 W in total, 0.2503 W each. With 5
  // degrees per watt the rise is 1.251 degrees, which adds 16 * 0.0039 * 1.251 = 0.0781 ohm.
  // Dividing by the number of units twice would halve that.
  const double perUnit = 2.83 * 2.83 / 16 / 2;
  EXPECT_NEAR(d->power, perUnit, 1e-9);
  EXPECT_NEAR(d->heatDeltaZ[0].real(), 16 * 0.0039 * perUnit * 5, 1e-9);
}

TEST_F(MeasuredDriver, InvertNegatesTheVoltage) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  d->current().invert = true;
  a.Simulate();
  // The signed real part is compared because the magnitude is the same with and without inversion.
  EXPECT_NEAR(d->voltage[3].real(), -1, 1e-12);
}

TEST_F(MeasuredDriver, ProtectionNetworkFactor) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  d->dFilt->Rres = 0.5;
  d->dFilt->Lind = 1e-6;
  d->dFilt->Ccap = 1e-4;
  a.Simulate();
  for (int i = 0; i < a.points(); ++i) {
    const TComplex s(0, 2 * kPiExact * a.f(i));
    // The network's series impedance added to the 8 ohm of the driver, over the driver's own: 8 +
    // 0.5 + sL + 1/(sC), divided by 8.
    const TComplex expected = (8.5 + s * 1e-6 + 1.0 / (1e-4 * s)) / 8.0;
    // The tolerance is relative because the capacitor dominates at low frequencies: at 20 Hz it
    // has about 80 ohm, which makes the factor about 10.
    ASSERT_NEAR(std::abs(d->protNetFactor[i] - expected), 0, 1e-12 * std::abs(expected));
  }
  // A capacitance this small counts as no capacitor, so its term drops out. Taken literally it
  // would be some 5.6e10 ohm at this point, near 28 Hz.
  d->dFilt->Ccap = 1e-13;
  d->ComputeProtNetFactor();
  const TComplex s(0, 2 * kPiExact * a.f(5));
  EXPECT_NEAR(std::abs(d->protNetFactor[5] - (8.5 + s * 1e-6) / 8.0), 0, 1e-12);
}

TEST_F(MeasuredDriver, DriverIndexOutsideTheSetupsIsIgnored) {
  TDriverComponent* d = Driver(1);
  // -1 and dCount are the nearest values on either side of the valid range, 0 to dCount - 1.
  d->SetDriverIndex(-1);
  EXPECT_EQ(d->dIndex, 0);
  d->SetDriverIndex(d->dCount);
  EXPECT_EQ(d->dIndex, 0);
}

// A unit placed at the listening point keeps a least distance.
TEST_F(MeasuredDriver, NearFieldDistanceFloor) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  auto& st = a.design.Settings();
  // A finite distance is needed here, so that the level follows 1/r from mDist.
  st.infDist = false;
  st.mDist = 1;
  a.Simulate();
  d->ComputeAtPosition(0, 0, -1);
  const double at1 = d->splMag[10];
  st.mDist = 2;
  d->ComputeAtPosition(0, 0, -1);
  // Twice the distance halves the pressure, 20 log10(1/2) = -6.0206 dB.
  EXPECT_NEAR(d->splMag[10] - at1, -6.0206, 1e-4);
  TSpeaker& u = *d->current().units[0];
  u.dZ = -2;  // at the listening point
  d->ComputeAtPosition(0, 0, -1);
  // The true distance is 0 and 1/r would be infinite. The piston model stops at 0.02 m, which is
  // 34 dB above the level at 1 m.
  EXPECT_NEAR(d->splMag[10] - at1, 20 * std::log10(1 / 0.02), 1e-3);
  u.offAxisModel = kImportedText;
  d->ComputeAtPosition(0, 0, -1);
  // The imported model has a smaller floor, 0.01 m, hence 40 dB.
  EXPECT_NEAR(d->splMag[10] - at1, 20 * std::log10(1 / 0.01), 1e-3);
}

// SPL data with extended off-axis blocks: their measured directivity,
// whatever the unit's off-axis model, never smoothed.
TEST_F(MeasuredDriver, ExtendedOffAxisBlocks) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  TSpeaker& u = *d->current().units[0];
  const std::string path = files.dir + "/ext.txt";
  // Relative to the axis block at 90 dB, the blocks lie at -3 dB for 30 degrees, -9 dB for 60 and
  // -6 dB for -30. The two sides differ so that a mix-up of the angle's sign shows.
  WriteTextFile(path,
                "10 90 0\n30000 90 0\n## EXTENDED DATA ## OFF AXIS 30 0\n10 87 0\n30000 87 0\n"
                "## EXTENDED DATA ## OFF AXIS 60 0\n10 81 0\n30000 81 0\n"
                "## EXTENDED DATA ## OFF AXIS -30 0\n10 84 0\n30000 84 0\n");
  ASSERT_TRUE(u.splData->LoadFromFile(path));
  ASSERT_TRUE(u.splData->hasOffAxis);
  // Wide smoothing and another off-axis model are set on purpose: neither may change the result
  // while the data has blocks.
  u.splData->splSmoooth = kSmoothWide;
  u.offAxisModel = kImportedText;
  d->current().LinkUnitData();
  a.Simulate();
  d->ComputeAtPosition(0, 0, -1);
  const double axis = d->splMag[50];
  // 44 degrees lies between two blocks and is interpolated linearly in dB: -3 - 6 * 14/30 = -5.8.
  // The other angles hit a block exactly.
  struct Case { double h, db; } cases[] = {{44, -5.8}, {30, -3}, {-30, -6}, {60, -9}};
  for (const Case& c : cases) {
    d->ComputeAtPosition(c.h, 0, -1);
    for (int i = 0; i < a.points(); i += 9) ASSERT_NEAR(d->splMag[i] - axis, c.db, 1e-6) << c.h;
  }
}

// Unit 2 with splAs1 takes unit 1's data, scale and delay but keeps its
// own position.
TEST_F(MeasuredDriver, SecondUnitTakesTheFirstUnitsData) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  TDriver& s = d->current();
  s.nDriverUnits = 2;
  // splAs1 is not set here, so the test relies on it being on by default for unit 2.
  s.elConn = 1;
  TSpeaker& u1 = *s.units[0];
  TSpeaker& u2 = *s.units[1];
  u1.scSPL = 2;
  u1.delay = 1e-3;
  u2.scSPL = 5;  // not used: unit 1's
  u2.dZ = 0.34;  // its own
  s.LinkUnitData();
  a.Simulate();
  d->ComputeAtPosition(0, 0, -1);
  for (int i = 0; i < a.points(); i += 11) {
    // If unit 2 used its own scale, the magnitudes would differ by 5/2.
    EXPECT_NEAR(std::abs(u2.response[i]), std::abs(u1.response[i]), 1e-9 * std::abs(u1.response[i]));
    // The delay of 1 ms is in both responses and cancels in the quotient. What remains is unit 2's
    // position, 0.34 m or another 1 ms at 340 m/s.
    const TComplex turn = u2.response[i] / u1.response[i];
    EXPECT_NEAR(std::arg(turn * std::polar(1.0, 2 * kPiExact * a.f(i) * 1e-3)), 0, 1e-9);
  }
  // scSPL is a linear factor on the pressure: 90 dB is 10^4.5 = 31623, doubled to 63246.
  EXPECT_NEAR(std::abs(u1.response[0]), 2 * std::pow(10.0, 90.0 / 20), 1e-6 * std::abs(u1.response[0]));
}

// The imported model always diffracts as a small source: mode Sub also
// multiplies by 2(1 + D); a baffle without edges or room gives D = -0.5.
TEST_F(MeasuredDriver, ImportedModelDiffractionWithoutEdges) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  auto* baffle = static_cast<TBaffleComponent*>(a.b.Add(CT_BAFFLE));
  a.design.components.Rebuild();
  // Both contributions are switched off, edges here and the room on the next line, which leaves D
  // at -0.5.
  baffle->enableDiffract = false;
  baffle->enableNearBoundary = false;
  TDriver& s = d->current();
  s.baffleRef = baffle->num;
  s.units[0]->offAxisModel = kImportedText;
  a.Simulate();
  d->ComputeAtPosition(0, 0, -1);
  const std::vector<TComplex> plain(d->response.begin(), d->response.end());
  d->dType = 2;
  d->ComputeAtPosition(0, 0, -1);
  // 2(1 - 0.5) is exactly 1, so the responses must be equal to the last bit and no tolerance is
  // given.
  for (int i = 0; i < a.points(); ++i) ASSERT_EQ(d->response[i], plain[i]) << i;
}

TEST_F(MeasuredDriver, DescribeLines) {
  TDriverComponent* d = Driver(1);
  TSpeaker& u = *d->current().units[0];
  u.splData->splSmoooth = kSmoothWide;
  // A long path shows its last 100 characters, the part that names the file.
  const auto shown = [](const std::string& path) { return path.size() > 100 ? path.substr(path.size() - 100) : path; };
  const std::string spl = shown(u.splData->fName), z = shown(u.impData->fName);
  // Compared whole and in order, leading spaces included. The SPL scale is shown in dB and the
  // impedance scale as a plain factor, so unscaled data reads 0.0dB in one and 1.000 in the other.
  const std::vector<std::string> expected = {
      d->nickName, " 1 driver unit", "  Rel. pos  : X = 0.000, Y = 0.000, Z = 0.000 [mm]", "  SPL data",
      "   " + spl, "   scaling = 0.0dB", "   1 octave smoothing", "  Impedance data", "   " + z,
      "   scaling = 1.000", "  Piston off axis model", "   Circular shape: radius = 10.0 mm"};
  std::vector<std::string> lines = d->Describe();
  // The power line follows the last pass's voltage; it is not the subject here.
  std::erase_if(lines, [](const std::string& l) { return l.starts_with(" Power/driver unit"); });
  EXPECT_EQ(lines, expected);

  // Extended data: no smoothing line, its own directivity line.
  const std::string path = files.dir + "/ext.txt";
  WriteTextFile(path, "10 90 0\n30000 90 0\n## EXTENDED DATA ## OFF AXIS 30 0\n10 87 0\n30000 87 0\n");
  ASSERT_TRUE(u.splData->LoadFromFile(path));
  lines = d->Describe();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "   1 octave smoothing"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "  Extended off axis data"), 1);
}

// Stops at the first NaN or infinity. A count of 0 gives true, and count must not exceed the
// array's length.
bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// Damaged off-axis files seen through a unit: every curve stays finite.
TEST_F(MeasuredDriver, HostileOffAxisFilesLeaveFiniteCurves) {
  a.Generator(2.83);
  TDriverComponent* d = Driver(1);
  TSpeaker& u = *d->current().units[0];
  std::string manyRecords;
  for (int k = 0; k < 20000; ++k) manyRecords += "F: " + std::to_string(20 + k) + "\nH: 30:-3\n";
  // The zero bytes are part of the data, so the string is later built from the array's size less
  // its terminator; built from the pointer alone it would end at the first one. A digit right
  // after \0 would be read as part of the escape.
  static const char kNul[] = "F: 1000\nH: 30:\0-3\n\0\0F:\0";
  // The count line promises 999999999 entries while just a few rows follow.
  std::string praxisHuge = "h\nh\nh\n999999999\nh\n****Measured Data****\nh\n100 1\n1000 1\n10000 1\n3\n";
  std::string praxisNoMarker = "h\nh\nh\n3\nh\nh\n100 1\n";
  std::string praxisCheck = "h\nh\nh\n1\nh\n****Measured Data****\nh\n1000 1\n4\n";
  std::string praxisLevels = "h\nh\nh\n1\nh\n****Measured Data****\nh\n1000 0\n3\n";
  for (int k = 0; k < 32; ++k) praxisLevels += "-\n";
  praxisLevels += "3\n-\n-\n-\n0\n30\n60\n0\nnan\n";
  struct Case { const char* name; int model; std::string text; } cases[] = {
      {"1 MB H line", kImportedText, "F: 1000\nH: " + std::string(1 << 20, '7') + ":-3\n"},
      {"20000 records", kImportedText, manyRecords},
      {"F: nan", kImportedText, "F: nan\nH: 30:-3\nF: 1000\nH: 30:-3\n"},
      {"1e999 tokens", kImportedText, "F: 1000\nH: 1e999:-3 30:1e999 40:-3\n"},
      {"NUL bytes", kImportedText, std::string(kNul, sizeof kNul - 1)},
      {"Praxis N huge", kImportedPraxis, praxisHuge},
      {"Praxis no marker", kImportedPraxis, praxisNoMarker},
      {"Praxis check 4", kImportedPraxis, praxisCheck},
      {"Praxis reference 0, nan", kImportedPraxis, praxisLevels},
  };
  // One solve serves all cases, because the off-axis data comes in when ComputeAtPosition runs.
  a.Simulate();
  for (const Case& c : cases) {
    const std::string path = files.dir + "/hostile.txt";
    WriteTextFile(path, c.text);
    // The model is set before the load, since it decides in which format the file is read.
    u.offAxisModel = static_cast<std::uint8_t>(c.model);
    u.offAxis.fName = path;
    // The return value is left unused: a damaged file may be taken or refused, and either way the
    // curves must stay finite.
    u.offAxis.LoadFromFile();
    // On axis, to one side and to the other, each with 20 degrees vertically so that both planes
    // take part.
    for (double h : {0.0, 30.0, -75.0}) {
      d->ComputeAtPosition(h, 20, -1);
      ASSERT_TRUE(AllFinite(d->splMag.data(), a.points())) << c.name;
      ASSERT_TRUE(AllFinite(d->groupDelay.data(), a.points())) << c.name;
      ASSERT_TRUE(AllFinite(u.magDb.data(), a.points())) << c.name;
      ASSERT_TRUE(AllFinite(u.phaseDeg.data(), a.points())) << c.name;
    }
  }
}

// Why an off-axis file was not taken: it did not open (with the system's
// reason), or it held no record in the unit's format; a read clears it.
TEST_F(MeasuredDriver, OffAxisLoadSaysWhyItFailed) {
  TDriverComponent* d = Driver(1);
  TSpeaker& u = *d->current().units[0];
  using Kind = CurveFileProblem::Kind;
  const std::string path = files.dir + "/oa.frd";
  u.offAxisModel = kImportedText;
  u.offAxis.fName = files.dir + "/gone.frd";
  EXPECT_FALSE(u.offAxis.LoadFromFile());
  EXPECT_EQ(u.offAxis.loadProblem.kind, Kind::NotOpened);
  EXPECT_FALSE(u.offAxis.loadProblem.text.empty());
  // rfind with position 0 tests for a prefix. The rest of the text is the system's reason and
  // differs between platforms.
  EXPECT_EQ(OffAxisLoadFailureText(u.offAxis, false).rfind("Cannot open \"" + u.offAxis.fName + "\"", 0), 0u);
  // A plain response file: it opens and has numbers, but no "F:" line.
  WriteTextFile(path, "10 90 0\n30000 90 0\n");
  u.offAxis.fName = path;
  EXPECT_FALSE(u.offAxis.LoadFromFile());
  EXPECT_EQ(u.offAxis.loadProblem.kind, Kind::NoData);
  EXPECT_EQ(OffAxisLoadFailureText(u.offAxis, false),
            "\"" + path + "\" holds no off-axis data (\"F:\" lines, each with its \"H:\" and \"V:\" angle:level "
            "pairs): the file is not used.");
  WriteTextFile(path, "F: 1000\nH: 30:-3\nV: 0:0\n");
  EXPECT_TRUE(u.offAxis.LoadFromFile());
  EXPECT_FALSE(u.offAxis.loadProblem.refused());
  EXPECT_EQ(OffAxisLoadFailureText(u.offAxis, false), "");
  // The same file that was just accepted is refused once the unit expects the other format. The
  // second argument of OffAxisLoadFailureText chooses which format the message names.
  u.offAxisModel = kImportedPraxis;
  EXPECT_FALSE(u.offAxis.LoadFromFile());
  EXPECT_EQ(OffAxisLoadFailureText(u.offAxis, true),
            "\"" + path + "\" holds no off-axis data in the Praxis polar format: the file is not used.");
}

// An extended-data SPL file replaced by an empty one: no blocks remain and
// the unit follows its own off-axis model again.
TEST_F(MeasuredDriver, EmptiedExtendedFileFallsBackToTheModel) {
  a.Generator(1);
  TDriverComponent* d = Driver(1);
  TSpeaker& u = *d->current().units[0];
  const std::string path = files.dir + "/ext.txt";
  WriteTextFile(path, "10 90 0\n30000 90 0\n## EXTENDED DATA ## OFF AXIS 30 0\n10 80 0\n30000 80 0\n");
  ASSERT_TRUE(u.splData->LoadFromFile(path));
  // Large enough that the piston model would cut the treble strongly at 30 degrees, which tells
  // the two sources of directivity apart.
  u.radius = 0.1;
  d->current().LinkUnitData();
  a.Simulate();
  d->ComputeAtPosition(30, 0, -1);
  // The block's 80 dB comes through unchanged at 20 kHz, so the piston is not applied on top of
  // it.
  EXPECT_NEAR(d->splMag[a.points() - 1], 80, 1e-6);
  WriteTextFile(path, "");
  // Emptied first, so that the count below covers the reload alone.
  a.ctx.missingFiles.clear();
  d->ReloadData();
  EXPECT_EQ(std::count(a.ctx.missingFiles.begin(), a.ctx.missingFiles.end(), path), 1);
  EXPECT_FALSE(u.splData->hasOffAxis);
  EXPECT_FALSE(u.splData->valid);
  a.Simulate();
  d->ComputeAtPosition(30, 0, -1);
  // Flat 0 dB data through the 0.1 m piston at 30 degrees: well below.
  EXPECT_LT(d->splMag[a.points() - 1], -20);
  EXPECT_TRUE(AllFinite(d->splMag.data(), a.points()));
}

// Smoothing half widths by choice on a grid of ratio 1.1, bounded by the
// grid's length.
TEST(Smoothing, HalfWidths) {
  // Indexed by the smoothing choice. Neighbouring points at 100 and 110 Hz set the ratio of 1.1,
  // and 1000 points are too many for the bound to matter.
  const int expected[] = {0, 1, 1, 2, 4, 10};
  for (int c = 0; c <= 5; ++c) EXPECT_EQ(TSpeaker::SmoothingHalfWidth(c, 100, 110, 1000), expected[c]) << c;
  // A choice outside 0 to 5 gives the same width as choice 1.
  EXPECT_EQ(TSpeaker::SmoothingHalfWidth(9, 100, 110, 1000), 1);
  // The bound is (points - 1) / 2 in whole numbers: 0 for 2 points, 3 for 7 and 49 for 100. At a
  // ratio of 1.001 the wide choice would otherwise span far more points than the grid has.
  EXPECT_EQ(TSpeaker::SmoothingHalfWidth(kSmoothWide, 1000, 1001, 2), 0);
  EXPECT_EQ(TSpeaker::SmoothingHalfWidth(kSmoothWide, 1000, 1001, 7), 3);
  // Equal neighbours have a ratio of 1, whose logarithm is 0, so no width follows from it and the
  // result is the bound.
  EXPECT_EQ(TSpeaker::SmoothingHalfWidth(kSmoothWide, 1000, 1000, 100), 49);
}

}  // namespace

// The acoustic network solved end to end against the equations it stands
// for: one driver, its radiation load and its box, reduced by hand to the
// cone velocity u = Bl·Ye·V / (Bl²·Ye + Zm + Sd²·ΣZa).
#include <cmath>
#include <complex>
#include <vector>

#include "acoustic_fixture.h"
#include "core/support/angles.h"

namespace {

using S = TTSSpeaker;

// What the circuit reduced by hand predicts at one frequency: the impedance seen by the generator,
// the pressure in units of 20 µPa, and the cone velocity.
struct Expected {
  TComplex zt;
  TComplex pressure;
  TComplex u;
};

// The reduced network at grid index i with ΣZa the acoustic impedances in
// the cone's path (front radiation + rear load).

Expected ReduceAt(const TTSDriverComponent& d, int i, TComplex sumZa, double v, double f) {
  // Sd² turns the acoustic impedances into mechanical ones, so they add to Zm. The force Bl·i then
  // drives that sum, with i = Ye·(V − Bl·u); solving both for u gives the quotient below. The
  // factor f/2 in the pressure is ω/(4π), a point source in full space at 1 m.
  const double sd = d.unit().V(S::kSd);
  const TComplex ye = 1.0 / d.Ze[i];
  const double bl = d.GetBl(i);
  const TComplex u = bl * ye * v / (bl * bl * ye + d.Zm[i] + sd * sd * sumZa);
  const TComplex current = ye * (v - bl * u);
  const TComplex p = f * TComplex(0, -0.5) * sd * u * 1.18 / 20e-6;
  return {v / current, p, u};
}

// Seven bare doubles in a row: a swapped pair still compiles, so keep the order Re, Le, Bl, Mmd,
// Rms, Cms, Sd at each call.
void Unit(TTSDriverComponent& d, double re, double le, double bl, double mmd, double rms,
          double cms, double sd) {
  SetUnit(d.unit(), {{S::kRe, re}, {S::kLe, le}, {S::kBl, bl}, {S::kMmd, mmd}, {S::kRms, rms},
                     {S::kCms, cms}, {S::kSd, sd}});
}

// The difference is complex, so a wrong phase counts as much as a wrong magnitude. If want is 0
// the result is infinite or NaN, and EXPECT_LT fails on both.
double RelErr(TComplex got, TComplex want) { return std::abs(got - want) / std::abs(want); }

TEST(RadiationNet, GroundedAcousticPinsLeaveTheElectricalImpedanceOfTheMotor) {
  AcousticDesign a(10, 1000, 200, true);
  a.Generator();
  TTSDriverComponent* d = a.Driver({1, 0, 0, 0, 0, 0});
  Unit(*d, 6, 0, 7, 0.02, 1.5, 0.001, 0.02);
  a.Simulate();
  ASSERT_FALSE(a.design.singular);
  int peak = 0;
  for (int i = 0; i < a.points(); ++i) {
    // With no acoustic load the reduced network shrinks to Ze + Bl²/Zm.
    const TComplex want = d->Ze[i] + d->GetBl(i) * d->GetBl(i) / d->Zm[i];
    EXPECT_LT(RelErr(d->workArray[i], want), 1e-9) << i;
    if (d->zMag[i] > d->zMag[peak]) peak = i;
  }
  // The peak at the motor's own resonance, Re + Bl²/Rms high.
  const double fs = 1 / (2 * kPiExact * std::sqrt(0.02 * 0.001));
  // 1/(2π·√(0.02·0.001)) is 35.59 Hz. It seldom falls on a grid point, so the peak may lie one
  // grid step away on the log axis, and its height, 38.67 ohms, may be off by 2 %.
  EXPECT_NEAR(std::log(a.f(peak) / fs), 0, std::log(a.f(1) / a.f(0)));
  EXPECT_NEAR(d->zMag[peak], 6 + 49 / 1.5, 0.02 * (6 + 49 / 1.5));
}

TEST(RadiationNet, ClosedBoxSolvesAsItsReducedEquations) {
  AcousticDesign a(10, 1000, 100, false);
  a.Generator(2.83);
  TTSDriverComponent* d = a.Driver({1, 0, 0, 2, 3, 0});
  Unit(*d, 6, 0.0005, 7, 0.020, 1.5, 0.001, 0.02);
  TRadiationComponent* front = a.Radiation(2, d);
  // The load from node 3 to 4 and the box from 4 to ground are in series behind the cone, which is
  // why ReduceAt gets Zrad + Zair + Z as one sum.
  auto* load = a.Element<TBoxLoadComponent>(CT_BOXLOAD, {3, 4});
  load->refNum = d->num;
  auto* box = a.Element<TBoxComponent>(CT_BOX, {4, 0});
  box->current().V.val = 0.020;
  a.Simulate();
  ASSERT_FALSE(a.design.singular);
  // Compares addresses, not values: both elements must use the driver's own arrays, the same ones
  // the loop feeds to ReduceAt.
  EXPECT_EQ(front->radImpedance, d->Zrad.data());
  EXPECT_EQ(load->loadArray, d->Zair.data());
  for (int i = 0; i < a.points(); ++i) {
    const Expected e = ReduceAt(*d, i, d->Zrad[i] + d->Zair[i] + box->Z[i], 2.83, a.f(i));
    EXPECT_LT(RelErr(d->workArray[i], e.zt), 1e-9) << i;
    EXPECT_LT(RelErr(front->pressure[i], e.pressure), 1e-9) << i;
    EXPECT_NEAR(a.design.splMag[i], 20 * std::log10(std::abs(e.pressure)), 1e-7) << i;
    EXPECT_NEAR(a.design.zMag[i], std::abs(e.zt), 1e-7 * std::abs(e.zt)) << i;
    // Velocity divided by s is displacement.
    EXPECT_NEAR(d->excursion[i], 2828 * std::abs(e.u / a.design.Settings().s[i]), 1e-9) << i;
  }
}

// The closed-box fixture of the ngspice cross-check, against the values
// its twin deck gives (anchors at 20, 50, 100 and 1000 Hz), for one unit
// and for the multi-unit wirings.
TEST(RadiationNet, ClosedBoxMatchesTheCircuitSimulatorAnchors) {
  struct Case {
    int n;
    int config;
    std::vector<std::pair<int, double>> z;    // grid index, |Zt|
    std::vector<std::pair<int, double>> spl;  // grid index, dB
  };
  // The rows agree among themselves: two units in config 0 show four times the impedance of config
  // 1 (31.1513 against 7.78782) and 6.02 dB less level at the same voltage.
  const Case cases[] = {
      {1, 0, {{1, 6.38953}, {4, 12.50040}, {9, 9.01970}, {99, 6.62916}},
       {{1, 62.392}, {4, 78.787}, {9, 83.879}, {99, 81.889}}},
      {2, 0, {{9, 31.1513}}, {{9, 85.466}}},
      {2, 1, {{9, 7.78782}}, {{9, 91.486}}},
      {4, 2, {{9, 12.1441}}, {{9, 90.488}}},
  };
  for (const Case& c : cases) {
    // This linear grid puts index i at 10·(i + 1) Hz, so index 9 is 100 Hz. Another range or point
    // count would move the anchors.
    AcousticDesign a(10, 1000, 100, false);
    a.Generator(2.83);
    TTSDriverComponent* d = a.Driver({1, 0, 0, 2, 3, 0});
    Unit(*d, 6, 0.0005, 7, 0.020, 1.5, 0.001, 0.02);
    d->nUnits = c.n;
    d->config = static_cast<std::uint8_t>(c.config);
    a.Radiation(2, d);
    auto* load = a.Element<TBoxLoadComponent>(CT_BOXLOAD, {3, 4});
    load->refNum = d->num;
    auto* box = a.Element<TBoxComponent>(CT_BOX, {4, 0});
    box->current().V.val = 0.020;
    a.Simulate();
    ASSERT_FALSE(a.design.singular);
    for (auto [i, z] : c.z) EXPECT_NEAR(a.design.zMag[i], z, 5e-6 * z) << c.n << " " << i;
    for (auto [i, spl] : c.spl) EXPECT_NEAR(a.design.splMag[i], spl, 1e-3) << c.n << " " << i;
  }
}

// The woofer of the sealed-box fixture against the second-order high-pass
// of Thiele/Small, with the front air mass the network adds (2.2777 a³).
TEST(RadiationNet, SealedBoxFollowsTheClosedForm) {
  AcousticDesign a(10, 1000, 400, true);
  a.Generator(2.83);
  TTSDriverComponent* d = a.Driver({1, 0, 0, 2, 3, 0});
  const double re = 6.2, bl = 6.0, mmd = 0.008983, rms = 0.40, cms = 0.00167, sd = 0.0138;
  Unit(*d, re, 0.00034, bl, mmd, rms, cms, sd);
  d->indSim = 0;
  a.Radiation(2, d);
  auto* box = a.Element<TBoxComponent>(CT_BOX, {3, 0});
  box->current().V.val = 0.020;
  // High Q values keep the box losses negligible, as the closed form has no term for them.
  box->current().Qb.val = 1000;
  box->current().Ql.val = 1000;
  a.Simulate();
  ASSERT_FALSE(a.design.singular);

  const double radius = std::sqrt(sd / kPiExact);
  const double mms = mmd + 2.2777 * std::pow(radius, 3);
  // Ratio of suspension to box compliance. √(1 + 2.258) = 1.805 raises the free resonance from
  // 39.65 to 71.58 Hz and Qts from 0.387 to 0.699.
  const double alpha = 142000 * sd * sd * cms / 0.020;
  const double fsP = 1 / (2 * kPiExact * std::sqrt(mms * cms));
  const double qts = 1 / (1 / (2 * kPiExact * fsP * mms / rms) + 1 / (2 * kPiExact * fsP * mms * re / (bl * bl)));
  const double fc = fsP * std::sqrt(1 + alpha);
  const double qtc = qts * std::sqrt(1 + alpha);
  EXPECT_NEAR(alpha, 2.258, 0.002);
  EXPECT_NEAR(fc, 71.58, 0.05);
  EXPECT_NEAR(qtc, 0.699, 0.002);
  // Passband level, 85.29 dB here: far above resonance the cone is mass controlled, u =
  // Bl·V/(Re·ω·Mms), and ω cancels against the one in the pressure.
  const double l0 = 20 * std::log10(1.18 * sd * bl * 2.83 / (4 * kPiExact * re * mms) / 20e-6);
  double worst = 0;
  int peak = 0;
  for (int i = 0; i < a.points(); ++i) {
    if (a.design.zMag[i] > a.design.zMag[peak]) peak = i;
    // Stands after the peak search, which needs the whole grid; only the level comparison ends at
    // 400 Hz.
    if (a.f(i) > 400) continue;
    const std::complex<double> s(0, a.f(i) / fc);
    const double want = l0 + 20 * std::log10(std::abs(s * s / (s * s + s / qtc + 1.0)));
    worst = std::max(worst, std::abs(a.design.splMag[i] - want));
  }
  EXPECT_LT(worst, 0.05);
  // The impedance peak at the grid point nearest fc.
  int nearest = 0;
  for (int i = 0; i < a.points(); ++i)
    if (std::abs(std::log(a.f(i) / fc)) < std::abs(std::log(a.f(nearest) / fc))) nearest = i;
  EXPECT_EQ(peak, nearest);
}

// A fourth-order Butterworth vented box (B4) against its transfer
// function, the port and box curves against the branch quantities.
TEST(RadiationNet, VentedBoxFollowsTheB4Alignment) {
  AcousticDesign a(10, 1000, 201, true);
  a.Generator(2.83);
  TTSDriverComponent* d = a.Driver({1, 0, 0, 2, 0, 3});
  // With the front air mass of 0.001157 the moving mass becomes 0.030, which gives a resonance of
  // 40 Hz, Qts 0.383 and, with the box volume below, a compliance ratio of 1.414. Changing one
  // value breaks the alignment.
  Unit(*d, 6, 0, 10.82647, 0.0288431, 0.150796, 0.000527714, 0.02);
  d->indSim = 0;
  a.Radiation(2, d);
  auto* box = a.Element<TBoxComponent>(CT_BOX, {3, 0});
  box->current().V.val = 0.021198;
  box->current().Qb.val = 1000;
  box->current().Ql.val = 1000;
  auto* port = a.Element<TPortComponent>(CT_PORT, {3, 4});
  port->current().radius.val = 0.035;
  port->lastEdited = 1;
  port->refNum = box->num;
  // Asks for 39.717 Hz, while the transfer function below is normalised to 40 Hz; the two belong
  // together.
  port->current().Fb.val = 40 * std::sqrt(140000.0 / 142000.0);
  a.design.components.Rebuild();
  ASSERT_TRUE(port->TuneLength());
  EXPECT_NEAR(port->current().length.val, 0.26932, 5e-5);
  TRadiationComponent* mouth = a.Radiation(4, port);
  a.Simulate();
  ASSERT_FALSE(a.design.singular);

  double worst = 0;
  double f3 = 0;
  const double l0 = 84.073;
  for (int i = 0; i < a.points(); ++i) {
    const double f = a.f(i);
    // The branch quantities the curves show.
    const TComplex zPort = port->workArray[i] + port->ZradPort[i];
    // Box and port branch both start at node 3, so they act in parallel as the cone's rear load.
    const TComplex rear = 1.0 / (1.0 / box->Z[i] + 1.0 / zPort);
    const Expected e = ReduceAt(*d, i, d->Zrad[i] + rear, 2.83, f);
    // Negative because the rear of the cone moves air opposite to the front.
    const TComplex pBox = -0.02 * e.u * rear;
    EXPECT_LT(RelErr(d->workArray[i], e.zt), 1e-9) << i;
    EXPECT_NEAR(box->pressure[i], 20 * std::log10(std::abs(pBox)), 1e-7) << i;
    EXPECT_NEAR(port->airSpeed[i], std::abs(pBox / zPort) / port->current().area.val,
                1e-9 * port->airSpeed[i] + 1e-15)
        << i;
    // The pressure formula of ReduceAt, with the port's volume velocity pBox/zPort in place of
    // Sd·u.
    EXPECT_LT(RelErr(mouth->pressure[i], f * TComplex(0, -0.5) * (pBox / zPort) * 1.18 / 20e-6), 1e-9);
    if (f > 300) continue;
    const TComplex s(0, f / 40);
    const TComplex s2 = s * s, s4 = s2 * s2;
    // At 40 Hz s is j and the denominator comes to −1.4142, so the level is 3.01 dB below l0.
    const TComplex b4 = s4 / (s4 + 2.6131 * s2 * s + 3.4142 * s2 + 2.6131 * s + 1.0);
    worst = std::max(worst, std::abs(a.design.splMag[i] - (l0 + 20 * std::log10(std::abs(b4)))));
    // Takes only the first upward crossing, since f3 == 0 serves as "not found yet"; i > 0 guards
    // the look back.
    if (i > 0 && f3 == 0 && a.design.splMag[i] >= l0 - 3 && a.design.splMag[i - 1] < l0 - 3) {
      // Interpolates linearly in dB over log frequency. Without a crossing f3 stays 0 and the last
      // check fails.
      const double t = (l0 - 3 - a.design.splMag[i - 1]) / (a.design.splMag[i] - a.design.splMag[i - 1]);
      f3 = std::exp(std::log(a.f(i - 1)) + t * std::log(f / a.f(i - 1)));
    }
  }
  EXPECT_LT(worst, 0.3);
  EXPECT_NEAR(f3, 40.5, 0.4);
}

}  // namespace

// Per-frequency impedance and admittance of passive parts, their stress sums
// and the component-list line.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "core/document/program_values.h"
#include "passive_test_support.h"
#include "core/support/angles.h"

namespace {

using PassivePartsCompute = PassivePartsFixture;
using PassivePartsStress = PassivePartsFixture;

// Bounds the distance between two complex numbers relative to the size of the wanted one, so a
// small error in a tiny real or imaginary part does not count by itself. With want at 0 only an
// exact 0 would pass.
void ExpectNear(TComplex got, TComplex want, double relative, const std::string& what) {
  EXPECT_LE(std::abs(got - want), relative * std::abs(want)) << what << ": " << got << " vs " << want;
}

TEST_F(PassivePartsCompute, EveryKindFillsItsArrays) {
  UseGrid(500);
  const std::vector<TComplex>& s = settings().s;
  struct Case {
    int type;
    double val;
    double ri;
    int swmode;
  };
  const Case cases[] = {
      {CT_SWITCH, 1, 0, 0}, {CT_SWITCH, 1, 0, 1}, {CT_WIRE, 1, 0, 0},
      {CT_RESISTOR, 8, 0, 0}, {CT_RESISTOR, 0, 0, 0}, {CT_INDUCTOR, 1.5e-3, 0.35, 0},
      {CT_INDUCTOR, 1.5e-3, 0, 0},
  };
  for (const Case& c : cases) {
    TPassiveComponent* part = Add(c.type);
    part->current().val = c.val;
    part->current().ri = c.ri;
    // swmode is the switch's state: 1 gives 0.001 ohm and 0 gives 1e12 ohm. The other kinds get 0
    // here.
    part->current().swmode = static_cast<std::uint8_t>(c.swmode);
    part->Compute(s.data());
    for (int i : {0, 123, 499}) {
      TComplex z;
      switch (c.type) {
        case CT_SWITCH: z = c.swmode == 1 ? 0.001 : 1e12; break;
        case CT_WIRE: z = 1e-9; break;
        // A resistor of 0 ohm counts as a wire of 1e-9 ohm, and a coil without series resistance
        // gets 1e-6 ohm. Neither impedance can then become 0, which would leave 1/Z without a
        // finite value.
        case CT_RESISTOR: z = c.val == 0 ? 1e-9 : c.val; break;
        default: z = (c.ri == 0 ? 1e-6 : c.ri) + s[i] * c.val; break;
      }
      const std::string what = "type " + std::to_string(c.type) + " index " + std::to_string(i);
      ExpectNear(part->workArray[i], z, 1e-14, what);
      ExpectNear(part->admittance[i], 1.0 / z, 1e-14, what);
    }
    // The array reaches beyond the 500 grid points, and Compute must leave that rest at 0.
    EXPECT_EQ(part->workArray[500], TComplex(0, 0)) << "beyond the grid";
  }
}

TEST_F(PassivePartsCompute, CapacitorLossIsAShareOfItsReactance) {
  UseGrid(500);
  const int i = 250;
  const double omega = settings().s[i].imag();
  TPassiveComponent* c = Add(CT_CAPACITOR);
  // |X| is 1 / (omega * C), so this capacitance gives 100 ohm. A loss of 1 is a percentage: 1 % of
  // 100 ohm adds 1 ohm of real part.
  c->current().val = 1 / (100 * omega);  // |X| = 100 ohm at index i
  c->current().loss = 1;
  // Given a null pointer, Compute works on the grid in the settings, from which omega was taken
  // above.
  c->Compute(nullptr);
  EXPECT_NEAR(c->workArray[i].real(), 1.0, 1e-12);
  EXPECT_NEAR(c->workArray[i].imag(), -100.0, 1e-9);

  // With ESR and loss together, Y is 1/Z wherever Z is finite.
  c->current().val = 4.974e-6;
  c->current().esr = 0.05;
  c->current().loss = 0.5;
  c->Compute(nullptr);
  for (int k : {0, 100, 499}) {
    const TComplex s = settings().s[k];
    const TComplex x = 1.0 / (s * 4.974e-6);
    // The real part adds the ESR of 0.05 ohm and 0.5 % of the reactance. The minus sign makes that
    // share positive, because a capacitor's reactance is negative.
    const TComplex z(x.real() + 0.05 + 0.005 * -x.imag(), x.imag());
    ExpectNear(c->workArray[k], z, 1e-14, "Z");
    ExpectNear(c->admittance[k], 1.0 / z, 1e-14, "Y");
  }
}

TEST_F(PassivePartsCompute, CapacitorWithoutReactanceStaysFinite) {
  // A grid point at 0 Hz, and a capacitor of 0 F (the grid's arrows can step
  // down to it): no admittance and a large finite impedance.
  const std::vector<TComplex> s = {TComplex(0, 0), TComplex(0, kTwoPiExact * 1000)};
  // Compute gets a bare pointer and cannot know the length of s. The point count has to match its
  // two entries, or the loop would read past them.
  SetFreqPointCount(2);
  TPassiveComponent* c = Add(CT_CAPACITOR);
  c->current().esr = 0.1;
  c->current().loss = 2;
  c->Compute(s.data());
  EXPECT_EQ(c->admittance[0], TComplex(0, 0));
  // Exactly 1e12: where there is no reactance, neither ESR nor loss is added.
  EXPECT_EQ(c->workArray[0], TComplex(1e12, 0));
  EXPECT_NE(c->admittance[1], TComplex(0, 0));

  c->current().val = 0;
  c->Compute(s.data());
  for (int i : {0, 1}) {
    EXPECT_EQ(c->admittance[i], TComplex(0, 0)) << i;
    EXPECT_EQ(c->workArray[i], TComplex(1e12, 0)) << i;
  }
}

TEST_F(PassivePartsCompute, ToleranceCornerScalesTheValueOnlyDuringARun) {
  UseGrid(500);
  TPassiveComponent* r = Add(CT_RESISTOR);
  r->current().val = 10;
  r->current().tol.enable = true;
  struct Case {
    bool run;
    bool enable;
    bool useUp;
    double ohm;
  };
  // The corner applies only if the run and the part's own enable are both on. Then 10 ohm with the
  // preset tolerance of 10 % becomes 11 with useUp and 9 without; in the other cases it stays 10.
  const Case cases[] = {{true, true, true, 11}, {true, true, false, 9}, {false, true, true, 10},
                        {true, false, true, 10}};
  for (const Case& c : cases) {
    design.toleranceRun = c.run;
    r->current().tol.enable = c.enable;
    r->current().tol.useUp = c.useUp;
    r->Compute(nullptr);
    EXPECT_NEAR(r->workArray[7].real(), c.ohm, 1e-12) << c.run << c.enable << c.useUp;
  }

  // The coil's series resistance keeps its value.
  design.toleranceRun = true;
  TPassiveComponent* l = Add(CT_INDUCTOR);
  l->current().ri = 0.5;
  // The fields are enable, the upper and lower deviation as fractions, and useUp. The preset 1 mH
  // thus becomes 1.2 mH, while ri must stay at 0.5 and not grow to 0.6.
  l->current().tol = {true, 0.2, -0.2, true};
  l->Compute(nullptr);
  EXPECT_EQ(l->workArray[7].real(), 0.5);
  EXPECT_NEAR(l->workArray[7].imag(), settings().s[7].imag() * 1.2e-3, 1e-15);
}

TEST_F(PassivePartsCompute, OnlyTheGridStepsAreWritten) {
  UseGrid(500);
  SetFreqStep(4);
  TPassiveComponent* r = Add(CT_RESISTOR);
  r->Compute(nullptr);
  // With a step of 4 index 8 is on the grid and holds the preset 1 ohm, while index 9 lies between
  // two steps and keeps its 0.
  EXPECT_EQ(r->workArray[8], TComplex(1, 0));
  EXPECT_EQ(r->workArray[9], TComplex(0, 0));
}

TEST_F(PassivePartsCompute, FilePartComputesNothing) {
  UseGrid(500);
  TPassiveComponent* z = Add(CT_COMPLEXZ);
  z->Compute(nullptr);
  // The arrays stay at 0 because this kind gives its impedance through FileImpedance instead.
  EXPECT_EQ(z->workArray[3], TComplex(0, 0));
  EXPECT_EQ(z->admittance[3], TComplex(0, 0));
  EXPECT_EQ(z->FileImpedance(3), TComplex(1, 0));  // no measured curve yet: flat
  EXPECT_EQ(z->current().file->scale, 1.0);
}

// Two volts across the part at every point of a 500-point grid.
class PassivePartsStressSweep : public PassivePartsFixture {
 protected:
  // Sets the pins' nodes by hand, so no circuit has to be solved: node 1 carries volts and node 0
  // carries 0, which puts the full voltage across the part. PostSolve is then called once per grid
  // index in rising order, as a sweep would do.
  void Sweep(TPassiveComponent* part, TComplex volts = 2.0) {
    part->nodeOfPin[1] = 1;
    part->nodeOfPin[2] = 0;
    const TComplex result[] = {0.0, volts};
    for (int i = 0; i < GetFreqPointCount(); ++i) part->PostSolve(result, i);
  }
};

TEST_F(PassivePartsStressSweep, ResistorPowerIsTheWeightedMean) {
  UseGrid(500);
  settings().powerSettings.enable = true;
  TPassiveComponent* r = Add(CT_RESISTOR);
  r->current().val = 8;
  r->current().tol = {false, 0.1, -0.1, false};
  Sweep(r);
  // Index 0 adds nothing: 499 of 500 equal weights.
  EXPECT_NEAR(r->powerSum, 0.499, 1e-12);
  EXPECT_EQ(r->Describe(), std::vector<std::string>{"R1\t8.000\tOhm \t 0.499W"});

  Sweep(r);  // a new solve starts the sum again
  EXPECT_NEAR(r->powerSum, 0.499, 1e-12);

  settings().powerSettings.enable = false;
  EXPECT_EQ(r->Describe(), std::vector<std::string>{"R1\t8.000\tOhm"});
  // A marker value: it survives the sweep only if PostSolve neither adds to the sum nor resets it.
  r->powerSum = 5;
  Sweep(r);
  EXPECT_EQ(r->powerSum, 5) << "nothing is summed with weighting off";
}

TEST_F(PassivePartsStressSweep, CoilCurrentAndCapacitorVoltage) {
  UseGrid(500);
  settings().powerSettings.enable = true;
  design.toleranceRun = true;  // the sums use the value without its tolerance
  TPassiveComponent* l = Add(CT_INDUCTOR);
  l->current().tol = {true, 0.5, -0.5, true};
  TPassiveComponent* c = Add(CT_CAPACITOR);
  Sweep(l);
  Sweep(c);
  double expected = 0;
  const double w = settings().powerSettings.psd[1];
  // Builds the sum independently as |U/Z|² times the weight, with the plain 1 mH and a vanishing
  // series resistance. It starts at index 1 because index 0 adds nothing, and one weight serves
  // for all because they are equal.
  for (int i = 1; i < 500; ++i) expected += std::norm(2.0 / (1e-32 + settings().s[i] * 1e-3)) * w;
  EXPECT_NEAR(l->currentSquareSum, expected, expected * 1e-12);
  // 2 V squared times 499/500 is 3.992. Describe shows the root, about 1.998, which rounds to
  // 2.00V.
  EXPECT_NEAR(c->voltageSquareSum, 4 * 0.998, 1e-12);
  EXPECT_EQ(c->Describe(), std::vector<std::string>{"C1\t1.000\tuF \t 2.00V"});
}

TEST_F(PassivePartsStress, DescribeLines) {
  settings().powerSettings.enable = true;
  TPassiveComponent* r = Add(CT_RESISTOR);
  r->current().tol.enable = true;
  EXPECT_EQ(r->Describe(), std::vector<std::string>{"R1\t1.000\tOhm \t+10.0/-10.0%"});
  // Both deviations at 0 hide the tolerance although it is enabled. If only one is 0, as in the
  // next case, both are shown.
  r->current().tol = {true, 0, 0, false};
  EXPECT_EQ(r->Describe(), std::vector<std::string>{"R1\t1.000\tOhm"});
  r->current().tol = {true, 0.05, 0, false};
  EXPECT_EQ(r->Describe(), std::vector<std::string>{"R1\t1.000\tOhm \t+5.0/0.0%"});

  struct Figure {
    double sum;
    const char* text;
  };
  // A negligible power is left out. The others keep three significant digits from 1 W up, so 1.5
  // gets two decimals and 12.345 gets one; below 1 W there are three decimals.
  const Figure power[] = {{1e-9, "R1\t1.000\tOhm"}, {0.5, "R1\t1.000\tOhm \t 0.500W"},
                          {1.5, "R1\t1.000\tOhm \t 1.50W"}, {12.345, "R1\t1.000\tOhm \t 12.3W"}};
  r->current().tol.enable = false;
  for (const Figure& f : power) {
    r->powerSum = f.sum;
    EXPECT_EQ(r->Describe(), std::vector<std::string>{f.text});
  }

  TPassiveComponent* l = Add(CT_INDUCTOR);
  l->current().ri = 0.35;
  // The stored sum is a square: 4 is shown as 2.00A, and the 400 of the capacitor below as 20.0V.
  l->currentSquareSum = 4;  // the root decides the decimals
  EXPECT_EQ(l->Describe(), std::vector<std::string>{"L1\t1.000\tmH, ri = 0.3500ohm \t 2.00A"});
  TPassiveComponent* c = Add(CT_CAPACITOR);
  c->current().esr = 0.05;
  c->current().loss = 1;
  c->voltageSquareSum = 400;
  EXPECT_EQ(c->Describe(),
            std::vector<std::string>{"C1\t1.000\tuF, ESR = 0.0500ohm, loss = 1.00% \t 20.0V"});

  // A wire has no line in the list at all, while the switch and the file part show their name
  // only.
  EXPECT_TRUE(Add(CT_WIRE)->Describe().empty());
  EXPECT_EQ(Add(CT_SWITCH)->Describe(), std::vector<std::string>{"S1"});
  EXPECT_EQ(Add(CT_COMPLEXZ)->Describe(), std::vector<std::string>{"Z1"});
}

}  // namespace

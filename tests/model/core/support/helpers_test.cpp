/*
 * Checks small numeric, random and text helpers against closed formulas or a second, simpler way
 * to the same result. The group delay tests share a fixture that builds a logarithmic frequency
 * grid and sets the program-wide point count to match. The generator tests run two equally seeded
 * generators side by side and compare their draws or states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/support/helpers.h"
#include "core/document/program_values.h"
#include "core/support/random.h"
#include "core/support/angles.h"

namespace {

TEST(Helpers, StepSizesForValue) {
  // The step is the power of ten two decades below the value's leading digit, and the big step is
  // ten times that: 0.05 leads at 1e-2, giving 1e-4 and 1e-3. The sign is ignored, and zero, which
  // has no logarithm, gets a tiny fixed step.
  struct Case {
    double v, step, big;
  } cases[] = {{4.7, 0.01, 0.1}, {0.05, 1e-4, 1e-3}, {0, 1e-35, 1e-34}, {-47, 0.1, 1}, {1000, 10, 100}};
  for (const auto& c : cases) {
    double step = 0, big = 0;
    StepSizesForValue(c.v, &step, &big);
    EXPECT_NEAR(step, c.step, c.step * 1e-12) << c.v;
    EXPECT_NEAR(big, c.big, c.big * 1e-12) << c.v;
  }
}

TEST(Helpers, LineSourceIsSincFrontally) {
  for (double f : {100.0, 1000.0, 5000.0}) {
    // All three angles stay below a right angle (1.5 against about 1.571), so no rear attenuation
    // enters.
    for (double a : {0.1, 0.7, 1.5}) {
      const double x = std::sin(a) * 0.3 * kTwoPiRounded * f / 344;
      EXPECT_NEAR(LineSourceDirectivity(f, 0.3, a, 0.2), std::sin(x) / x, 1e-15);
    }
  }
  // At angle zero the formula would be 0 / 0, so the exact 1 has to come from the limit.
  EXPECT_EQ(LineSourceDirectivity(1000, 0.3, 0, 0.2), 1.0);
}

TEST(Helpers, PistonDirectivityLimitsAndRearFactor) {
  EXPECT_EQ(PistonDirectivity(1000, 0.1, 0, 0.2), 1.0);
  // Behind the baffle plane the rear factor applies; x small gives h alone.
  const double f = 100, a = 2.0;
  // Here the loss is about 0.429 * 0.02 = 0.0086, so h is about 0.9914. The cap of 0.99 keeps h
  // from falling below 0.01.
  const double h = 1 - std::min(0.99, (a - kHalfPiRounded) * f * 0.2 * 0.001);
  EXPECT_NEAR(PistonDirectivity(f, 0.001, a, 0.2), h, 1e-15);
  // The angle 1.0 is in front of the baffle, so h is 1 and the floor value appears alone.
  const double bigX = PistonDirectivity(20000, 0.2, 1.0, 0.2);
  EXPECT_NEAR(bigX, 1e-4, 1e-18) << "x >= 10 gives 1e-4 h";
  // At angle pi, sin is ~0, so the result is the rear factor alone.
  const double hPi = 1 - std::min(0.99, kPiRounded / 2 * 2000 * 0.2 * 0.001);
  EXPECT_NEAR(PistonDirectivity(2000, 0.1, kPiRounded, 0.2), hPi, 1e-9);
}

class GroupDelay : public testing::Test {
 protected:
  void SetUp() override {
    // GroupDelayFromPhase receives no length, so the shared count must agree with these arrays. It
    // is set before each test because other tests change it.
    SetFreqPointCount(500);
    // This spreads 500 points from 1 Hz to 50 kHz with a constant ratio of about 1.022.
    const double ratio = std::pow(50000.0, 1.0 / 499);
    for (int i = 0; i < 500; ++i) f[i] = std::pow(ratio, i);
  }
  static double Wrap(double deg) { return std::remainder(deg, 360.0); }
  std::vector<double> f = std::vector<double>(500);
  std::vector<double> phase = std::vector<double>(500);
  std::vector<double> gd = std::vector<double>(500);
};

TEST_F(GroupDelay, PureDelayComesBackThroughWraps) {
  const double tau = 1e-4;
  // A delay turns the phase by 360 degrees per period, and 1e-4 s comes back as 0.1 because the
  // result is in milliseconds.
  for (int i = 0; i < 500; ++i) phase[i] = Wrap(-360.0 * f[i] * tau);
  GroupDelayFromPhase(f.data(), phase.data(), gd.data());
  // At 50 kHz the phase moves about 79 degrees over two steps, still under
  // the 100-degree unwrap limit, so every interior point is exact.
  for (int i = 1; i < 499; ++i) EXPECT_NEAR(gd[i], 0.1, 1e-9) << i;
  // An end point has a neighbour on one side only, so it takes the value next to it.
  EXPECT_EQ(gd[0], gd[1]);
  EXPECT_EQ(gd[499], gd[498]);
}

TEST_F(GroupDelay, FirstOrderLowPass) {
  const double rc = 8e-5;
  for (int i = 0; i < 500; ++i) phase[i] = -std::atan(kTwoPiRounded * f[i] * rc) * kDegreesPerRadian;
  GroupDelayFromPhase(f.data(), phase.data(), gd.data());
  for (int i = 1; i < 499; ++i) {
    const double w = 2 * kPiExact * f[i];
    const double want = rc / (1 + w * rc * w * rc) * 1000;
    // The arctangent bends between grid points, so a difference quotient only approximates the
    // derivative, hence the relative tolerance.
    EXPECT_NEAR(gd[i], want, 3e-4 * want) << i;
  }
}

TEST_F(GroupDelay, WrapThroughPlusMinus180ChangesNothing) {
  for (int i = 0; i < 500; ++i) phase[i] = -0.01 * i;
  GroupDelayFromPhase(f.data(), phase.data(), gd.data());
  const std::vector<double> plain = gd;
  // With the second shift the phase falls from 181.5 to 176.51, so the wrapped values jump by 360
  // degrees near i = 150 and must be unwrapped.
  for (double shift : {-179.0 - 0.01 * 250, 179.0 + 0.01 * 250}) {
    for (int i = 0; i < 500; ++i) phase[i] = Wrap(-0.01 * i + shift);
    GroupDelayFromPhase(f.data(), phase.data(), gd.data());
    for (int i = 0; i < 500; ++i) EXPECT_NEAR(gd[i], plain[i], 1e-9 * std::fabs(plain[i]) + 1e-15) << i;
  }
}

TEST(Helpers, RandomColorDrawsBlueGreenRed) {
  ProgramRandom().Seed(12345);
  TRandom same(12345);
  // Separate declarators fix the order of the draws, which the operands of one expression would
  // not. The first draw goes to the highest byte, blue.
  const int d1 = same.Next(), d2 = same.Next(), d3 = same.Next();
  EXPECT_EQ(RandomColor(), ((d1 % 16 * 16) << 16) | ((d2 % 16 * 16) << 8) | (d3 % 16 * 16));
  TRandom r(1);
  EXPECT_EQ(r.Next(), 16838) << "1103515245 * 1 + 12345 >> 16 & 0x7FFF";
}

// The values drawn four apart are the sequence itself, and the generator
// goes on from where the last call of Next would have left it.
TEST(Helpers, RandomDrawsInBulkFollowTheSequence) {
  // The counts lie below, at and beyond a group of four; 26 leaves a remainder of two.
  for (int count : {0, 1, 3, 4, 5, 8, 26}) {
    TRandom one(77), bulk(77);
    std::vector<int> expected, drawn;
    for (int k = 0; k < count; ++k) expected.push_back(one.Next());
    bulk.NextEach(count, [&](int k, int value) {
      EXPECT_EQ(k, static_cast<int>(drawn.size()));
      drawn.push_back(value);
    });
    EXPECT_EQ(drawn, expected) << count;
    // One more draw from each shows that the bulk call left the state just after its last value.
    EXPECT_EQ(bulk.Next(), one.Next()) << count;
  }
  // Skipping is stepping, without the values.
  for (std::uint64_t steps : {0ull, 1ull, 2ull, 7ull, 26ull, 1000ull}) {
    TRandom stepped(5), skipped(5);
    for (std::uint64_t k = 0; k < steps; ++k) stepped.Next();
    skipped.Skip(steps);
    EXPECT_EQ(skipped.Next(), stepped.Next()) << steps;
    // A jump worked out once and taken again steps as far again.
    const TRandom::Jump jump = TRandom::JumpOf(steps);
    TRandom jumped(5), twice(5);
    jumped.Take(jump);
    jumped.Take(jump);
    for (std::uint64_t k = 0; k < 2 * steps; ++k) twice.Next();
    // Comparing states is stricter than comparing draws, which show only 15 bits.
    EXPECT_EQ(jumped.State(), twice.State()) << steps;
  }
}

TEST(Helpers, TextHelpers) {
  EXPECT_EQ(RightChars("abcdef", 3), "def");
  EXPECT_EQ(RightChars("ab", 60), "ab");
  std::string s = "Rs 1 a";
  SpacesToUnderscores(s);
  EXPECT_EQ(s, "Rs_1_a");
}

TEST(ProgramValuesTest, PendingMessageAndModifiedFlag) {
  std::string out;
  EXPECT_FALSE(TakePendingMessage(out));
  PutPendingMessage("first");
  // The newer message replaces the waiting one and is cut to 99 characters; taking it empties the
  // place.
  PutPendingMessage(std::string(150, 'x'));
  ASSERT_TRUE(TakePendingMessage(out));
  EXPECT_EQ(out, std::string(99, 'x'));
  EXPECT_FALSE(TakePendingMessage(out));

  bool mine = false;
  SetModifiedFlag(&mine);
  MarkModified();
  EXPECT_TRUE(mine);
  // A count above the limit is held at 1000 rather than refused.
  SetFreqPointCount(5000);
  EXPECT_EQ(GetFreqPointCount(), 1000);
}

}  // namespace

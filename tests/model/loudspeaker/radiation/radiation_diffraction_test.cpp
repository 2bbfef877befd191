// The radiation element on a baffle: the diffraction transfer D of its unit
// applied as F·(1 + D) ("Add"), divided ("Sub"), or as (D - K)·F alone,
// with F = 2 while the edges are simulated and 1 for the room alone.
#include <cmath>
#include <vector>

#include "loudspeaker/radiation/baffle_component.h"
#include "radiation_fixture.h"
#include "core/support/angles.h"

namespace {

constexpr double kA = 70, kB = 10;  // off axis, so that K is not 0

class radiation_baffle : public testing::Test {
 protected:
  radiation_baffle() {
    baffle = static_cast<TBaffleComponent*>(CreateComponent(CT_BAFFLE, &c.design));
    c.design.components.Append(baffle);
    c.design.components.Rebuild();
    baffle->W = baffle->H = 0.3;
    baffle->xo = baffle->yo = 0.15;
    c.element->baffleRef = baffle->num;
    c.element->dX[0] = 0.02;
    c.element->offAxisDiffract = true;
  }

  // The engine's own answer for the element's unit, from a fresh cache.
  std::vector<TComplex> Diffraction() {
    TDiffraction engine;
    TDiffraction::TState state;
    std::vector<TComplex> d(1000);
    const double g = kA * kPiRounded / 180, h = kB * kPiRounded / 180;
    engine.Compute(state, GridOf(c.settings()), c.ctx.fft(), d.data(), c.source->radius,
                   c.element->dX[0], c.element->dY[0], c.element->dZ[0], 10, g, h, baffle->Params());
    return d;
  }

  std::vector<TComplex> Response(int dType) {
    c.element->dType = static_cast<std::uint8_t>(dType);
    c.element->ComputeAtPosition(kA, kB, -1);
    return {c.response(), c.response() + c.points()};
  }

  RadiationCase c;
  TBaffleComponent* baffle = nullptr;
};

TEST_F(radiation_baffle, AddAndSubScaleByTheLevelFactor) {
  struct Case {
    bool edges, room;
    double F;
  };
  for (const Case& k : {Case{true, false, 2}, Case{true, true, 2}, Case{false, true, 1}}) {
    baffle->enableDiffract = k.edges;
    baffle->enableNearBoundary = k.room;
    const std::vector<TComplex> direct = Response(0);
    const std::vector<TComplex> added = Response(1);
    const std::vector<TComplex> subtracted = Response(2);
    const std::vector<TComplex> d = Diffraction();
    for (int i = 0; i < c.points(); i += 7) {
      const TComplex w = k.F * (1.0 + d[i]);
      EXPECT_LT(std::abs(added[i] - direct[i] * w), 1e-9 * std::abs(added[i])) << k.F << " " << i;
      EXPECT_LT(std::abs(subtracted[i] - direct[i] / w), 1e-9 * std::abs(subtracted[i])) << i;
    }
    EXPECT_EQ(c.element->baffle, baffle);
  }
}

TEST_F(radiation_baffle, DiffractedWaveAloneLeavesTheDirectSoundOut) {
  c.element->diffractOnly = true;
  const std::vector<TComplex> only = Response(1);
  const std::vector<TComplex> d = Diffraction();
  const double g = kA * kPiRounded / 180, h = kB * kPiRounded / 180;
  const double K = std::min(0.5, 1 - std::min(1.0, 2 * std::cos(g) * std::cos(h)));
  ASSERT_GT(K, 0.1);
  for (int i = 0; i < c.points(); i += 7) {
    // No piston weighting: the pressure with its path phase (no offset in z,
    // the side offset's lead) and the lag.
    const double f = c.f(i);
    const double phase = 2 * kPiExact * f * 0.02 * std::sin(g) / 340 -
                         0.006 * 0.05 * f * (g + h);
    const TComplex direct = c.element->pressure[i] * std::polar(1.0, phase);
    const TComplex want = direct * (d[i] - K) * 2.0;
    EXPECT_LT(std::abs(only[i] - want), 1e-9 * std::abs(want)) << i;
  }
}

TEST_F(radiation_baffle, NothingDiffractsWithoutPermissionOrBaffle) {
  const std::vector<TComplex> direct = Response(0);
  c.element->offAxisDiffract = false;
  EXPECT_EQ(Response(1), direct);
  c.element->offAxisDiffract = true;
  c.element->baffleRef = baffle->num + 1;
  EXPECT_EQ(Response(1), direct);
  c.element->baffleRef = baffle->num;
  baffle->enableDiffract = false;
  baffle->enableNearBoundary = false;
  EXPECT_EQ(Response(1), direct);
}

// The baffle step of a small unit on a 0.3 m baffle, as the element
// applies it: from the free-field level in the bass to +6 dB.
TEST_F(radiation_baffle, BaffleStepRunsFromFreeFieldToSixDecibels) {
  c.source->radius = 0.01;
  c.element->dX[0] = 0;
  c.element->ComputeAtPosition(0, 0, -1);
  const std::vector<TComplex> free(c.response(), c.response() + c.points());
  c.element->dType = 1;
  c.element->ComputeAtPosition(0, 0, -1);
  double sum = 0;
  int n = 0;
  for (int i = 0; i < c.points(); ++i) {
    const double step = 20 * std::log10(std::abs(c.response()[i] / free[i]));
    if (i == 0) {
      EXPECT_NEAR(step, 0, 0.1);
    }
    if (c.f(i) >= 3000 && c.f(i) <= 10000) {
      sum += step;
      ++n;
    }
  }
  EXPECT_NEAR(sum / n, 6.02, 1.5);
}

}  // namespace

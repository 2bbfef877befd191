// The radiation element's listening-position response: path delays in far
// and near field, unit offsets and aims, and the element's level at 1 m,
// against the geometry they stand for.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/support/helpers.h"
#include "radiation_fixture.h"
#include "core/support/angles.h"

namespace {

// The grid index whose frequency lies nearest to f.
int IndexNear(const RadiationCase& c, double f) {
  int best = 0;
  for (int i = 0; i < c.points(); ++i)
    if (std::fabs(std::log(c.f(i) / f)) < std::fabs(std::log(c.f(best) / f))) best = i;
  return best;
}

std::vector<TComplex> Response(RadiationCase& c, double a, double b) {
  c.element->ComputeAtPosition(a, b, -1);
  return {c.response(), c.response() + c.points()};
}

TEST(radiation_position, MonopoleLevelFollowsTheVolumeVelocity) {
  RadiationCase c;
  SchematicBuilder draw(c.design);
  c.settings().activeRange->vIn = 1;
  TComponentBase* gen = draw.Add(CT_GENERATOR);
  draw.Join(gen, {1});
  c.element->pt[0] = {200, 150};  // a cell of its own, away from the drawn parts
  draw.Join(c.element, {1, 0});
  draw.Finish();
  c.element->pressure.fill(TComplex(0, 0));
  c.design.Simulate(true);
  ASSERT_FALSE(c.design.singular);
  for (int i = 0; i < c.points(); ++i) {
    const TComplex u(1, 0);  // 1 V across 1 acoustic ohm
    const TComplex want = -TComplex(0, 1) * c.f(i) * u * 1.18 / 2.0 / 20e-6;
    EXPECT_LT(std::abs(c.element->pressure[i] - want), 1e-12 * std::abs(want)) << i;
  }
}

TEST(radiation_position, OneUnitOnAxisInFarFieldIsThePressure) {
  RadiationCase c;
  const std::vector<TComplex> r = Response(c, 0, 0);
  for (int i = 0; i < c.points(); ++i) EXPECT_EQ(r[i], c.element->pressure[i] + 1e-32) << i;
  // The source's own curves show it, with the group delay of no delay.
  EXPECT_NEAR(c.source->mag[500], 20 * std::log10(std::abs(r[500])), 1e-12);
  EXPECT_NEAR(c.source->phase[500], -90, 1e-9);
  EXPECT_NEAR(c.source->groupDelay[500], 0, 1e-9);
}

TEST(radiation_position, DepthOffsetInFarFieldDelaysByItsPath) {
  RadiationCase c;
  c.element->dZ[0] = 0.34;
  const std::vector<TComplex> r = Response(c, 0, 0);
  for (int i = 0; i < c.points(); i += 37) {
    const double extra = std::arg(r[i] / c.element->pressure[i]);
    EXPECT_NEAR(WrappedPhase(extra + 2 * kPiExact * c.f(i) * 1e-3), 0, 1e-9) << i;
    EXPECT_NEAR(std::abs(r[i]), std::abs(c.element->pressure[i]), 1e-9 * std::abs(r[i]));
  }
}

TEST(radiation_position, NearFieldDistanceDoubledIsSixDecibelsWithoutDelay) {
  RadiationCase c;
  c.settings().infDist = false;
  c.settings().excessPhase = false;
  c.settings().mDist = 1;
  const std::vector<TComplex> at1 = Response(c, 0, 0);
  c.settings().mDist = 2;
  const std::vector<TComplex> at2 = Response(c, 0, 0);
  for (int i = 0; i < c.points(); i += 53) {
    EXPECT_NEAR(20 * std::log10(std::abs(at2[i]) / std::abs(at1[i])), -6.0206, 1e-4) << i;
    EXPECT_NEAR(std::arg(at2[i] / c.element->pressure[i]), 0, 1e-12) << i;
  }
  // With the excess phase the whole path counts: 2 m at 340 m/s.
  c.settings().excessPhase = true;
  const std::vector<TComplex> late = Response(c, 0, 0);
  const int i = IndexNear(c, 100);
  EXPECT_NEAR(WrappedPhase(std::arg(late[i] / at2[i]) + 2 * kPiExact * c.f(i) * 2 / 340), 0, 1e-9);
}

TEST(radiation_position, IdenticalUnitsAtOneSpotSumToOneUnit) {
  RadiationCase c;
  const std::vector<TComplex> one = Response(c, 30, -20);
  c.source->units = 3;
  const std::vector<TComplex> three = Response(c, 30, -20);
  for (int i = 0; i < c.points(); ++i) EXPECT_LT(std::abs(three[i] - one[i]), 1e-12 * std::abs(one[i]));
}

TEST(radiation_position, UnitCountIsClampedToFour) {
  RadiationCase c;
  c.source->units = 7;  // a damaged file
  c.element->dX = {0.1, 0.2, 0.3, 0.4};
  const std::vector<TComplex> seven = Response(c, 40, 0);
  c.source->units = 4;
  const std::vector<TComplex> four = Response(c, 40, 0);
  for (int i = 0; i < c.points(); ++i) EXPECT_EQ(seven[i], four[i]);
  EXPECT_EQ(ClampedUnits(0), 1);
  EXPECT_EQ(ClampedUnits(-3), 1);
}

// Near field times the distance tends to the far field, unit offsets, aims
// and directivity included. Each unit on its own: a sum of units has
// interference nulls where any small difference is a large ratio.
TEST(radiation_position, NearFieldTendsToFarField) {
  struct Unit {
    double x, y, z, aimX, aimY;
  };
  const Unit units[] = {{0.3, -0.2, 0.1, 10, -5}, {-0.3, 0.3, -0.3, 0, 0}, {0.1, 0, 0.3, -20, 15}, {0, 0, 0, 0, 0}};
  struct Errors {
    double phase = 0, level = 0;
  };
  auto compare = [&](double radius, double distance, const std::vector<std::pair<double, double>>& dirs) {
    Errors e;
    for (const Unit& u : units) {
      RadiationCase c;
      c.source->radius = radius;
      c.element->dX[0] = u.x;
      c.element->dY[0] = u.y;
      c.element->dZ[0] = u.z;
      c.element->phiX[0] = u.aimX;
      c.element->phiY[0] = u.aimY;
      const int idx[] = {IndexNear(c, 100), IndexNear(c, 1000), IndexNear(c, 5000), IndexNear(c, 20000)};
      for (auto [a, b] : dirs) {
        c.settings().infDist = true;
        const std::vector<TComplex> far = Response(c, a, b);
        c.settings().infDist = false;
        c.settings().mDist = distance;
        const std::vector<TComplex> near = Response(c, a, b);
        for (int i : idx) {
          const TComplex ratio = near[i] * distance / far[i];
          e.phase = std::max(e.phase, std::fabs(std::arg(ratio)));
          e.level = std::max(e.level, std::fabs(20 * std::log10(std::abs(ratio))));
        }
      }
    }
    return e;
  };
  std::vector<std::pair<double, double>> planes;
  for (int a = -80; a <= 80; a += 10) {
    planes.push_back({a, 0});
    planes.push_back({0, a});
  }
  const Errors far = compare(0.05, 10000, planes);
  const Errors nearer = compare(0.05, 1000, planes);
  EXPECT_LT(far.phase, 0.01);
  EXPECT_LT(far.level, 0.1);
  EXPECT_GE(nearer.phase, 5 * far.phase);
  EXPECT_GE(nearer.level, 5 * far.level);

  // Both angles off axis: the path lengths agree (the plane angles of the
  // two fields differ there, so only a point source is compared).
  std::vector<std::pair<double, double>> oblique;
  for (int a = -60; a <= 60; a += 10) {
    for (int b = -60; b <= 60; b += 10) {
      const double sa = std::sin(a * kPiExact / 180), sb = std::sin(b * kPiExact / 180);
      if (a != 0 && b != 0 && sa * sa + sb * sb <= 1) oblique.push_back({a, b});
    }
  }
  EXPECT_LT(compare(1e-6, 10000, oblique).phase, 0.01);
}

// The path difference of a side offset is dX·sin g: at 45° and 10 kHz a
// 0.1 m offset leads by 2π·10⁴·0.0707/340 rad.
TEST(radiation_position, SideOffsetLeadsByItsProjectedPath) {
  RadiationCase c;
  const int i = 600;
  c.settings().f[i] = 10000;
  c.source->radius = 1e-6;
  auto phaseAt = [&](double dx) {
    c.element->dX[0] = dx;
    return std::arg(c.At(45, 0, i));
  };
  const double far = WrappedPhase(phaseAt(0.1) - phaseAt(0));
  EXPECT_NEAR(far, 0.5009, 1e-4);
  c.settings().infDist = false;
  c.settings().mDist = 10000;
  const double near = WrappedPhase(phaseAt(0.1) - phaseAt(0));
  EXPECT_NEAR(near, 0.5008, 1e-4);
}

TEST(radiation_position, AimTurnsTheDirectivityAndTheLag) {
  RadiationCase c;
  c.source->radius = 0.1;
  const int i = IndexNear(c, 3000);
  c.element->phiX[0] = 30;
  const TComplex aimed = c.At(30, 0, i);
  c.element->phiX[0] = 0;
  const TComplex straight = c.At(0, 0, i);
  // Aimed at the listener, the unit sounds as on axis.
  EXPECT_LT(std::abs(aimed - straight), 1e-9 * std::abs(straight));
  // Off axis by g: the piston weighting and a lag of 0.006·r·f·g.
  const TComplex off = c.At(20, 0, i);
  const double g = 20 * kPiRounded / 180;
  EXPECT_NEAR(std::abs(off) / std::abs(straight), PistonDirectivity(c.f(i), 0.1, g, 0.2), 1e-12);
  EXPECT_NEAR(WrappedPhase(std::arg(off / straight) + 0.006 * 0.1 * c.f(i) * g), 0, 1e-9);
}

TEST(radiation_position, NoReferenceLeavesEverythingAlone) {
  RadiationCase c;
  c.element->ComputeAtPosition(0, 0, -1);
  const TComplex before = c.source->response[10];
  c.element->refNum = -1;
  c.element->ResolveReferences(false);
  c.element->pressure.fill(TComplex(5, 0));
  c.element->ComputeAtPosition(0, 0, -1);
  EXPECT_EQ(c.source->response[10], before);
}

// A polar point asks for one grid index: only the entries the group
// delay's central difference reads change, to what the whole pass gives.
TEST(radiation_position, SingleIndexUpdatesOnlyItsNeighbourhood) {
  RadiationCase c;
  c.element->dZ[0] = 0.2;
  c.element->ComputeAtPosition(10, 0, -1);
  const auto before = c.source->groupDelay;
  const auto responseBefore = c.source->response;
  const int k = 400;
  c.element->ComputeAtPosition(60, 0, k);
  for (int i = 0; i < c.points(); ++i) {
    if (i != k) {
      EXPECT_EQ(c.source->response[i], responseBefore[i]) << i;
    }
  }
  std::array<double, 1000> whole{};
  GroupDelayFromPhase(c.settings().f.data(), c.source->phase.data(), whole.data());
  for (int i = 0; i < c.points(); ++i) {
    EXPECT_EQ(c.source->groupDelay[i], whole[i]) << i;
    if (i != k - 1 && i != k + 1) {
      EXPECT_EQ(c.source->groupDelay[i], before[i]) << i;
    }
  }
  EXPECT_NE(c.source->groupDelay[k - 1], before[k - 1]);
  // The same point in a full pass at that angle gives the same value.
  const TComplex single = c.source->response[k];
  c.element->ComputeAtPosition(60, 0, -1);
  EXPECT_EQ(c.source->response[k], single);
}

}  // namespace

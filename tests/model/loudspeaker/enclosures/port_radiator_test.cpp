/*
 * Checks how ports and passive radiators tune against the air in their box, and how a port behaves
 * at high air speed. Expected values come mainly from closed formulas written out beside the
 * checks. A port or radiator names its box by number; computing the box then retunes it, while an
 * edited frequency is solved back into a port length or a radiator mass. Several tests therefore
 * run the loop both ways: set a frequency, solve, tune again and expect the same frequency.
 * Refused changes leave the old values and a pending message.
 */
#include <cmath>

#include "../acoustic_fixture.h"
#include "core/components/component_array.h"
#include "core/support/angles.h"

namespace {

class PortRadiator : public PartsTest {
 protected:
  // Adds a box of the given volume in cubic metres and leaves its other values at their defaults.
  TBoxComponent* Box(double v) {
    auto* b = Add<TBoxComponent>(CT_BOX);
    b->current().V.val = v;
    return b;
  }
};

// (c/2π)·√(Seff/(V·(L + k·r)·N)) with c² = 140000/1.18.
double Helmholtz(double seff, double volume, double length, double endCorrection, int n) {
  // The speed of sound follows from the stiffness 140000 and the density 1.18, about 344.4 m/s.
  // Identical ports act as one with n times the area.
  const double c = std::sqrt(140000 / 1.18);
  return c / (2 * kPiExact) * std::sqrt(n * seff / (volume * (length + endCorrection)));
}

TEST_F(PortRadiator, PortGeometryAndMass) {
  auto* port = Add<TPortComponent>(CT_PORT);
  EXPECT_NEAR(port->BoundaryLayer(), 0.0009375, 1e-15);
  // The boundary layer is taken off the radius: an area of 0.002 m² has a radius of 0.02523 m,
  // less 0.00094 m leaves 0.02429 m, and that gives 0.001854 m².
  EXPECT_NEAR(port->EffectiveArea(), 0.00185414, 1e-8);
  // 1.18 · (0.1 + 1.46 · 0.025) / 0.001854 is about 86.87.
  EXPECT_NEAR(port->AcousticMass(), 86.8706, 1e-4);
  port->current().nUnits = 2;
  // With two ports the end correction rises from 1.46 to 1.7 radii, and the mass is shared by
  // both, about 45.3.
  EXPECT_NEAR(port->AcousticMass(), (0.1 + 1.7 * 0.025) * 1.18 / port->EffectiveArea() / 2, 1e-9);
  EXPECT_NEAR(port->LengthForMass(port->AcousticMass()), 0.1, 1e-12);

  // A last edit of 1 means the radius leads and the area follows; 2 is the reverse.
  port->lastEdited = 1;
  port->ApplyLastEdited();
  EXPECT_NEAR(port->current().area.val, kPiExact * 0.025 * 0.025, 1e-12);
  port->current().area.val = 0.004;
  port->lastEdited = 2;
  port->ApplyLastEdited();
  EXPECT_NEAR(port->current().radius.val, std::sqrt(0.004 / kPiExact), 1e-12);
}

TEST_F(PortRadiator, TuningFollowsTheBox) {
  auto* box = Box(0.050);
  auto* port = Add<TPortComponent>(CT_PORT);
  port->refNum = box->num;
  port->UpdateTuning();
  const double seff = port->EffectiveArea();
  EXPECT_NEAR(port->current().Fb.val, 28.5734, 1e-4);
  EXPECT_NEAR(port->current().Fb.val, Helmholtz(seff, 0.05, 0.1, 1.46 * 0.025, 1), 1e-9);
  port->current().nUnits = 2;
  port->UpdateTuning();
  // Less than √2 times the single port's 28.57 Hz, which would be 40.4, because the end correction
  // grows with the second port.
  EXPECT_NEAR(port->current().Fb.val, 39.549, 1e-3);
  EXPECT_NEAR(port->current().Fb.val, Helmholtz(seff, 0.05, 0.1, 1.7 * 0.025, 2), 1e-9);
  port->current().nUnits = 1;
  port->current().Fb.val = 33;
  ASSERT_TRUE(port->TuneLength());
  port->UpdateTuning();
  EXPECT_NEAR(port->current().Fb.val, 33, 1e-9);

  // The box's compute retunes the port.
  box->current().V.val = 0.1;
  // No frequencies are passed, and the port is retuned all the same. Twice the volume divides 33
  // Hz by √2.
  box->Compute(nullptr);
  EXPECT_NEAR(port->current().Fb.val, 33 / std::sqrt(2), 1e-9);
}

TEST_F(PortRadiator, TuneLengthWidensAShortPortAndStopsAtItsLimit) {
  auto* box = Box(0.1);
  auto* port = Add<TPortComponent>(CT_PORT);
  port->refNum = box->num;
  port->current().Fb.val = 100;
  // At the starting radius of 0.025 m, 100 Hz would allow a total length of only about 0.006 m,
  // less than the end correction of 0.0365 m. So the port is widened to eight times the radius and
  // 64 times the area, until a positive length remains.
  ASSERT_TRUE(port->TuneLength());
  EXPECT_NEAR(port->current().radius.val, 0.2, 1e-15);
  EXPECT_NEAR(port->current().area.val, 0.128, 1e-15);
  EXPECT_NEAR(port->current().length.val, 0.08698, 1e-5);

  port->current().Fb.val = 10000;
  // The first tuning widened the port, so the narrow one is restored before the attempt that has
  // to fail.
  port->current().radius.val = 0.025;
  port->current().area.val = 0.002;
  const double length = port->current().length.val;
  EXPECT_FALSE(port->TuneLength());
  EXPECT_EQ(port->current().radius.val, 0.025);
  EXPECT_EQ(port->current().length.val, length);
  std::string message;
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_EQ(message, "Port cannot be tuned to 10000.00 Hz");
}

TEST_F(PortRadiator, CompressionReducesTheMassAndRaisesTheLoss) {
  AcousticDesign a(20, 200, 2, true);
  auto* port = a.Element<TPortComponent>(CT_PORT, {1, 0});
  const TComplex* s = a.design.Settings().s.data();
  port->Compute(s);
  const TComplex plain = port->workArray[0] + port->ZradPort[0];
  // The nonlinear part is switched on by the port, the design's setting and the sweep pass
  // together, and the air speed has to be in place before Compute reads it.
  port->current().enableNonLin = true;
  a.design.Settings().nonLinMod = 2;
  a.design.powerSweepPass = true;
  port->airSpeed[0] = 30.6;
  port->Compute(s);
  const TComplex squeezed = port->workArray[0] + port->ZradPort[0];
  const double w = std::abs(s[0]);
  const double m = port->AcousticMass();
  // An air speed of 30.6 takes 30.6 % off the mass, so the reactance falls to 0.694 · ωM while the
  // resistance grows 61-fold.
  EXPECT_NEAR(squeezed.imag(), w * m * (1 - 0.306), 1e-9 * w * m);
  EXPECT_NEAR(squeezed.real() / plain.real(), 61, 1e-9);
}

TEST_F(PortRadiator, StiffeningFactor) {
  // The factor stays at 1 up to 0.5 and then falls; from 2 to 4 it halves exactly.
  const std::pair<double, double> cases[] = {
      {0.25, 1}, {0.5, 1}, {1, 0.916675}, {2, 0.6250375}, {4, 0.31251875}};
  for (auto [x, f] : cases) EXPECT_NEAR(StiffeningFactor(x), f, 1e-12) << x;
}

TEST_F(PortRadiator, RadiatorRelations) {
  auto* abr = Add<TABRComponent>(CT_ABR);
  auto& d = abr->current();
  EXPECT_NEAR(d.fp.val, 16.165, 1e-3);
  EXPECT_NEAR(d.Qmp.val, 4.660, 1e-3);
  EXPECT_NEAR(d.Vap.val * 1000, 99.987, 1e-3);
  // Without a box there is no added stiffness, so fb equals fp.
  EXPECT_NEAR(d.fb.val, 16.165, 1e-3);

  d.Rmp.val = 0.7;
  abr->UpdateDependentParameters(TABRComponent::kRmp);
  const double qmp = d.Qmp.val;
  // Spoils the resistance on purpose, so that 0.7 can only come back through the rule that solves
  // it from Qmp.
  d.Rmp.val = 3;
  d.Qmp.val = qmp;
  abr->UpdateDependentParameters(TABRComponent::kQmp);
  EXPECT_NEAR(d.Rmp.val, 0.7, 1e-12);

  // A resonance that needs a negative moving mass keeps the mass.
  const double mmp = d.Mmp.val;
  d.fp.val = 1000;
  abr->UpdateDependentParameters(TABRComponent::kFp);
  EXPECT_EQ(d.Mmp.val, mmp);
  std::string message;
  EXPECT_TRUE(TakePendingMessage(message));
  EXPECT_NE(message.find("Mmp"), std::string::npos);
}

TEST_F(PortRadiator, RadiatorTunesAgainstItsBox) {
  auto* box = Box(0.021198);
  auto* abr = Add<TABRComponent>(CT_ABR);
  auto& d = abr->current();
  d.Sd.val = 0.0314;
  d.Mmp.val = 0.1;
  d.Cmp.val = 0.001;
  d.Rmp.val = 1;
  abr->refNum = box->num;
  abr->ResolveReferences(false);
  box->Compute(nullptr);
  const double a = std::sqrt(0.0314 / kPiExact);
  // The moving mass carries an air load of 3.15 · a³, here about 0.0031 on top of 0.1.
  const double mt = 0.1 + 3.15 * a * a * a;
  const double cb = 0.021198 / (140000 * 0.0314 * 0.0314);
  EXPECT_NEAR(d.fp.val, 1 / (2 * kPiExact * std::sqrt(mt * 0.001)), 1e-6);
  // The stiffnesses of box and suspension add up, about 6512 + 1000, which lifts the resonance
  // from 15.7 Hz to about 43 Hz.
  EXPECT_NEAR(d.fb.val, 1 / (2 * kPiExact * std::sqrt(mt / (1 / cb + 1 / 0.001))), 1e-6);
}

// The fill (a fraction, 0.7 shown as 70 %) adds 0.2 × fill to the box's
// compliance for the radiator as for the box and the port: a 29.6 l box at
// 70 % tunes the default radiator to 32.18 Hz, and an edited fb solves the
// mass from that same compliance.
TEST_F(PortRadiator, RadiatorTakesTheFilledBoxsCompliance) {
  auto* box = Box(0.0296);
  box->current().fill.val = 0.7;
  auto* abr = Add<TABRComponent>(CT_ABR);
  auto& d = abr->current();
  abr->refNum = box->num;
  abr->ResolveReferences(false);
  box->Compute(nullptr);
  const double a = std::sqrt(d.Sd.val / kPiExact);
  const double mair = 3.15 * a * a * a;
  const double cb = 0.0296 * (1 + 0.2 * 0.7) / (140000 * d.Sd.val * d.Sd.val);
  const double cs = 1 / (1 / cb + 1 / d.Cmp.val);
  EXPECT_NEAR(d.fb.val, 1 / (2 * kPiExact * std::sqrt((d.Mmp.val + mair) * cs)), 1e-9);
  EXPECT_NEAR(d.fb.val, 32.180, 1e-3);

  d.fb.val = 40;
  abr->UpdateDependentParameters(TABRComponent::kFb);
  const double w = 2 * kPiExact * 40;
  // The solved mass is the total that 40 Hz needs, less the air load, since the air is not part of
  // Mmp.
  EXPECT_NEAR(d.Mmp.val, 1 / (w * w * cs) - mair, 1e-12);
  box->Compute(nullptr);
  EXPECT_NEAR(d.fb.val, 40, 1e-9);
}

}  // namespace

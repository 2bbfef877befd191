// The horn element: its parameters and dependency rule, description, file
// section, and the horn in a solved network.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../acoustic_fixture.h"
#include "core/components/active_generator.h"
#include "core/support/angles.h"
#include "core/document/key_value.h"
#include "loudspeaker/enclosures/horn_component.h"

namespace {

class HornComponent : public PartsTest {};

// Declared ahead because a test above its definition already uses it.
std::string Section(THornComponent& h);

TEST_F(HornComponent, DefaultsAndDescription) {
  auto* h = Add<THornComponent>(CT_HORN);
  EXPECT_EQ(h->nickName, "Horn 1");
  EXPECT_EQ(h->paramCount, 7);
  const std::vector<std::string> lines = h->Describe();
  // Two heading lines and then the seven parameters, so index 8 is the last one.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], " Exponential");
  EXPECT_EQ(lines[2], " length\t200.00 cm");
  EXPECT_EQ(lines[3], " T area\t1.00 cm^2");
  EXPECT_EQ(lines[8], " shape\t1.000 ");
  h->current().isConical = true;
  // Setting the flag alone changes no labels; this call applies it. A cone then shows five
  // parameters instead of seven, and the description shrinks from nine lines to seven.
  h->UpdateDependentParameters(0);
  EXPECT_EQ(h->Describe().size(), 7u);
  EXPECT_EQ(h->Describe()[1], " Conical");
  EXPECT_FALSE(h->current().flare.showInLabel);
  EXPECT_EQ(h->ShownParamCount(), 5);
  EXPECT_EQ(h->zThroatReCurve.name, "Horn 1, real");
  EXPECT_EQ(h->zThroatImCurve.name, "Horn 1, imag");
  EXPECT_EQ(h->PageCurves(GP_THROAT_Z).size(), 2u);
}

TEST_F(HornComponent, EditsFollowTheDependencyRule) {
  auto* h = Add<THornComponent>(CT_HORN);
  auto& d = h->current();
  d.mouthArea.val = 4;
  h->UpdateDependentParameters(THornComponent::kMouthArea);
  // With the default throat of 1e-4 m² and length of 2 m, a mouth of 4 m² gives ln(40000) / 4,
  // about 2.649.
  EXPECT_NEAR(d.flare.val, std::log(40000.0) / 4, 1e-12);
  d.flare.val = -1;
  h->UpdateDependentParameters(THornComponent::kFlare);
  // The other direction: the flare sets the mouth, 1e-4 · e^(2 · -1 · 2) = 1e-4 · e^-4. The
  // negative flare makes the horn narrow towards its mouth.
  EXPECT_NEAR(d.mouthArea.val, 1.831564e-6, 1e-12);
}

// A new horn is one horn: its flare rate joins its default areas over its
// length (ln(1 m^2 / 1 cm^2) / (2 * 2 m)), so the flare law gives its mouth
// area back, its profile opens to the mouth's radius, and a recall of the
// stored record gives the same values.
TEST_F(HornComponent, ANewHornsValuesAgree) {
  auto* h = Add<THornComponent>(CT_HORN);
  const auto& d = h->current();
  EXPECT_EQ(d.mouthArea.val, 1.0);
  EXPECT_EQ(d.throatArea.val, 1e-4);
  EXPECT_NEAR(d.flare.val, std::log(1.0 / 1e-4) / (2 * 2.0), 1e-12);
  EXPECT_EQ(d.shape.val, 1.0);
  EXPECT_NEAR(horn::MouthAreaFromFlare(h->Shape()), d.mouthArea.val, 1e-9);
  EXPECT_EQ(h->Describe()[7], " flare rate\t2.303 ");
  const double mouthRadius = std::sqrt(d.mouthArea.val / kPiExact);
  EXPECT_NEAR(horn::Radius(h->Shape(), d.length.val), mouthRadius, mouthRadius * 1e-9);
  // Recalls the stored record, which has to hold the joined flare too.
  h->RestoreValues(0);
  EXPECT_NEAR(h->current().flare.val, std::log(1.0 / 1e-4) / (2 * 2.0), 1e-12);
  // A file's values replace the joined ones as they are.
  h->current().flare.val = 0.1;
  std::istringstream text(Section(*h));
  std::string header;
  // Load takes the text after the section's first line, so that line is read off beforehand.
  ReadLine(text, header);
  auto* read = Add<THornComponent>(CT_HORN);
  read->Load(text);
  // The areas alone would call for 2.303; that 0.1 survives shows that loading does not run the
  // dependency rule over the file's values.
  EXPECT_EQ(read->current().flare.val, 0.1);
}

TEST_F(HornComponent, DerivedValuesOutOfRangeAreRefused) {
  auto* h = Add<THornComponent>(CT_HORN);
  auto& d = h->current();
  const double joined = d.flare.val;
  // A flare of 10 would need a mouth of 1e-4 · e^40, about 2.4e13 m², and -10 one of about 4e-22
  // m². Both are refused, and the edited flare returns to its last accepted value along with the
  // untouched area.
  for (double flare : {10.0, -10.0}) {
    const double area = d.mouthArea.val;
    d.flare.val = flare;
    h->UpdateDependentParameters(THornComponent::kFlare);
    EXPECT_EQ(d.flare.val, joined);
    EXPECT_EQ(d.mouthArea.val, area);
    std::string message;
    // Taking the message also clears the way for the next round, which must produce its own.
    ASSERT_TRUE(TakePendingMessage(message));
    EXPECT_EQ(message, "Horn 1: mouth area out of range, change refused");
  }
  // A changed length derives the flare, here ln(10000) / 2e-6, about 4.6 million, so the length is
  // what gets put back.
  d.length.val = 1e-6;
  h->UpdateDependentParameters(THornComponent::kLength);
  EXPECT_EQ(d.length.val, 2.0);
  std::string message;
  ASSERT_TRUE(TakePendingMessage(message));
  EXPECT_EQ(message, "Horn 1: flare rate out of range, change refused");
}

std::string Section(THornComponent& h) {
  std::ostringstream out;
  h.Save(out);
  return out.str();
}

TEST_F(HornComponent, SectionRoundTripsByteForByte) {
  auto* h = Add<THornComponent>(CT_HORN);
  h->current().isConical = true;
  h->current().loss.val = 0.25;
  const std::string text = Section(*h);
  EXPECT_NE(text.find("    isConical=1\n"), std::string::npos);
  EXPECT_NE(text.find("    zThI="), std::string::npos);
  std::istringstream in(text);
  std::string header;
  ReadLine(in, header);
  auto* read = Add<THornComponent>(CT_HORN);
  read->Load(in);
  // The label flag follows from the loaded isConical, without an edit in between.
  EXPECT_FALSE(read->current().flare.showInLabel);
  // The second horn has to carry the first one's nickname before the two texts can be equal byte
  // for byte.
  read->SetNickName(h->nickName);
  EXPECT_EQ(Section(*read), text);
}

TEST_F(HornComponent, HostileValuesAreReplaced) {
  auto* h = Add<THornComponent>(CT_HORN);
  std::string text = Section(*h);
  // Overwrites one value in the saved text, from its key up to the line end, and leaves the other
  // lines alone. The values put in are a zero, a NaN, which fails every ordered comparison, a
  // negative number and one too large for a double.
  auto set = [&](const std::string& key, const std::string& value) {
    const std::size_t at = text.find(key + ".val=");
    ASSERT_NE(at, std::string::npos) << key;
    const std::size_t end = text.find('\n', at);
    text.replace(at, end - at, key + ".val=" + value);
  };
  set("T_area", "0");
  set("M_area", "nan");
  set("Co", "-1");
  set("loss", "-1e999");
  std::istringstream in(text);
  std::string header;
  ReadLine(in, header);
  auto* read = Add<THornComponent>(CT_HORN);
  // Loaded through the section reader and not by the horn's own Load, because the test is also
  // about the warning shown to the user.
  LoadComponentSection(*read, in);
  // Each keeps its default, named once in the one warning.
  EXPECT_EQ(read->current().throatArea.val, 1e-4);
  EXPECT_EQ(read->current().mouthArea.val, 1.0);
  EXPECT_EQ(read->current().co.val, 340);
  EXPECT_EQ(read->current().loss.val, 0.001);
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  const std::string& warning = ctx.script().shown[0].text;
  for (const char* note : {"T_area.val=0 (1.000000000e-04 is used)", "M_area.val=nan (1.000000000e+00 is used)",
                           "Co.val=-1 (3.400000000e+02 is used)", "loss.val=-1e999 (1.000000000e-03 is used)"})
    EXPECT_EQ(warning.find(note), warning.rfind(note)) << note << " named once:\n" << warning;
}

// The generator drives the throat; a radiation element loads the mouth.
struct HornNetwork {
  // The exponential horn of S_T 5 cm^2, flare 2/m, 1.5 m long.
  explicit HornNetwork(int points = 201) : a(100, 10000, points, true) {
    a.Generator(1.0);
    // The generator is looked up by list in the next statement, so the lists have to be rebuilt
    // first.
    a.design.components.Rebuild();
    // The generator's load is the throat: the total impedance is its own.
    a.design.components.at(CL_GENERATORS, 0)->combineZ = true;
    // The throat lies between nodes 1 and 0, the mouth between 2 and 0.
    horn = a.Element<THornComponent>(CT_HORN, {1, 0, 2, 0});
    auto& d = horn->current();
    d.throatArea.val = 5e-4;
    d.length.val = 1.5;
    d.flare.val = 2;
    d.loss.val = 0;
    // Has to come after throat, length and flare are set, as it derives the mouth from them: 5e-4
    // · e^(2 · 2 · 1.5) = 5e-4 · e^6, about 0.202 m².
    horn->UpdateDependentParameters(THornComponent::kFlare);
    radiation = a.Radiation(2, horn);
    radiation->combineZ = false;
  }
  AcousticDesign a;
  THornComponent* horn;
  TRadiationComponent* radiation;
};

TEST(HornComponentNetwork, ThroatImpedanceOfAnExponentialHorn) {
  HornNetwork n;
  EXPECT_NEAR(n.horn->current().mouthArea.val, 5e-4 * std::exp(6.0), 1e-12);
  n.a.Simulate();
  ASSERT_FALSE(n.a.design.simStatus.singular);
  EXPECT_EQ(n.radiation->source, n.horn);
  // The horn keeps its throat impedance relative to ρc/S_T; this factor turns it back into the
  // absolute value that the network sees.
  const double zNorm = horn::kRho * 340 / 5e-4;
  for (int i = 0; i < n.a.points(); ++i) {
    ASSERT_TRUE(std::isfinite(n.horn->zThroatRe[i]) && std::isfinite(n.horn->zThroatIm[i]));
    ASSERT_TRUE(std::isfinite(n.horn->hMag[i]));
    // The total impedance is the throat impedance.
    const double total = std::abs(1.0 / (1e-9 + 1.0 / (n.horn->zThroat[i] * zNorm)));
    ASSERT_NEAR(n.a.design.zMag[i] / total, 1, 1e-6) << i;
  }
  // Index 100 is the middle of 201 logarithmic points from 100 to 10000 Hz, hence √(100 · 10000) =
  // 1000 Hz.
  ASSERT_NEAR(n.a.f(100), 1000, 1e-6);
  // An endless horn of this flare would show about 0.994 + 0.108j at 1 kHz; the difference comes
  // from the finite length and the load at the mouth.
  EXPECT_NEAR(n.horn->zThroatRe[100], 0.94730, 1e-5);
  EXPECT_NEAR(n.horn->zThroatIm[100], 0.13353, 1e-5);
}

TEST(HornComponentNetwork, SharedMouthNodeAndAnUnsolvableHorn) {
  {
    AcousticDesign a(20, 20000, 100, true);
    a.Generator(1.0);
    // Both mouth terminals sit on node 0, so the mouth is shorted, and the throat must still come
    // out finite.
    auto* horn = a.Element<THornComponent>(CT_HORN, {1, 0, 0, 0});
    a.Simulate();
    for (int i = 0; i < a.points(); ++i) ASSERT_TRUE(std::isfinite(horn->zThroatRe[i]));
  }
  HornNetwork n(100);
  auto& d = n.horn->current();
  // The values are written directly, without the dependency rule, which could otherwise refuse
  // them. Flare times length is 1000, and e^1000 is beyond a double.
  d.flare.val = 10;
  d.length.val = 100;
  d.mouthArea.val = 1;
  d.loss.val = -100;
  n.a.Simulate();
  // The failure is reported by the flag, while the curves must stay finite so that they can still
  // be drawn.
  EXPECT_TRUE(n.a.design.simStatus.singular);
  for (int i = 0; i < n.a.points(); ++i) {
    ASSERT_TRUE(std::isfinite(n.horn->zThroatRe[i]));
    ASSERT_TRUE(std::isfinite(n.a.design.splMag[i]));
  }
}

TEST(HornComponentNetwork, DeletingTheHornClearsTheReference) {
  HornNetwork n(50);
  n.a.Simulate();
  // Confirms the link first, so that the -1 below can only come from the removal.
  ASSERT_EQ(n.radiation->refNum, n.horn->num);
  bool confirmed = true;
  n.a.design.RemoveComponent(n.horn, true, &confirmed);
  EXPECT_EQ(n.radiation->refNum, -1);
}

}  // namespace

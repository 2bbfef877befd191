// A radiating kind the core has never heard of, registered by the test as a
// subsystem registers its kinds: what it says it is (KindRoles) is all the
// totals, the radiator lists, the settings dialog's lists and the tolerance
// analysis go by.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "audio_grid.h"
#include "core/components/component_kinds.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/components/radiator_items.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/random.h"
#include "recording_context.h"
#include "schematic_builder.h"
#include "shell/settings_actions.h"
#include "tools/tolerance/tol_analysis.h"

namespace {

constexpr int kStandInType = 250;  // an id no file and no subsystem uses

// Radiates the voltage across its pins, the same in every direction.
class StandInRadiator : public TComponentBase {
 public:
  static constexpr int kPoints = 1000;

  explicit StandInRadiator(TGenFilter* owner) : TComponentBase(kStandInType, 2, 6, owner) {
    positionResponse = pressure.data();
  }
  void PostSolve(const TComplex* result, int freqIndex) override {
    if (result && freqIndex >= 0 && freqIndex < kPoints)
      voltage[static_cast<std::size_t>(freqIndex)] = result[nodeOfPin[1]] - result[nodeOfPin[2]];
  }
  void ComputeAtPosition(double, double, int index) override {
    if (index < 0) {
      pressure = voltage;
    } else if (index < kPoints) {
      pressure[static_cast<std::size_t>(index)] = voltage[static_cast<std::size_t>(index)];
    }
  }

  std::array<TComplex, kPoints> voltage{};
  std::array<TComplex, kPoints> pressure{};
};

TComponentBase* MakeStandIn(TGenFilter* owner) { return new StandInRadiator(owner); }

// A generator on net 1, the divider R1 (8 ohm, toleranced +-10 %) from
// net 1 to net 2 and R2 (4 ohm) from net 2 to ground; the stand-in sits
// across R2.
class StandInRadiatorTest : public testing::Test {
 protected:
  static constexpr double kR1 = 8;
  static constexpr double kR2 = 4;

  static void SetUpTestSuite() {
    RegisterKind(kStandInType, &MakeStandIn, {.sound = KindSound::Own, .readsBackFirst = true});
  }

  StandInRadiatorTest() {
    design.editMode = false;
    UseAudioGrid(design, 100);
    draw.Join(draw.Add(CT_GENERATOR), {1});
    r1 = Resistor(kR1, 1, 2);
    r1->current().tol.enable = true;
    Resistor(kR2, 2, 0);
    radiator = Radiator("Stand-in");
  }

  TPassiveComponent* Resistor(double ohm, int net1, int net2) {
    auto* r = draw.Add<TPassiveComponent>(CT_RESISTOR);
    r->current().val = ohm;
    draw.Join(r, {net1, net2});
    return r;
  }
  StandInRadiator* Radiator(const std::string& name) {
    auto* made = dynamic_cast<StandInRadiator*>(CreateBuiltKind(kStandInType, &design));
    EXPECT_NE(made, nullptr);
    if (!made) return nullptr;
    made->SetNickName(name);
    draw.Place(made);
    draw.Join(made, {2, 0});
    return made;
  }
  void Simulate() {
    draw.Finish();
    ASSERT_FALSE(design.Simulate(true).skipped);
  }
  int Points() const { return design.Settings().activeRange->nPoint; }
  // The divider's voltage, the stand-in's pressure.
  double DividerVolts() const { return design.Settings().activeRange->vIn * kR2 / (kR1 + kR2); }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  SchematicBuilder draw{design};
  TPassiveComponent* r1 = nullptr;
  StandInRadiator* radiator = nullptr;
};

TEST_F(StandInRadiatorTest, ItsPressureIsSummedIntoTheTotal) {
  Simulate();
  const double alone = 20 * std::log10(DividerVolts());
  for (int i = 0; i < Points(); ++i) {
    EXPECT_NEAR(std::abs(radiator->voltage[static_cast<std::size_t>(i)]), DividerVolts(), 1e-9) << i;
    EXPECT_NEAR(design.splMag[i], alone, 1e-9) << i;
  }

  // A second one in phase doubles the pressure; its flag takes it out again.
  StandInRadiator* twin = Radiator("Twin");
  Simulate();
  for (int i = 0; i < Points(); ++i) EXPECT_NEAR(design.splMag[i], alone + 20 * std::log10(2.0), 1e-9) << i;
  twin->combineR = false;
  Simulate();
  for (int i = 0; i < Points(); ++i) EXPECT_NEAR(design.splMag[i], alone, 1e-9) << i;
}

TEST_F(StandInRadiatorTest, ItIsListedAsARadiatorWithItsOwnFlags) {
  Simulate();
  EXPECT_EQ(design.components.list(CL_RADIATORS), std::vector<TComponentBase*>{radiator});
  EXPECT_EQ(RadiatorFlagOwners(design.components), std::vector<TComponentBase*>{radiator});

  std::vector<std::string> texts;
  for (const SettingsRow& row : BindSettingsRows(design, SettingsList::SplShow)) texts.push_back(row.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Combined", "Reference", "Stand-in"}));
  ASSERT_EQ(BindSettingsRows(design, SettingsList::SplCombine).size(), 1u);
  ToggleSettingsRow(design, SettingsList::SplCombine, 0);
  EXPECT_FALSE(radiator->combineR);
  EXPECT_FALSE(BindSettingsRows(design, SettingsList::SplCombine)[0].checked);
}

// Every corner of R1 moves the divider, and the stand-in's level with it:
// 20 log10((R1 + R2) / (R1 (1 +- 0.1) + R2)) from the nominal.
TEST_F(StandInRadiatorTest, ItsLevelFollowsTheToleranceCorners) {
  Simulate();
  TolAnalysis tol;
  TRandom random(1);
  tol.Start(design, random);
  ASSERT_EQ(tol.items().size(), 1u);
  EXPECT_EQ(tol.items()[0].owner, r1);
  while (!tol.Step()) {
  }
  tol.Stop();
  const double up = 20 * std::log10((kR1 + kR2) / (0.9 * kR1 + kR2));
  const double down = 20 * std::log10((kR1 + kR2) / (1.1 * kR1 + kR2));
  for (int i = 0; i < Points(); ++i) {
    EXPECT_NEAR(tol.splNominal[i], 20 * std::log10(DividerVolts()), 1e-9) << i;
    EXPECT_NEAR(tol.splMax[i] - tol.splNominal[i], up, 1e-9) << i;
    EXPECT_NEAR(tol.splMin[i] - tol.splNominal[i], down, 1e-9) << i;
  }
}

}  // namespace

// Kinds the core and the shell have never heard of, registered by the test
// as a subsystem registers its kinds (docs/architecture.md, "Adding a
// component kind"): a signal block, a circuit part, a driver and an
// enclosure member. What each says it is (KindRoles, its stamp entry, its
// own Describe) is all the filing, the drivers' rounds, the preparation
// before the solve, the solver, the radiated sound, the component list and
// the radiation elements' references go by.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/circuit/connection_faults.h"
#include "core/circuit/stamp_table.h"
#include "core/components/block_response.h"
#include "core/components/component_kinds.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/components/radiated_sound.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "loudspeaker/enclosures/dialog_models.h"
#include "recording_context.h"
#include "schematic_builder.h"
#include "shell/component_list.h"

namespace {

constexpr int kBlockType = 251;   // ids no file and no subsystem uses
constexpr int kMemberType = 252;
constexpr int kPartType = 253;
constexpr int kDriverType = 254;
constexpr double kGain = 0.5;

// Pin 1 in, pin 2 out: the output follows the input times kGain, and the
// output voltage is kept after every solve.
class StandInBlock : public TComponentBase, public TBlockResponse {
 public:
  static constexpr int kPoints = 1000;

  explicit StandInBlock(TGenFilter* owner) : TComponentBase(kBlockType, 2, 6, owner) {}
  void Compute(const TComplex*) override {
    ++computed;
    response.fill(TComplex(kGain, 0));
  }
  void PostSolve(const TComplex* result, int freqIndex) override {
    if (result && freqIndex >= 0 && freqIndex < kPoints)
      output[static_cast<std::size_t>(freqIndex)] = result[nodeOfPin[2]];
  }
  std::vector<std::string> Describe() override { return {nickName + " gain 0.5"}; }
  const TComplex* ResponseArray() const override { return response.data(); }
  void SetCurrentIndex(int) override {}

  int computed = 0;
  std::array<TComplex, kPoints> response{};
  std::array<TComplex, kPoints> output{};
};

// A member of an enclosure that a radiation element radiates for, as ports
// do; it describes nothing, so the component list leaves it out.
class StandInMember : public TComponentBase {
 public:
  explicit StandInMember(TGenFilter* owner) : TComponentBase(kMemberType, 2, 6, owner) {}
};

// A two-terminal circuit part of 4 ohm, stamped by its own entry; its pin
// 2 voltage is kept after every solve.
class StandInPart : public TComponentBase {
 public:
  static constexpr int kPoints = 1000;

  explicit StandInPart(TGenFilter* owner) : TComponentBase(kPartType, 2, 6, owner) {}
  void PostSolve(const TComplex* result, int freqIndex) override {
    if (result && freqIndex >= 0 && freqIndex < kPoints)
      pin2[static_cast<std::size_t>(freqIndex)] = result[nodeOfPin[2]];
  }

  std::array<TComplex, kPoints> pin2{};
};

// A driver with its own sound that takes diffraction: it notes the angles
// and the diffraction flag it was asked with and sounds 1 at every point.
class StandInDriver : public TComponentBase {
 public:
  static constexpr int kPoints = 1000;

  explicit StandInDriver(TGenFilter* owner) : TComponentBase(kDriverType, 2, 6, owner) {
    positionResponse = pressure.data();
  }
  void ComputeAtPosition(double a, double b, int) override {
    askedAt = {a, b};
    diffractedWhenAsked = offAxisDiffract;
    pressure.fill(TComplex(1, 0));
  }

  std::array<double, 2> askedAt{};
  bool diffractedWhenAsked = false;
  std::array<TComplex, kPoints> pressure{};
};

void StampQuarterSiemens(TStampWriter& a, const TStampSite& site, int) {
  StampOffDiagonal(a, site, TComplex(0.25, 0));
}

void AddStandInStamps(TStampTable& table) {
  table.Set(kBlockType, ResponseBlockStamp());
  table.Set(kPartType, TStampKind{kPassAdmittance, 0, StampQuarterSiemens, nullptr});
}

class StandInKindsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterKind(kBlockType, [](TGenFilter* owner) -> TComponentBase* { return new StandInBlock(owner); },
                 {.lists = ListsOf({CL_SIGNAL_BLOCKS}),
                  .preparation = KindPreparation::ComputeOnce,
                  .readsBackFirst = true,
                  .drivenOutputPin = 2});
    AddStamps(&AddStandInStamps);
    RegisterKind(kMemberType, [](TGenFilter* owner) -> TComponentBase* { return new StandInMember(owner); },
                 {.acoustic = true, .acousticRole = AcousticRole::Port});
    RegisterKind(kPartType, [](TGenFilter* owner) -> TComponentBase* { return new StandInPart(owner); },
                 {.readsBackFirst = true});
    RegisterKind(kDriverType, [](TGenFilter* owner) -> TComponentBase* { return new StandInDriver(owner); },
                 {.sound = KindSound::Own, .takesDiffraction = true, .lists = ListsOf({CL_DRIVERS})});
  }

  // A generator on net 1, the block from net 1 to net 2, 4 ohm from net 2
  // to ground.
  StandInKindsTest() {
    design.editMode = false;
    auto& range = *design.Settings().activeRange;
    range.nPoint = 50;
    design.Settings().BuildFrequencyGrid();
    draw.Join(draw.Add(CT_GENERATOR), {1});
    block = dynamic_cast<StandInBlock*>(CreateBuiltKind(kBlockType, &design));
    EXPECT_NE(block, nullptr);
    block->SetNickName("Stand-in block");
    draw.Place(block);
    draw.Join(block, {1, 2});
    auto* load = draw.Add<TPassiveComponent>(CT_RESISTOR);
    load->current().val = 4;
    draw.Join(load, {2, 0});
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  SchematicBuilder draw{design};
  StandInBlock* block = nullptr;
};

TEST_F(StandInKindsTest, ASignalBlockIsFiledPreparedAndSolvedAsItSays) {
  draw.Finish();
  EXPECT_EQ(DrivenOutputPin(kBlockType), 2);
  // The generator files itself among the signal blocks as well.
  const auto& blocks = design.components.list(CL_SIGNAL_BLOCKS);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0]->typeId, CT_GENERATOR);
  EXPECT_EQ(blocks[1], block);
  ASSERT_FALSE(design.Simulate(true).skipped);
  EXPECT_EQ(block->computed, 1);
  // Its output drives the load: kGain times the generator's level.
  const double vIn = design.Settings().activeRange->vIn;
  for (int i = 0; i < design.Settings().activeRange->nPoint; ++i) {
    EXPECT_NEAR(block->output[static_cast<std::size_t>(i)].real(), kGain * vIn, 1e-12) << i;
    EXPECT_NEAR(block->output[static_cast<std::size_t>(i)].imag(), 0, 1e-12) << i;
  }
}

TEST_F(StandInKindsTest, ACircuitPartIsStampedByItsOwnEntry) {
  // The part from net 2 to net 3 and 4 ohm from net 3 to ground halve the
  // block's output.
  auto* part = dynamic_cast<StandInPart*>(CreateBuiltKind(kPartType, &design));
  ASSERT_NE(part, nullptr);
  draw.Place(part);
  draw.Join(part, {2, 3});
  auto* lower = draw.Add<TPassiveComponent>(CT_RESISTOR);
  lower->current().val = 4;
  draw.Join(lower, {3, 0});
  draw.Finish();
  ASSERT_FALSE(design.Simulate(true).skipped);
  const double vIn = design.Settings().activeRange->vIn;
  for (int i = 0; i < design.Settings().activeRange->nPoint; ++i) {
    EXPECT_NEAR(part->pin2[static_cast<std::size_t>(i)].real(), kGain * vIn / 2, 1e-12) << i;
    EXPECT_NEAR(part->pin2[static_cast<std::size_t>(i)].imag(), 0, 1e-12) << i;
  }
}

TEST_F(StandInKindsTest, ADriverIsFiledAndRadiatesAsItsRolesSay) {
  auto* driver = dynamic_cast<StandInDriver*>(CreateBuiltKind(kDriverType, &design));
  ASSERT_NE(driver, nullptr);
  draw.Place(driver);
  draw.Finish();
  // A part with sound is filed among the radiators as well as its own lists.
  const auto& drivers = design.components.list(CL_DRIVERS);
  const auto& radiators = design.components.list(CL_RADIATORS);
  EXPECT_NE(std::find(drivers.begin(), drivers.end(), driver), drivers.end());
  EXPECT_NE(std::find(radiators.begin(), radiators.end(), driver), radiators.end());
  // Its own sound, in its own array, with the diffraction flag set only
  // while it computes.
  const RadiatedSound sound = Radiate(*driver, 30, -15, -1, true);
  EXPECT_EQ(sound.entry, driver);
  EXPECT_EQ(sound.flags, driver);
  EXPECT_EQ(sound.response, driver->pressure.data());
  EXPECT_EQ(driver->askedAt, (std::array<double, 2>{30, -15}));
  EXPECT_TRUE(driver->diffractedWhenAsked);
  EXPECT_FALSE(driver->offAxisDiffract);
  // The block and the part say no sound: they add nothing.
  EXPECT_EQ(Radiate(*block, 0, 0, -1, true).entry, nullptr);
}

TEST_F(StandInKindsTest, TheComponentListShowsEveryKindThatDescribesItself) {
  auto* member = dynamic_cast<StandInMember*>(CreateBuiltKind(kMemberType, &design));
  ASSERT_NE(member, nullptr);
  draw.Place(member);
  draw.Finish();
  const std::vector<std::string> lines = ComponentListLines(design);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Other components:");
  EXPECT_EQ(lines.back(), "Stand-in block gain 0.5");
}

TEST_F(StandInKindsTest, ARadiationElementMayRadiateForAMemberThatSaysItIsAPort) {
  auto* member = dynamic_cast<StandInMember*>(CreateBuiltKind(kMemberType, &design));
  ASSERT_NE(member, nullptr);
  member->SetNickName("Stand-in port");
  draw.Place(member);
  draw.Finish();
  const ReferenceList list = RadiatorReferenceList(design, member->num);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].num, member->num);
  EXPECT_EQ(list.selected, 0);
}

}  // namespace

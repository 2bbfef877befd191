// The lanes compute a plain part's admittance by the rule its computation
// left (TAdmittanceRule) instead of reading its array back: the same bits
// at every point, for every kind and both branches of the reciprocal.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "audio_grid.h"
#include "core/circuit/admittance_matrix.h"
#include "core/circuit/admittance_rule.h"
#include "core/circuit/sparse_lu_lanes.h"
#include "core/components/active_generator.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "recording_context.h"
#include "schematic_builder.h"

namespace {

class LaneAdmittanceRule : public testing::TestWithParam<int> {
 protected:
  LaneAdmittanceRule() {
    design.editMode = false;
    UseAudioGrid(design, 1000, true);
  }
  TPassiveComponent* Passive(int type, double value, int net1, int net2) {
    auto* part = draw.Add<TPassiveComponent>(type);
    part->current().val = value;
    draw.Join(part, {net1, net2});
    parts.push_back(part);
    return part;
  }
  // Sections of every plain kind: a coil whose resistance and reactance
  // trade the lead over the grid (either branch of Smith's reciprocal), one
  // at its 1e-6 ohm floor, capacitors with and without esr and loss (a
  // denominator whose imaginary part outgrows its real part), a closed
  // switch; then the load. Few sections compute the constants alone,
  // many (kComputedResponsesFrom plain parts) the coils and capacitors too.
  void Draw(int sections) {
    auto* gen = draw.Add<TGeneratorComponent>(CT_GENERATOR);
    draw.Join(gen, {1});
    int net = 1;
    for (int k = 0; k < sections; ++k, net += 4) {
      Passive(CT_RESISTOR, 0.5, net, net + 1);
      TPassiveComponent* coil = Passive(CT_INDUCTOR, 1e-3, net + 1, net + 2);
      coil->current().ri = 1.0;
      TPassiveComponent* lossy = Passive(CT_CAPACITOR, 10e-6, net + 2, 0);
      lossy->current().esr = 10.0;
      lossy->current().loss = 2.0;
      Passive(CT_INDUCTOR, 0.2e-3, net + 2, net + 3);
      Passive(CT_CAPACITOR, 4.7e-6, net + 3, 0);
      TPassiveComponent* sw = Passive(CT_SWITCH, 0, net + 3, net + 4);
      sw->current().swmode = 1;
    }
    Passive(CT_RESISTOR, 8, net, 0);
    draw.Finish();
    in = SchematicBuilder::NodeOf(gen, 1);
  }
  // The transfer to every node of the network, magnitude and phase bits.
  std::vector<std::uint64_t> TransferBits() {
    std::vector<std::uint64_t> bits;
    for (TPassiveComponent* part : parts) {
      if (part->typeId != CT_CAPACITOR) continue;  // one per node
      design.tfNum = {0, SchematicBuilder::NodeOf(part, 1)};
      design.tfDen = {0, in};
      EXPECT_FALSE(design.SolveNetwork(0).singular);
      for (int i = 0; i < GetFreqPointCount(); ++i) {
        bits.push_back(std::bit_cast<std::uint64_t>(design.tfMag[i]));
        bits.push_back(std::bit_cast<std::uint64_t>(design.tfPhase[i]));
      }
    }
    return bits;
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  SchematicBuilder draw{design};
  std::vector<TPassiveComponent*> parts;
  int in = 0;
};

// On every vector width the processor has.
TEST_P(LaneAdmittanceRule, ComputedResponsesGiveTheArraysBits) {
  Draw(GetParam());
  for (LaneKernels kernels : AvailableLaneKernels()) {
    LimitLaneKernels(kernels);
    ASSERT_TRUE(design.Simulate().Solved());
    for (TPassiveComponent* part : parts) {
      EXPECT_NE(part->admittanceRule.kind, TAdmittanceRule::Kind::None) << part->typeId;
    }
    const std::vector<std::uint64_t> computed = TransferBits();
    for (TPassiveComponent* part : parts) part->DropAdmittanceRule();
    EXPECT_EQ(TransferBits(), computed) << LaneKernelsName(kernels);
  }
  LimitLaneKernels(LaneKernels::kAvx512);
}

// While its rule holds, the lanes do not read the array: a value written
// there changes nothing, until the rule is dropped. (The point road, which
// a sweep's first point takes, always reads it: the values are written
// from index 100 on.)
TEST_P(LaneAdmittanceRule, TheArrayIsReadOnceTheRuleIsDropped) {
  Draw(GetParam());
  ASSERT_TRUE(design.Simulate().Solved());
  const std::vector<std::uint64_t> before = TransferBits();
  // A constant with few sections, a coil with many.
  TPassiveComponent* part = GetParam() == 1 ? parts[0] : parts[1];
  for (int i = 100; i < GetFreqPointCount(); ++i) part->admittance[i] *= 2.0;
  EXPECT_EQ(TransferBits(), before);
  part->DropAdmittanceRule();
  EXPECT_NE(TransferBits(), before);
  design.ComputeComponents();  // the part computes anew: its rule again
  EXPECT_NE(part->admittanceRule.kind, TAdmittanceRule::Kind::None);
  EXPECT_EQ(TransferBits(), before);
}

// Six plain parts a section, and the load.
constexpr int kManySections = 11;
static_assert(6 * kManySections + 1 >= TAdmittanceMatrix::kComputedResponsesFrom);
INSTANTIATE_TEST_SUITE_P(Sections, LaneAdmittanceRule, testing::Values(1, kManySections));

}  // namespace

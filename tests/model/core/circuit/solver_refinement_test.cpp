// A block output far below the rest of its circuit: two gain blocks from
// the 1 V generator into a summer, one of them some 200 dB down, the
// summer into 8 ohm. The weak block's output voltage is its gain exactly,
// and the current into its output is the summer input's 1e-9 S tie alone,
// so the block sees 1/(1e-9 S) (the diagonal's jitter of 1e-31 S moves
// that by 1e-22). The elimination takes that voltage from the summer's
// row, as the difference of two nearly equal volts; the solver's
// refinement must give it back to full precision, on every road.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "core/circuit/admittance_matrices.h"
#include "core/circuit/sparse_lu_lanes.h"
#include "core/components/active_gain.h"
#include "core/components/active_generator.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/settings/gen_settings.h"
#include "recording_context.h"
#include "schematic_builder.h"

namespace {

constexpr double kOpenOhm = 1e9;  // 1 / the summer input's tie

struct WeakBlockCircuit {
  WeakBlockCircuit(TComplex weakGain, TComplex strongGain) {
    design.editMode = false;
    design.Settings().BuildFrequencyGrid();
    draw.Join(draw.Add<TGeneratorComponent>(CT_GENERATOR), {1});
    weak = Gain(weakGain, 2);
    Gain(strongGain, 3);
    draw.Join(draw.Add(CT_SUM2), {4, 2, 3});
    auto* load = draw.Add<TPassiveComponent>(CT_RESISTOR);
    load->current().val = 8;
    draw.Join(load, {4, 0});
    draw.Finish();
    weakOut = SchematicBuilder::NodeOf(weak, TGainComponent::kOutputPin);
  }
  TGainComponent* Gain(TComplex g, int outNet) {
    auto* gain = draw.Add<TGainComponent>(CT_GAIN);
    gain->values[0].re.val = g.real();
    gain->values[0].im.val = g.imag();
    draw.Join(gain, {1, outNet});
    return gain;
  }
  TAdmittanceMatrices& M() { return *design.matrices; }
  TComplex Voltage() const { return design.matrices->result()[weakOut]; }
  // -V/I of the weak block, from the result vector as it stands.
  TComplex Impedance() const {
    const TComplex* result = design.matrices->result();
    return -result[weakOut] / result[weak->currentIndex];
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  SchematicBuilder draw{design};
  TGainComponent* weak = nullptr;
  int weakOut = 0;
};

double Relative(TComplex got, TComplex want) { return std::abs(got - want) / std::abs(want); }

TEST(SolverRefinement, AnOutputFarBelowTheOthersKeepsItsDigits) {
  const struct {
    TComplex weak, strong;
  } cases[] = {
      {{8.064976907677662e-11, 2.6008208384665941e-11}, {0.95132207853260942, 0.30772031363266839}},
      {{-3e-9, 1e-10}, {0.5, -0.8}},
      {{1e-12, 0.0}, {1.0, 0.0}},
      {{0.0, 7e-11}, {-0.99, 0.01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.weak.real()) + " " + std::to_string(c.weak.imag()));
    WeakBlockCircuit t(c.weak, c.strong);
    ASSERT_TRUE(t.design.Simulate().Solved());
    const int count = GetFreqPointCount();
    // The curve the design shows, every point.
    double worstCurve = 0;
    for (int i = 0; i < count; ++i) worstCurve = std::max(worstCurve, std::abs(t.weak->zMag[i] / kOpenOhm - 1));
    EXPECT_LT(worstCurve, 1e-12);
    // Point by point, then in lanes.
    for (int i : {0, 1, 500, count - 1}) {
      ASSERT_FALSE(t.M().Solve(i));
      EXPECT_LT(Relative(t.Voltage(), c.weak), 1e-12) << i;
      EXPECT_LT(Relative(t.Impedance(), kOpenOhm), 1e-12) << i;
    }
    t.M().SolveLanes(8, 1, TAdmittanceMatrices::kLanes);
    for (int lane = 0; lane < TAdmittanceMatrices::kLanes; ++lane) {
      ASSERT_FALSE(t.M().CommitLane(lane));
      EXPECT_LT(Relative(t.Voltage(), c.weak), 1e-12) << lane;
      EXPECT_LT(Relative(t.Impedance(), kOpenOhm), 1e-12) << lane;
    }
    EXPECT_GT(t.M().matrix(0).refinements(), 0);
  }
}

// The refinement decides on each road with the same sums: point by point
// and in lanes of every instruction set, the same bits.
TEST(SolverRefinement, EveryRoadRefinesTheSamePointsToTheSameBits) {
  WeakBlockCircuit t({8.064976907677662e-11, 2.6008208384665941e-11}, {0.95, 0.31});
  ASSERT_TRUE(t.design.Simulate().Solved());
  // Both roads replay only where the full method agrees.
  t.M().SetExactPivots(true);
  constexpr int kLanes = TAdmittanceMatrices::kLanes;
  auto sweep = [&](bool lanes) {
    t.M().SetSeed(TAdmittanceMatrices::kJitterSeed);
    std::vector<TComplex> all;
    for (int i = 0; i < 4 * kLanes; ++i) {
      if (lanes && i % kLanes == 0) t.M().SolveLanes(i, 1, kLanes);
      EXPECT_FALSE(lanes ? t.M().CommitLane(i % kLanes) : t.M().Solve(i)) << i;
      all.insert(all.end(), t.M().result(), t.M().result() + t.M().resultSize());
    }
    return all;
  };
  const int refinedBefore = t.M().matrix(0).refinements();
  const std::vector<TComplex> alone = sweep(false);
  EXPECT_EQ(t.M().matrix(0).refinements() - refinedBefore, 4 * kLanes);
  for (const LaneKernels kernels : AvailableLaneKernels()) {
    LimitLaneKernels(kernels);
    SCOPED_TRACE(LaneKernelsName(LaneKernelsInUse()));
    const int refinedAlone = t.M().matrix(0).refinements();
    const std::vector<TComplex> lanes = sweep(true);
    EXPECT_EQ(t.M().matrix(0).refinements() - refinedAlone, 4 * kLanes);
    ASSERT_EQ(lanes.size(), alone.size());
    EXPECT_EQ(std::memcmp(lanes.data(), alone.data(), alone.size() * sizeof(TComplex)), 0);
  }
  LimitLaneKernels(LaneKernels::kAvx512);
}

}  // namespace

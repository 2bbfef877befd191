// The simulation road allocates nothing once a network is built: the
// optimizer runs it for every step.
#include <gtest/gtest.h>

#include "allocation_count.h"
#include "audio_grid.h"
#include "core/components/active_delay.h"
#include "core/components/active_gain.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/passive_component.h"
#include "core/document/program_values.h"
#include "core/components/trafo.h"
#include "recording_context.h"
#include "schematic_builder.h"

namespace {

TEST(SimRoadAllocation, SimulateAllocatesNothingOnceBuilt) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  design.editMode = false;
  UseAudioGrid(design, 1000);

  // Every kind this road drives: passives, a file impedance, both
  // transformers, op-amp, gain, summer and delay.
  SchematicBuilder draw(design);
  auto passive = [&](int type, double value, int a, int b) {
    auto* part = draw.Add<TPassiveComponent>(type);
    part->current().val = value;
    draw.Join(part, {a, b});
  };
  draw.Join(draw.Add(CT_GENERATOR), {1});
  passive(CT_RESISTOR, 8, 1, 2);
  passive(CT_INDUCTOR, 1e-3, 2, 3);
  passive(CT_CAPACITOR, 1e-5, 3, 0);
  passive(CT_SWITCH, 0, 3, 0);
  passive(CT_COMPLEXZ, 0, 3, 0);
  passive(CT_WIRE, 0, 3, 4);
  draw.Join(draw.Add(CT_TRAFO), {4, 0, 5, 0});
  passive(CT_RESISTOR, 8, 5, 0);
  draw.Join(draw.Add(CT_TRAFO3), {4, 0, 6, 0, 7, 0});
  passive(CT_RESISTOR, 4, 6, 0);
  draw.Join(draw.Add(CT_OPAMP), {5, 8, 8});
  draw.Join(draw.Add(CT_GAIN), {8, 9});
  draw.Join(draw.Add(CT_DELAY), {9, 10});
  draw.Join(draw.Add(CT_SUM2), {11, 10, 6});
  passive(CT_RESISTOR, 8, 11, 0);
  draw.Finish();
  design.tfNum = {0, 11};
  design.tfDen = {0, 1};
  auto& probes = design.Settings().voltageSettings;
  probes[0].n1 = 11;
  probes[0].show = true;
  design.Settings().powerSettings.enable = true;  // the stress sums run too
  design.Settings().showPowerResponse = true;

  ASSERT_TRUE(design.Simulate().Solved());
  EXPECT_EQ(CountAllocations([&] { design.ComputeComponents(); }), 0);
  EXPECT_EQ(CountAllocations([&] { design.ComputeTotals(); }), 0);
  // The first run after a rebuild may size the solver's elimination
  // tables; every later one allocates nothing.
  const long allocations = CountAllocations([&] {
    design.Simulate();
    design.SolveNetwork(5);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(design.Simulate().Solved());
}

}  // namespace

// The simulation road allocates nothing once a network is built: the
// optimizer runs it for every step. Counted by replacing the global
// allocation functions of this test binary; they only count while a test
// arms them and otherwise behave as the standard ones.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/active_delay.h"
#include "core/active_gain.h"
#include "core/gen_filter.h"
#include "core/gen_settings.h"
#include "core/passive_component.h"
#include "core/program_values.h"
#include "core/trafo.h"
#include "recording_context.h"
#include "schematic_builder.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// A place for a debugger's breakpoint when the count is not 0.
[[gnu::noinline]] void SimRoadAllocationSeen() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

// These replace the standard pair, so memory from this operator new goes
// back through free; the compiler cannot see that pairing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) SimRoadAllocationSeen();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
// The array forms too, so that no block from the standard new[] comes back
// through the free above.
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (gCounting.load(std::memory_order_relaxed)) SimRoadAllocationSeen();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
#pragma GCC diagnostic pop

namespace {

// Allocations made while f runs.
template <class F>
long CountAllocations(F f) {
  gAllocations = 0;
  gCounting = true;
  f();
  gCounting = false;
  return gAllocations.load();
}

TEST(SimRoadAllocation, SimulateAllocatesNothingOnceBuilt) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  design.editMode = false;
  auto& range = *design.Settings().activeRange;
  range.nPoint = 1000;
  range.fLowW = 20;
  range.fHighW = 20000;
  design.Settings().BuildFrequencyGrid();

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

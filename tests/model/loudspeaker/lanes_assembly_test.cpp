// A loudspeaker design mixes plain admittances with the box, port, driver
// and radiation parts in the first pass of its stamps; a crossover's coils
// and capacitors are worked out in the lanes from the grid rather than
// read. Solved in lanes, every grid point must get the bits and the status
// it gets solved alone, whatever the step between the lanes' points and
// with every kernel set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/circuit/admittance_matrices.h"
#include "core/circuit/sparse_lu_lanes.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/settings/gen_settings.h"
#include "recording_context.h"

namespace {

struct Sweep {
  std::vector<TComplex> results;
  std::vector<int> singular;
};

// Every step-th grid point, alone or in lanes; the jitter starts afresh.
Sweep SolveEvery(TGenFilter& design, int step, bool lanes) {
  TAdmittanceMatrices& m = *design.matrices;
  m.SetSeed(TAdmittanceMatrices::kJitterSeed);
  // Both roads replay only where the full method agrees: what differs is
  // the assembly alone.
  m.SetExactPivots(true);
  Sweep sweep;
  const int count = GetFreqPointCount();
  for (int i = 0; i < count; i += step) {
    const int lane = (i / step) % TAdmittanceMatrices::kLanes;
    if (lanes && lane == 0) {
      m.SolveLanes(i, step, std::min(TAdmittanceMatrices::kLanes, (count - i + step - 1) / step));
    }
    sweep.singular.push_back(lanes ? m.CommitLane(lane) : m.Solve(i));
    sweep.results.insert(sweep.results.end(), m.result(), m.result() + m.resultSize());
  }
  return sweep;
}

bool SameBits(const std::vector<TComplex>& a, const std::vector<TComplex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TComplex)) == 0;
}

TEST(LanesAssembly, LoudspeakerPartsGiveTheBitsOfEachPointSolvedAlone) {
  RecordingContext context;
  ProjectReadResult read = ReadProjectFile(TestDataPath("emu_twoway.kav"), context);
  ASSERT_EQ(read.designs.size(), 1u);
  TGenFilter& design = *read.designs.front();
  design.editMode = false;
  design.Simulate(true);
  ASSERT_FALSE(design.singular);
  // Simulate left every part's per-point data computed.
  for (const LaneKernels kernels : AvailableLaneKernels()) {
    LimitLaneKernels(kernels);
    for (int step : {1, 3}) {
      SCOPED_TRACE(std::string(LaneKernelsName(LaneKernelsInUse())) + ", step " + std::to_string(step));
      const Sweep alone = SolveEvery(design, step, false);
      const Sweep lanes = SolveEvery(design, step, true);
      EXPECT_TRUE(SameBits(lanes.results, alone.results));
      EXPECT_EQ(lanes.singular, alone.singular);
    }
  }
  LimitLaneKernels(LaneKernels::kAvx512);
  ResetGlobals();
}

// Coils and capacitors with and without losses, and a capacitor so large
// that its product overflows, where the lanes read its table instead.
TEST(LanesAssembly, CrossoverPartsWorkedOutGiveTheBitsOfTheirTables) {
  struct Case {
    const char* file;
    double capacitor;  // the first capacitor's value, 0 to keep it
  };
  for (const Case& c : {Case{"passive40.kav", 0.0}, Case{"passive_plain.kav", 0.0}, Case{"passive_plain.kav", 1e300}}) {
    SCOPED_TRACE(std::string(c.file) + ", capacitor " + std::to_string(c.capacitor));
    RecordingContext context;
    ProjectReadResult read = ReadProjectFile(TestDataPath(std::string("../../bench/data/") + c.file), context);
    ASSERT_FALSE(read.designs.empty());
    TGenFilter& design = *read.designs.front();
    design.editMode = false;
    if (c.capacitor != 0.0) {
      for (TComponentBase* part : design.components.list(CL_ALL)) {
        if (part->typeId != CT_CAPACITOR) continue;
        static_cast<TPassiveComponent*>(part)->current().val = c.capacitor;
        break;
      }
    }
    design.Simulate(true);
    for (const LaneKernels kernels : AvailableLaneKernels()) {
      LimitLaneKernels(kernels);
      SCOPED_TRACE(LaneKernelsName(LaneKernelsInUse()));
      const Sweep alone = SolveEvery(design, 1, false);
      const Sweep lanes = SolveEvery(design, 1, true);
      EXPECT_TRUE(SameBits(lanes.results, alone.results));
      EXPECT_EQ(lanes.singular, alone.singular);
    }
    LimitLaneKernels(LaneKernels::kAvx512);
    ResetGlobals();
  }
}

}  // namespace

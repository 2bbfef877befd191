// The same design simulated again in the same process gives the very same
// bits: every sweep starts the solver's jitter from its seed, so that
// recomputing, the optimizer's undo and a stored set's recall show the
// curves they showed before. The jitter generator ran on from where the
// last sweep left it, and the horns, the op-amps and the processors
// differed in the last digits from the second run on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/circuit/admittance_matrices.h"
#include "core/document/gen_filter.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "recording_context.h"

namespace {

// Everything one run of the simulation road leaves: the totals, the
// transfer function and the solver's result vector at the last point.
std::vector<double> RunOnce(TGenFilter& design) {
  design.Simulate(true);
  std::vector<double> bits;
  const int count = GetFreqPointCount();
  for (int i = 0; i < count; ++i) {
    bits.insert(bits.end(), {design.impedanceSum[i].real(), design.impedanceSum[i].imag(),
                             design.pressureSum[i].real(), design.pressureSum[i].imag(), design.zMag[i],
                             design.splMag[i], design.groupDelay[i], design.tfMag[i], design.tfPhase[i]});
  }
  if (design.matrices) {
    const TComplex* v = design.matrices->result();
    for (int k = 0; k < design.matrices->resultSize(); ++k) bits.insert(bits.end(), {v[k].real(), v[k].imag()});
  }
  return bits;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

class RepeatedSweep : public testing::TestWithParam<const char*> {};

TEST_P(RepeatedSweep, ThreeRunsGiveTheSameBits) {
  RecordingContext ctx;
  ProjectReadResult read = ReadProjectFile(TestDataPath(GetParam()), ctx);
  ASSERT_FALSE(read.designs.empty());
  for (auto& design : read.designs) {
    design->editMode = false;
    const std::vector<double> first = RunOnce(*design);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(SameBits(RunOnce(*design), first)) << design->nickName << ": second run";
    EXPECT_TRUE(SameBits(RunOnce(*design), first)) << design->nickName << ": third run";
  }
}

// A horn, op-amps, processors and a passive network with drivers.
INSTANTIATE_TEST_SUITE_P(EveryFamily, RepeatedSweep,
                         testing::Values("../xcheck/horn_exp.kav", "../xcheck/opamp_inverting.kav",
                                         "dsp/processors_hostile.kav", "dsp/passive_e2e.kav"));

}  // namespace

// The lanes' jitter draws against the program's generator stepped draw by
// draw, with every kernel set the processor runs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/circuit/lane_assembly.h"
#include "core/support/random.h"

namespace {

TEST(LaneJitter, EachLaneDrawsAsItsGeneratorDoesForEveryRowCount) {
  for (const LaneKernels kernels : AvailableLaneKernels()) {
    LimitLaneKernels(kernels);
    SCOPED_TRACE(LaneKernelsName(LaneKernelsInUse()));
    // Row counts around the four rows the kernel draws at a time.
    for (const int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 481}) {
      SCOPED_TRACE(n);
      std::array<std::uint32_t, kLaneCount> states{};
      for (int lane = 0; lane < kLaneCount; ++lane) states[lane] = 12345u * static_cast<std::uint32_t>(lane) + 7u;
      const std::array<std::uint32_t, kLaneCount> start = states;
      std::vector<double> draws(static_cast<std::size_t>(n + 1) * kLaneCount, -1.0);
      DrawLaneJitter(states.data(), n, TRandom::kMultiplier, TRandom::kIncrement, draws.data());
      for (int lane = 0; lane < kLaneCount; ++lane) {
        TRandom alone(start[lane]);
        alone.Next();  // the draw before row 1's, unused
        for (int k = 1; k <= n; ++k) {
          ASSERT_EQ(draws[static_cast<std::size_t>(k) * kLaneCount + lane], alone.Next()) << "lane " << lane;
        }
        EXPECT_EQ(states[lane], alone.State()) << "lane " << lane;
      }
    }
  }
  LimitLaneKernels(LaneKernels::kAvx512);
}

}  // namespace

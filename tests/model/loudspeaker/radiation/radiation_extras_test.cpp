// What follows the units in a listening-position response: the extra
// transfer function, and for a T/S driver over the whole grid its measured
// high-frequency response, acoustic delay and load-impedance correction.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "radiation_fixture.h"
#include "recording_context.h"
#include "core/support/angles.h"

namespace {

// Checks the factors applied to a position response after the units are summed, by taking a plain
// response, switching one factor on and comparing the two. The helper makes a full pass on axis
// and returns a copy, since the next pass writes into the same array. The driver tests need a
// source of type CT_TSDRIVER and a full pass; with a single grid index the driver's factors are
// left out.
std::vector<TComplex> Response(RadiationCase& c) {
  c.element->ComputeAtPosition(0, 0, -1);
  return {c.response(), c.response() + c.points()};
}

// The offset is a linear factor, not decibels: 0.5 halves the pressure, about -6.02 dB.
TEST(radiation_transfer, TransferFunctionWithoutFileIsTheOffsetAlone) {
  RadiationCase c;
  const std::vector<TComplex> plain = Response(c);
  c.element->tFuncEnable = true;
  c.element->tFuncOffset = 0.5;
  const std::vector<TComplex> scaled = Response(c);
  for (int i = 0; i < c.points(); i += 11) EXPECT_LT(std::abs(scaled[i] - 0.5 * plain[i]), 1e-9 * std::abs(scaled[i]));
}

TEST(radiation_transfer, FlatFilePlusThreeDecibels) {
  RadiationCase c;
  const std::vector<TComplex> plain = Response(c);
  const std::filesystem::path file = std::filesystem::path(MakeTestDir("radiation_transfer")) / "plus3db_tf.frd";
  {
    std::ofstream out(file, std::ios::binary);
    // The points reach past both ends of the 20 Hz to 20 kHz grid, so no grid point needs a value
    // from outside the file.
    out << "10\t3\t0\r\n100\t3\t0\r\n30000\t3\t0\r\n";
  }
  ASSERT_TRUE(c.element->tFuncData->LoadFromFile(file.string()));
  c.element->tFuncEnable = true;
  const std::vector<TComplex> raised = Response(c);
  for (int i = 0; i < c.points(); i += 11) {
    EXPECT_NEAR(20 * std::log10(std::abs(raised[i] / plain[i])), 3.00, 1e-9) << i;
    EXPECT_NEAR(std::arg(raised[i] / plain[i]), 0, 1e-12);
  }
  // Disabled, the file is kept but not applied.
  c.element->tFuncEnable = false;
  EXPECT_EQ(Response(c), plain);
  std::filesystem::remove(file);
}

class radiation_driver_extras : public testing::Test {
 protected:
  // The plain response is taken while hf.enable is still off. The loop then finds merge, the last
  // index below 1000 Hz, and above, the first at or over it.
  radiation_driver_extras() : c(CT_TSDRIVER) {
    plain = Response(c);
    TTSSpeaker::HFModel& hf = c.source->hf;
    for (int i = 0; i < c.points(); ++i) hf.data->data[i] = TComplex(c.f(i) / 1000, 0);  // +6 dB/octave
    hf.data->valid = true;
    hf.freq = 1000;
    for (int i = 0; i < c.points(); ++i) {
      if (c.f(i) < 1000) merge = i;
      if (above < 0 && c.f(i) >= 1000) above = i;
    }
  }
  RadiationCase c;
  std::vector<TComplex> plain;
  int merge = 0, above = -1;
};

TEST_F(radiation_driver_extras, HighFrequencyCurveTakesOverFromTheMergeIndex) {
  c.source->hf.enable = true;
  const std::vector<TComplex> merged = Response(c);
  for (int i = 0; i < merge; ++i) EXPECT_EQ(merged[i], plain[i]) << i;
  // The curve is scaled to a gain of 1 at this index, so the level joins on there. At merge, one
  // step lower, the gain is already f(merge)/f(above), slightly under 1.
  EXPECT_NEAR(std::abs(merged[above]), std::abs(plain[above]), 1e-9 * std::abs(plain[above]));
  for (int i = merge; i < c.points(); i += 13) {
    const double gain = 20 * std::log10(std::abs(merged[i] / plain[i]));
    EXPECT_NEAR(gain, 20 * std::log10(c.f(i) / c.f(above)), 1e-9) << i;
  }
  int twoOctaves = above;
  while (c.f(twoOctaves) < 4 * c.f(above)) ++twoOctaves;
  const double up = 20 * std::log10(std::abs(merged[twoOctaves] / plain[twoOctaves]));
  // Two octaves at 6.02 dB each; the index found is the first at or past four times the frequency,
  // hence the tolerance.
  EXPECT_NEAR(up, 12.04, 0.05);
  // The working curve holds the delayed measurement.
  c.source->hf.delay = 1e-4;
  // The working curve is refreshed by the pass, so a changed delay shows after this call.
  Response(c);
  const int i = 800;
  EXPECT_LT(std::abs(c.source->hf.curve[i] - std::polar(c.f(i) / 1000, -2 * kPiExact * c.f(i) * 1e-4)), 1e-9);
  // Switched off, or its file not read: nothing merges.
  c.source->hf.data->valid = false;
  EXPECT_EQ(Response(c), plain);
}

TEST_F(radiation_driver_extras, AcousticDelayAndLoadCorrection) {
  c.source->acDelay = 1e-3;
  const std::vector<TComplex> late = Response(c);
  for (int i = 0; i < c.points(); i += 17) {
    // At 1 kHz a delay of 1 ms is one full turn, so phases are compared after wrapping.
    EXPECT_NEAR(WrappedPhase(std::arg(late[i] / plain[i]) + 2 * kPiExact * c.f(i) * 1e-3), 0, 1e-9) << i;
  }
  // Cleared so that the load correction is the one factor left; with indSim 1 it divides by
  // reOverZe.
  c.source->acDelay = 0;
  c.source->reOverZe.fill(TComplex(2, 1));
  const std::vector<TComplex> full = Response(c);
  EXPECT_EQ(full, plain);  // indSim 2: the network holds the coil already
  c.source->indSim = 1;
  const std::vector<TComplex> corrected = Response(c);
  for (int i = 0; i < c.points(); i += 17)
    EXPECT_LT(std::abs(corrected[i] - plain[i] / TComplex(2, 1)), 1e-12 * std::abs(corrected[i]));
}

TEST_F(radiation_driver_extras, SingleIndexCallsSkipAllThree) {
  c.source->hf.enable = true;
  c.source->acDelay = 1e-3;
  c.source->indSim = 1;
  c.source->reOverZe.fill(TComplex(2, 1));
  // The indices lie on both sides of the merge, and all three factors are switched on, yet the
  // plain values must come back exactly.
  for (int i : {0, merge, above, 900}) {
    c.element->ComputeAtPosition(0, 0, i);
    EXPECT_EQ(c.element->positionResponse[i], plain[i]) << i;
  }
  // The driver's curves carry the name; its group delay is the driver's.
  c.element->ComputeAtPosition(0, 0, -1);
  // The group delay goes to the driver's array although the response goes to the element's; the 1
  // ms delay makes it non-zero.
  EXPECT_NE(c.source->groupDelay[500], 0);
}

}  // namespace

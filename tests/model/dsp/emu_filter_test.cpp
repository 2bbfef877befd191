// The emulator's digital filter: partitioned FIR convolution, IIR cascades,
// output delay, the "DFilter" section and the guards of the real-time path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/key_value.h"
#include "core/support/random.h"
#include "emu_test_support.h"

namespace {

// Draws from the caller's generator and advances it, so two calls in a row give different signals
// for left and right, while a fixed seed keeps each run the same.
std::vector<double> Noise(TRandom& r, int n) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (double& x : v) x = r.Next() / 16384.0 - 1.0;
  return v;
}

// The seed is fixed, so equal lengths give equal taps. The decay is slow: at tap 8191 the factor
// is still about 0.017, so a partition that is lost or misplaced late in the filter shows clearly
// in the output.
std::vector<double> DecayingTaps(int n) {
  TRandom r(7);
  std::vector<double> taps = Noise(r, n);
  for (int k = 0; k < n; ++k) taps[static_cast<std::size_t>(k)] *= std::exp(-k / 2000.0);
  return taps;
}

// Direct time-domain convolution in long double, at every stride-th
// sample (the others stay 0).
std::vector<double> Convolve(const std::vector<double>& x, const std::vector<double>& h, double gain,
                             std::size_t stride = 1) {
  std::vector<double> y(x.size());
  for (std::size_t n = 0; n < x.size(); n += stride) {
    long double acc = 0;
    // The sum stops at k = n because samples before the start count as zero. Long double keeps the
    // reference's own rounding well below the tolerance of the comparison.
    for (std::size_t k = 0; k < h.size() && k <= n; ++k) acc += static_cast<long double>(h[k]) * x[n - k];
    y[n] = static_cast<double>(acc * gain);
  }
  return y;
}

struct Output {
  std::vector<double> l;
  std::vector<double> r;
};

// Feeds both channels through the filter in calls of one block size, keeping its state between
// calls. Samples after the last whole block are not processed and stay 0, so callers use lengths
// that are multiples of the block. Both inputs must be equally long.
Output RunBlocks(EmuRig& rig, const std::vector<double>& inL, const std::vector<double>& inR, int block,
           double gain, int margin = 512) {
  Output out{std::vector<double>(inL.size()), std::vector<double>(inR.size())};
  for (std::size_t j = 0; j + static_cast<std::size_t>(block) <= inL.size(); j += static_cast<std::size_t>(block))
    rig.filter->Process(rig.Runtime(margin), inL.data() + j, out.l.data() + j, inR.data() + j, out.r.data() + j,
                        block, gain);
  return out;
}

double MaxAbs(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}

TEST(EmuFilter, FirEqualsDirectConvolutionAcrossTheRingWrap) {
  EmuRig rig;
  const std::vector<double> taps = DecayingTaps(8192);
  rig.CommitTaps(taps, 2048);
  // Both channels use the same taps but different inputs, so mixing them up would show as an
  // error.
  rig.filter->mapL = 1;
  rig.filter->mapR = 2;
  TRandom r(3);
  // 80 blocks of 1024: the 64-slot ring wraps.
  const std::vector<double> inL = Noise(r, 80 * 1024);
  const std::vector<double> inR = Noise(r, 80 * 1024);
  const Output out = RunBlocks(rig, inL, inR, 1024, 0.7);
  // Every 7th sample: each phase of the blocks, a fraction of the work.
  const std::vector<double> refL = Convolve(inL, taps, 0.7, 7);
  const std::vector<double> refR = Convolve(inR, taps, 0.7, 7);
  double worst = 0;
  // 7 shares no factor with 1024, so over the 80 blocks each position within a block is visited.
  for (std::size_t k = 0; k < inL.size(); k += 7)
    worst = std::max({worst, std::abs(out.l[k] - refL[k]), std::abs(out.r[k] - refR[k])});
  // The bound is relative to the largest reference sample, since rounding errors of an FFT scale
  // with the signal.
  EXPECT_LE(worst, 1e-12 * std::max(MaxAbs(refL), MaxAbs(refR)));
}

TEST(EmuFilter, FirImpulseComesOutPartitionByPartition) {
  EmuRig rig;
  const std::vector<double> taps = DecayingTaps(8192);
  rig.CommitTaps(taps, 2048);
  std::vector<double> inL(12 * 1024, 0.0);
  const std::vector<double> inR(12 * 1024, 0.0);
  inL[0] = 1;
  const Output out = RunBlocks(rig, inL, inR, 1024, 0.7);
  double worst = 0;
  // There is no added delay: output sample k is tap k times the gain, from the first block on.
  for (int k = 0; k < 8192; ++k) worst = std::max(worst, std::abs(out.l[static_cast<std::size_t>(k)] - 0.7 * taps[static_cast<std::size_t>(k)]));
  EXPECT_LE(worst, 1e-12);
  // Past the last tap the output must be silent. Anything here would be a partition used twice or
  // a circular convolution that wrapped round.
  for (std::size_t k = 8192; k < out.l.size(); ++k) ASSERT_LE(std::abs(out.l[k]), 1e-12) << k;
  EXPECT_LE(MaxAbs(out.r), 1e-12);
}

TEST(EmuFilter, LongBlocksEqualShortOnesBitForBit) {
  TRandom r(11);
  // The transform size 512 means steps of 256 samples, so a block of 8192 is 32 steps. Equal bits
  // show that a long block goes through the same steps as 32 short calls, with no other order of
  // additions.
  const std::vector<double> taps = DecayingTaps(65536);
  const std::vector<double> inL = Noise(r, 4 * 8192);
  const std::vector<double> inR = Noise(r, 4 * 8192);
  EmuRig a;
  a.CommitTaps(taps, 512);
  EmuRig b;
  b.CommitTaps(taps, 512);
  const Output longBlocks = RunBlocks(a, inL, inR, 8192, 1.0);
  const Output shortBlocks = RunBlocks(b, inL, inR, 256, 1.0);
  EXPECT_EQ(longBlocks.l, shortBlocks.l);
  EXPECT_EQ(longBlocks.r, shortBlocks.r);
}

TEST(EmuFilter, IirAlignmentDelayFollowsTheBlockSize) {
  // Poles 0.5 +- 0.5j and 0.9 with a zero at -1: the same samples, delayed
  // by n - margin - 4 when the block is longer than the margin.
  auto make = [](EmuRig& rig) {
    // The denominator is (z² - z + 0.5)(z - 0.9) = z³ - 1.9z² + 1.4z - 0.45. The state is reset
    // after loading so that both rigs start from silence.
    std::istringstream text("    filterType=0\n    N_IIR=3\n    aCoeff[0]=-1.9\n    aCoeff[1]=1.4\n"
                            "    aCoeff[2]=-0.45\n    bCoeff[0]=1\n    mapL=1\n    mapR=2\n   }\n");
    rig.filter->Load("   DFilter", text, nullptr);
    rig.filter->ResetState();
  };
  TRandom r(5);
  const std::vector<double> inL = Noise(r, 8 * 2048);
  const std::vector<double> inR = Noise(r, 8 * 2048);
  EmuRig a;
  make(a);
  EmuRig b;
  make(b);
  // A block of 512 equals the margin, so nothing is delayed. With 2048 the delay is 2048 - 512 - 4
  // = 1532 samples.
  const Output plain = RunBlocks(a, inL, inR, 512, 1.0);
  const Output delayed = RunBlocks(b, inL, inR, 2048, 1.0);
  for (int k = 0; k < 1532; ++k) ASSERT_EQ(delayed.l[static_cast<std::size_t>(k)], 0.0);
  for (std::size_t k = 1532; k < inL.size(); ++k) {
    // Equality is exact: the delay moves samples and must not change the filtering, though the two
    // runs split the input differently.
    ASSERT_EQ(delayed.l[k], plain.l[k - 1532]) << k;
    ASSERT_EQ(delayed.r[k], plain.r[k - 1532]) << k;
  }
}

TEST(EmuFilter, DelayOutputDelaysMappedChannelsOnly) {
  EmuRig rig;
  TDPoZeFilt& f = *rig.filter;
  // A map value of 0 means that the channel is not used; any delay on it would alter samples that
  // belong to something else.
  f.mapL = 4;
  f.mapR = 0;
  f.ResetState();
  TRandom r(9);
  const std::vector<double> in = Noise(r, 10 * 1024);
  std::vector<double> outL = in;
  std::vector<double> outR = in;
  // The delay works in place and is longer than two blocks, so the samples must be held over
  // several calls.
  for (int c = 0; c < 10; ++c) f.DelayOutput(outL.data() + c * 1024, outR.data() + c * 1024, 3000, 1024);
  for (std::size_t k = 0; k < in.size(); ++k) {
    ASSERT_EQ(outL[k], k < 3000 ? 0.0 : in[k - 3000]) << k;
    ASSERT_EQ(outR[k], in[k]) << "an unmapped channel is untouched";
  }
}

TEST(EmuFilter, IirScaleAndGain) {
  EmuRig rig;
  TDPoZeFilt& f = *rig.filter;
  // With its one pole and one zero both at 0, the filter passes samples through, which leaves
  // scale and gain as the two factors that can change them.
  std::istringstream text("    filterType=0\n    N_IIR=1\n    aCoeff[0]=0\n    bCoeff[0]=0\n   }\n");
  f.Load("   DFilter", text, nullptr);
  std::vector<double> in{1, 2, 3, 4};
  std::vector<double> outL(4), outR(4);
  f.Process(rig.Runtime(), in.data(), outL.data(), in.data(), outR.data(), 4, 1.0);
  EXPECT_EQ(outL, in) << "gain 1 and scale 1 leave the samples";
  // The scale is read when a block is processed, so a change takes effect without loading or
  // designing again.
  f.scale = 0.5;
  f.Process(rig.Runtime(), in.data(), outL.data(), in.data(), outR.data(), 4, 1.0);
  EXPECT_EQ(outL, (std::vector<double>{0.5, 1, 1.5, 2}));
}

TEST(EmuFilter, LoadChecksTheStoredValues) {
  struct Case {
    const char* text;
    int nCirc;
  };
  // Values are held between 8192 and 65536, and 10000, no power of two, becomes 8192. Each
  // correction must be reported, while 32768 is kept without a word.
  for (const Case& c : {Case{"    N_CIRC=4096\n", 8192}, Case{"    N_CIRC=131072\n", 65536},
                        Case{"    N_CIRC=10000\n", 8192}, Case{"    N_CIRC=32768\n", 32768}}) {
    EmuRig rig;
    std::istringstream in(std::string(c.text) + "   }\n");
    std::vector<std::string> problems;
    rig.filter->Load("   DFilter", in, &problems);
    EXPECT_EQ(rig.filter->N_CIRC, c.nCirc) << c.text;
    EXPECT_EQ(problems.empty(), c.nCirc == 32768) << c.text;
  }
}

TEST(EmuFilter, LoadedIirIsRootedIntoSections) {
  EmuRig rig;
  TDPoZeFilt& f = *rig.filter;
  std::istringstream in("    filterType=0\n    N_IIR=3\n    aCoeff[0]=-1.9\n    aCoeff[1]=1.4\n"
                        "    aCoeff[2]=-0.45\n   }\n");
  f.Load("   DFilter", in, nullptr);
  // Three poles make two sections: the pair 0.5 ± 0.5j becomes z² - z + 0.5 and the real pole 0.9
  // becomes z - 0.9, with the second-order section first.
  ASSERT_EQ(f.poleCascade.count, 2);
  EXPECT_EQ(f.poleCascade.sections[0].order, 2);
  EXPECT_NEAR(f.poleCascade.sections[0].c1, -1, 1e-12);
  EXPECT_NEAR(f.poleCascade.sections[0].c2, 0.5, 1e-12);
  EXPECT_EQ(f.poleCascade.sections[1].order, 1);
  EXPECT_NEAR(f.poleCascade.sections[1].c1, -0.9, 1e-12);
  // Splitting into sections must leave the coefficients where they were, apart from rounding, or
  // saving a loaded filter would change its file.
  EXPECT_NEAR(f.aCoeff[0], -1.9, 1e-12);
  EXPECT_NEAR(f.aCoeff[1], 1.4, 1e-12);
  EXPECT_NEAR(f.aCoeff[2], -0.45, 1e-12);
  EXPECT_EQ(f.designedKind(), 0);
}

TEST(EmuFilter, SectionsFromRoots) {
  TFilterCascade c;
  // A conjugate pair gives z² - 2·0.3z + (0.09 + 0.16), so c1 = -0.6 and c2 = 0.25.
  const TComplex pair[2] = {{0.3, 0.4}, {0.3, -0.4}};
  c.BuildFromRoots(pair, 2);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.sections[0].order, 2);
  EXPECT_DOUBLE_EQ(c.sections[0].c1, -0.6);
  EXPECT_NEAR(c.sections[0].c2, 0.25, 1e-15);
  // A complex root without its conjugate cannot form a real section of second order. It is reduced
  // to its real part, giving a first-order section with c1 = -0.3.
  const TComplex lone[2] = {{0.3, 0.4}, {0.2, 0}};
  c.BuildFromRoots(lone, 2);
  ASSERT_EQ(c.count, 2);
  EXPECT_EQ(c.sections[0].order, 1);
  EXPECT_DOUBLE_EQ(c.sections[0].c1, -0.3);
  EXPECT_DOUBLE_EQ(c.sections[1].c1, -0.2);
}

TEST(EmuFilter, InactiveFilterAddsNoCurves) {
  EmuRig rig;
  TCurve* curves[4] = {};
  int count = 0;
  rig.filter->active = false;
  rig.filter->AddMagCurves(curves, count);
  rig.filter->AddPhaseCurves(curves, count);
  EXPECT_EQ(count, 0);
  rig.filter->active = true;
  // Curves are appended at count, which the call then raises; the caller's array needs room for
  // them.
  rig.filter->AddMagCurves(curves, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(curves[0], &rig.filter->curveTargetMag);
  EXPECT_EQ(curves[1], &rig.filter->curveAchievedMag);
}

TEST(EmuFilter, UndesignedOrMismatchedBlocksAreSilent) {
  EmuRig rig;
  TDPoZeFilt& f = *rig.filter;
  const std::vector<double> in(700, 1.0);
  std::vector<double> outL(700, 5.0), outR(700, 5.0);
  // Without a design the output is still written, as zeros over the 5s. This is not a block
  // mismatch, so the flag must stay clear.
  f.Process(rig.Runtime(), in.data(), outL.data(), in.data(), outR.data(), 700, 1.0);
  EXPECT_EQ(MaxAbs(outL) + MaxAbs(outR), 0.0) << "before any design";
  EXPECT_FALSE(f.blockMismatch.load());
  rig.CommitTaps(DecayingTaps(8192), 1024);
  // The transform size 1024 gives steps of 512, and 700 does not divide into them. The block is
  // silenced and flagged, and the ring is not advanced, so the next fitting block finds the state
  // unharmed.
  f.Process(rig.Runtime(), in.data(), outL.data(), in.data(), outR.data(), 700, 1.0);
  EXPECT_EQ(MaxAbs(outL) + MaxAbs(outR), 0.0) << "700 is no multiple of 512";
  EXPECT_TRUE(f.blockMismatch.load());
  EXPECT_EQ(f.ringPos, 0) << "state untouched";
}

TEST(EmuFilter, SectionRoundTripIsByteIdentical) {
  EmuRig rig;
  TDPoZeFilt& f = *rig.filter;
  f.filterType = 0;
  f.N_IIR = 3;
  f.mapL = 3;
  f.mapR = 7;
  f.Rres = 0.25;
  f.Ccap = 4.7e-6;
  // Poles 0.5 +- 0.5j and 0.9, zeros -1, 0.5 and -0.3; the unused entries
  // are kept as they are.
  const double a[3] = {-1.9, 1.4, -0.45};
  const double b[3] = {0.8, -0.35, -0.15};
  for (int k = 0; k < 30; ++k) {
    // Just the first N_IIR entries are in use, but all 30 are written, so the rest get values of
    // their own; index 29 gives -0.58 and 0.29 in the text below.
    f.aCoeff[static_cast<std::size_t>(k)] = k < 3 ? a[k] : -0.02 * k;
    f.bCoeff[static_cast<std::size_t>(k)] = k < 3 ? b[k] : 0.01 * k;
  }
  std::ostringstream first;
  f.Save(first);
  EXPECT_NE(first.str().find("\n    aCoeff[29]=-5.800000000e-01\n    bCoeff[29]=2.900000000e-01\n    N_CIRC=8192\n   }\n"),
            std::string::npos);
  EXPECT_NE(first.str().find("\n   hG1_="), std::string::npos);
  EmuRig other;
  std::istringstream in(first.str());
  std::string line;
  // The caller reads the section's heading line and passes it to Load, which continues with the
  // lines after it.
  ReadLine(in, line);
  std::vector<std::string> problems;
  other.filter->Load(line, in, &problems);
  EXPECT_TRUE(problems.empty());
  std::ostringstream second;
  other.filter->Save(second);
  // Loading finds the roots and builds the coefficients anew, so they may differ in the last bits;
  // the ten digits written must hide that.
  EXPECT_EQ(first.str(), second.str());
  // The same values are saved once more as an FIR filter, where the coefficients are not in use
  // but must still come back unchanged.
  f.filterType = 1;
  std::ostringstream fir;
  f.Save(fir);
  EmuRig firRig;
  std::istringstream firIn(fir.str());
  ReadLine(firIn, line);
  firRig.filter->Load(line, firIn, nullptr);
  std::ostringstream firAgain;
  firRig.filter->Save(firAgain);
  EXPECT_EQ(fir.str(), firAgain.str());
}

}  // namespace

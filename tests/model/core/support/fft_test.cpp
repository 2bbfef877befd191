/*
 * Compares the FFTW-backed transform with a directly summed DFT, with known spectra and with
 * itself under awkward conditions. Most tests share one TFFT held by the fixture, so a plan made
 * in one test can serve the next. Further tests cover unaligned arrays, refused arguments, the
 * numbering of plan slots, and planning on several threads at once.
 */
#include <gtest/gtest.h>

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/support/fft.h"
#include "core/support/angles.h"

namespace {

using Buffer = std::vector<TComplex, FftwAllocator<TComplex>>;

// Textbook DFT; the angle is reduced modulo n so the twiddles stay exact.
std::vector<TComplex> NaiveDft(const TComplex* x, int n, bool inverse) {
  std::vector<TComplex> y(n);
  // The forward sum has the negative exponent and neither direction divides by n, so the transform
  // under test must be unscaled both ways.
  const double sign = inverse ? 1.0 : -1.0;
  for (int k = 0; k < n; ++k) {
    TComplex sum = 0;
    for (int i = 0; i < n; ++i) {
      // For n = 8, i = 3 and k = 5 the product 15 reduces to 7, the same angle within one turn.
      // The wide type keeps i * k from overflowing an int at large n.
      const long long m = (static_cast<long long>(i) * k) % n;
      sum += x[i] * std::polar(1.0, sign * 2 * kPiExact * static_cast<double>(m) / n);
    }
    y[k] = sum;
  }
  return y;
}

// Largest error relative to the largest reference value.
double RelativeError(const TComplex* got, const std::vector<TComplex>& want) {
  // The reference must hold a value other than zero, or the final division is 0 / 0 and the
  // comparison with the limit fails.
  double err = 0, scale = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    err = std::max(err, std::abs(got[i] - want[i]));
    scale = std::max(scale, std::abs(want[i]));
  }
  return err / scale;
}

void FillPseudoRandom(TComplex* x, int n) {
  // A fixed seed gives the same data on every run, so a failure can be repeated. Unsigned
  // arithmetic makes the wrap at 32 bits well defined.
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // Sixteen bits give 0 to 65535, which maps to -1 up to just under 1.
    return static_cast<double>((state >> 8) & 0xFFFF) / 32768.0 - 1.0;
  };
  for (int i = 0; i < n; ++i) x[i] = {next(), next()};
}

class TFFTTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fft_ = new TFFT; }
  static void TearDownTestSuite() {
    delete fft_;
    fft_ = nullptr;
  }
  static TFFT* fft_;
};
TFFT* TFFTTest::fft_ = nullptr;

TEST_F(TFFTTest, MatchesNaiveDftInBothDirections) {
  for (int n : {2, 8, 1024}) {
    Buffer in(n), out(n);
    FillPseudoRandom(in.data(), n);
    // The reference is computed from the input after the transform has run, so damaged input would
    // spoil both sides; this copy exposes that.
    const Buffer original = in;
    for (bool inverse : {false, true}) {
      ASSERT_TRUE(fft_->Transform(in.data(), out.data(), n, inverse));
      EXPECT_LT(RelativeError(out.data(), NaiveDft(in.data(), n, inverse)), 1e-12)
          << "n=" << n << " inverse=" << inverse;
      EXPECT_EQ(in, original) << "input must be preserved";
    }
  }
}

TEST_F(TFFTTest, ImpulseAndCosineGiveTheTextbookSpectra) {
  const int n = 64;
  Buffer in(n), out(n);
  in[0] = 1;
  ASSERT_TRUE(fft_->Transform(in.data(), out.data(), n, false));
  for (int k = 0; k < n; ++k) EXPECT_NEAR(std::abs(out[k] - TComplex(1, 0)), 0, 1e-15) << k;

  for (int i = 0; i < n; ++i) in[i] = std::cos(2 * kPiExact * 3 * i / n);
  ASSERT_TRUE(fft_->Transform(in.data(), out.data(), n, false));
  for (int k = 0; k < n; ++k) {
    // A cosine of three cycles is half of each of two opposite rotations, so the unscaled sum puts
    // n / 2 = 32 into bins 3 and 61.
    const double want = (k == 3 || k == n - 3) ? 32.0 : 0.0;
    EXPECT_NEAR(out[k].real(), want, 1e-12) << k;
    EXPECT_NEAR(out[k].imag(), 0.0, 1e-12) << k;
  }
}

TEST_F(TFFTTest, UnalignedArraysGiveTheSameResult) {
  const int n = 1024;
  Buffer in(n), want(n);
  FillPseudoRandom(in.data(), n);
  ASSERT_TRUE(fft_->Transform(in.data(), want.data(), n, false));

  // Eight bytes past an FFTW-aligned address: aligned for TComplex, but not
  // for FFTW's SIMD plans.
  const std::size_t bytes = sizeof(TComplex) * (2 * n + 2);
  std::unique_ptr<char, decltype(&FftwFree)> raw(static_cast<char*>(FftwMalloc(bytes)), FftwFree);
  auto* oddIn = reinterpret_cast<TComplex*>(raw.get() + 8);
  // One spare element separates the two arrays, and both start 8 bytes past a multiple of 16. The
  // shift of 8 bytes plus 2n + 1 elements fits in the 2n + 2 allocated.
  auto* oddOut = oddIn + n + 1;
  // Without this check the test could pass on arrays that happen to be aligned and prove nothing.
  ASSERT_NE(fftw_alignment_of(reinterpret_cast<double*>(oddIn)),
            fftw_alignment_of(reinterpret_cast<double*>(in.data())));
  std::copy(in.begin(), in.end(), oddIn);

  struct Case {
    const TComplex* in;
    TComplex* out;
  };
  Buffer alignedOut(n);
  // Both arrays are unaligned, then only the output, then only the input, since either one alone
  // rules out an aligned plan.
  for (Case c : {Case{oddIn, oddOut}, Case{in.data(), oddOut}, Case{oddIn, alignedOut.data()}}) {
    ASSERT_TRUE(fft_->Transform(c.in, c.out, n, false));
    for (int k = 0; k < n; ++k) ASSERT_NEAR(std::abs(c.out[k] - want[k]), 0, 1e-12) << k;
  }
}

TEST_F(TFFTTest, RefusesBadSizesAndInPlaceLeavingOutputUntouched) {
  const TComplex sentinel(7, -7);
  // The buffers are as long as the largest size tried, so a call accepted by mistake writes within
  // bounds and shows up as a lost sentinel.
  Buffer in(262144, TComplex(1, 0)), out(262144, sentinel);
  for (int n : {0, 1, 3, 1000, 262144, -8}) {
    EXPECT_FALSE(fft_->Transform(in.data(), out.data(), n, false)) << n;
    EXPECT_FALSE(fft_->Transform(in.data(), out.data(), n, true)) << n;
  }
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](TComplex v) { return v == sentinel; }));

  // The size 8 is valid, so only the shared array can be the reason for refusal.
  EXPECT_FALSE(fft_->Transform(out.data(), out.data(), 8, false));
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](TComplex v) { return v == sentinel; }));
}

TEST(TFFTSlots, SizesMapToTheirPlanSlots) {
  // A forward slot is the base-2 logarithm of the size, and the inverse slot lies 18 higher:
  // 131072 is 2 to the 17th, giving 17 and 35.
  EXPECT_EQ(TFFT::PlanSlot(2, false), 1);
  EXPECT_EQ(TFFT::PlanSlot(2, true), 19);
  EXPECT_EQ(TFFT::PlanSlot(1024, false), 10);
  EXPECT_EQ(TFFT::PlanSlot(131072, false), 17);
  EXPECT_EQ(TFFT::PlanSlot(131072, true), 35);
  EXPECT_EQ(TFFT::PlanSlot(1, false), -1);
  EXPECT_EQ(TFFT::PlanSlot(96, true), -1);
  EXPECT_EQ(TFFT::PlanSlot(262144, false), -1);
}

// Caches built on several threads at once (the planner is shared global
// state) while another thread transforms on an existing cache.
TEST(TFFTThreads, ConcurrentPlanningAndTransformsAgree) {
  TFFT shared;
  const int n = 4096;
  Buffer in(n);
  FillPseudoRandom(in.data(), n);
  Buffer want(n);
  ASSERT_TRUE(shared.Transform(in.data(), want.data(), n, true));

  // Each thread writes its own int. A vector of bool packs its elements into shared words, and
  // these writes would then race.
  std::vector<int> ok(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    // The index is copied because the loop changes it while the thread runs; the captured
    // references stay valid because all threads are joined below.
    threads.emplace_back([&, t] {
      TFFT own;
      Buffer out(n);
      // The comparison is exact, so a plan made on this thread must round just as the shared one
      // does.
      ok[t] = own.Transform(in.data(), out.data(), n, true) && out == want;
    });
  }
  threads.emplace_back([&] {
    Buffer out(n);
    bool all = true;
    for (int i = 0; i < 50; ++i) all = all && shared.Transform(in.data(), out.data(), n, true);
    ok[3] = all && out == want;
  });
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok, std::vector<int>(4, 1));
}

}  // namespace

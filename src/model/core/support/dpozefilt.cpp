/*
 * Runs one driver's digital filter over blocks of two channels, either as a partitioned FFT
 * convolution or as pole and zero cascades. CommitFir and FinishIir install a design and set
 * designedKind_ through MakePlayable; Process picks its path from that value and puts out zeros
 * while it is negative. Previous input, input spectra and delay lines carry over from block to
 * block, so blocks must be processed in order.
 */
#include "dpozefilt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "fft.h"
#include "helpers.h"
#include "poly_roots.h"
#include "core/plot/pen.h"

namespace {

void SetUpCurve(TCurve& curve, const double* data) {
  curve.SetValues(data);
  curve.layer = 3;
}

void Zero(double* out, int n) { std::fill(out, out + n, 0.0); }

}  // namespace

TDPoZeFilt::TDPoZeFilt(TComponentBase* ownerComponent, TComplex* a, TComplex* b,
                       TDPoZeFiltList* lender)
    : owner(ownerComponent),
      targetA(a),
      targetB(b),
      pool_(lender) {
  SetDefaults();
  // The curves draw from this object's own arrays, so later designs only need to rewrite the array
  // contents.
  SetUpCurve(curveTargetMag, targetMag.data());
  SetUpCurve(curveAchievedMag, achievedMag.data());
  SetUpCurve(curveTargetPhase, targetPhase.data());
  SetUpCurve(curveAchievedPhase, achievedPhase.data());
  TakeNewPens();
  if (pool_) {
    partitionSpectra = pool_->GetBigBuffer(&partitionSlot);
    inputSpectra = pool_->GetBigBuffer(&inputSlot);
  }
}

TDPoZeFilt::~TDPoZeFilt() {
  // Only buffers actually obtained are given back, since the pool may have had none to lend.
  if (!pool_) return;
  if (partitionSpectra) pool_->ReleaseBigBuffer(partitionSlot);
  if (inputSpectra) pool_->ReleaseBigBuffer(inputSlot);
}

// Setting designedKind_ to -1 is what silences the filter. Cable and protection values, kept lines
// and pens are left alone here; RenewForNextOwner resets those as well.
void TDPoZeFilt::SetDefaults() {
  scale = 1.0;
  aCoeff.fill(0);
  bCoeff.fill(0);
  N_IIR = 8;
  N_CIRC = 8192;
  useIter = false;
  useAmpW = false;
  delay = 0;
  prot_NetFreq = 500;
  protNet = false;
  useDS = false;
  filterType = 1;
  active = true;
  mapL = 0;
  mapR = 0;
  targetMag.fill(0);
  targetPhase.fill(0);
  achievedMag.fill(0);
  achievedPhase.fill(0);
  poleCascade.count = 0;
  zeroCascade.count = 0;
  designedKind_ = -1;
  firSize_ = 0;
}

void TDPoZeFilt::RenewForNextOwner() {
  SetDefaults();
  Rres = Lind = Ccap = 0;
  kept.clear();
  TakeNewPens();
  maxTargetMag = 1e-32;
  maxTargetIndex = -1;
  blockMismatch = false;
  invalidSamples = false;
  // The real-time state is cleared by the filter's first design, as a new
  // one's is.
}

void TDPoZeFilt::TakeNewPens() {
  // Random magnitude colours, the target's drawn first.
  curveTargetMag.pen = {RandomColor(), PS_SOLID, 3};
  curveAchievedMag.pen = {RandomColor(), PS_DOT, 1};
  curveTargetPhase.pen = {COLOR_RED, PS_SOLID, 3};
  curveAchievedPhase.pen = {COLOR_BLUE, PS_DOT, 1};
}

void TDPoZeFilt::SetCurveNames(const char* name) {
  const std::string base = name ? name : "";
  curveTargetMag.SetName(base + ", target");
  curveTargetPhase.SetName(base + ", target");
  curveAchievedMag.SetName(base + ", achieved");
  curveAchievedPhase.SetName(base + ", achieved");
}

void TDPoZeFilt::AddMagCurves(TCurve** curves, int& count) {
  if (!active) return;
  curves[count] = &curveTargetMag;
  curves[count + 1] = &curveAchievedMag;
  count += 2;
}

void TDPoZeFilt::AddPhaseCurves(TCurve** curves, int& count) {
  if (!active) return;
  curves[count] = &curveTargetPhase;
  curves[count + 1] = &curveAchievedPhase;
  count += 2;
}

void TDPoZeFilt::MakePlayable(int kind) {
  // Made with the first design, before the audio side may read them: a
  // filter not designed yet (an FIR filter read from a file, until the
  // emulator designs it) holds no real-time state.
  if (delayLineL_.empty()) ClearBuffers();
  // Set after the buffers exist, because Process takes any value from 0 up as leave to use them.
  designedKind_ = kind;
}

void TDPoZeFilt::ClearBuffers() {
  delayLineL_.assign(kDelayLine, 0.0);
  delayLineR_.assign(kDelayLine, 0.0);
  prevL_.assign(kMaxBlock, 0.0);
  prevR_.assign(kMaxBlock, 0.0);
}

void TDPoZeFilt::ResetState() {
  poleCascade.Reset();
  zeroCascade.Reset();
  ClearBuffers();
  if (inputSpectra) std::fill(inputSpectra, inputSpectra + kSpectraPoints, TComplex{});
  ringPos = 0;
}

void TDPoZeFilt::Process(const TFilterRuntime& rt, const double* inL, double* outL,
                         const double* inR, double* outR, int n, double gain) {
  if (n <= 0) return;
  if (n > kMaxBlock || designedKind_ < 0) {
    Zero(outL, std::min(n, kMaxBlock));
    Zero(outR, std::min(n, kMaxBlock));
    return;
  }
  // Stays 0 on the FIR path, which makes DelayOutput return without touching the samples.
  int d = 0;
  if (designedKind_ == 1) {
    const int b = firSize_ / 2;
    if (!rt.fft || !rt.x || !rt.y || !partitionSpectra || !inputSpectra || b <= 0 || n % b != 0) {
      if (b > 0 && n % b != 0) blockMismatch.store(true, std::memory_order_relaxed);
      Zero(outL, n);
      Zero(outR, n);
      return;
    }
    ProcessFir(rt, inL, outL, inR, outR, n, gain);
  } else {
    poleCascade.RunPoles(inL, outL, inR, outR, n);
    // Runs in place on the poles' output, and applies the design's scale and the caller's gain
    // once, here.
    zeroCascade.RunZeros(outL, outL, outR, outR, n, scale * gain);
    // Aligns the IIR output with the block length: 2048 frames with a margin of 512 give 2048 -
    // 512 - 4 = 1532 samples. Blocks of 516 frames or fewer get no delay.
    d = std::max(0, n - rt.causalMargin - 4);
  }
  // A filter gone unstable would send full scale to a driver: silence it
  // and tell the GUI.
  // x * 0 is NaN exactly when x is not finite.
  double sum = 0;
  for (int k = 0; k < n; ++k) sum += outL[k] * 0 + outR[k] * 0;
  // Zeroing before DelayOutput keeps non-finite samples out of the delay lines, which would
  // otherwise replay them in the next blocks.
  if (!std::isfinite(sum)) {
    Zero(outL, n);
    Zero(outR, n);
    invalidSamples.store(true, std::memory_order_relaxed);
  }
  DelayOutput(outL, outR, d, n);
}

// Overlap-save convolution in steps of half the FFT size, with left in the real part and right in
// the imaginary part. The impulse response is real, so the channels stay separate through one
// shared transform.
void TDPoZeFilt::ProcessFir(const TFilterRuntime& rt, const double* inL, double* outL,
                            const double* inR, double* outR, int n, double gain) {
  const int p = firSize_;
  const int b = p / 2;
  const int slots = kSpectraPoints / p;
  // Each partition covers p / 2 taps: 8192 taps at p = 2048 make 8 partitions of 1024.
  const int parts = 2 * firTaps_ / p;
  // Gain is applied to the input, so spectra already in the ring keep the gain they were stored
  // with.
  const double s = gain / (2.0 * firTaps_);
  TComplex* x = rt.x;
  TComplex* y = rt.y;
  for (int j = 0; j < n; j += b) {
    for (int i = 0; i < b; ++i) {
      x[i] = s * TComplex(prevL_[static_cast<std::size_t>(i)], prevR_[static_cast<std::size_t>(i)]);
      x[b + i] = s * TComplex(inL[j + i], inR[j + i]);
      prevL_[static_cast<std::size_t>(i)] = inL[j + i];
      prevR_[static_cast<std::size_t>(i)] = inR[j + i];
    }
    rt.fft->Transform(x, inputSpectra + static_cast<std::ptrdiff_t>(ringPos) * p, p, true);
    std::fill(y, y + p, TComplex{});
    for (int part = 0; part < parts; ++part) {
      // Partition 0 meets the newest spectrum and partition k the one from k half blocks earlier,
      // wrapping at the ring's start: with 16 slots, ringPos 1 and part 3 give -2 + 16 = 14.
      int q = ringPos - part;
      if (q < 0) q += slots;
      const TComplex* h = partitionSpectra + static_cast<std::ptrdiff_t>(part) * p;
      const TComplex* u = inputSpectra + static_cast<std::ptrdiff_t>(q) * p;
      y[0] += h[0] * u[0];
      for (int m = 1; m < b; ++m) {
        y[m] += h[m] * u[m];
        // A real response has h[p - m] = conj(h[m]), so only bins 0 to b of each partition are
        // read. The packed input lacks that symmetry and needs both of its halves.
        y[p - m] += std::conj(h[m]) * u[p - m];
      }
      // Bin B like every other bin: the convolution stays exact.
      y[b] += h[b] * u[b];
    }
    rt.fft->Transform(y, x, p, false);
    // The first half of the result holds circular wrap-around and is dropped; the second half is
    // the valid output.
    for (int i = 0; i < b; ++i) {
      outL[j + i] = x[b + i].real();
      outR[j + i] = x[b + i].imag();
    }
    ringPos = (ringPos + 1) % slots;
  }
}

void TDPoZeFilt::DelayOutput(double* outL, double* outR, int d, int n) {
  // The line must hold d old samples plus the n new ones, hence the upper limit.
  d = std::clamp(d, 0, kDelayLine - n);
  // A filter never reset nor designed holds no delay lines yet.
  if (d <= 0 || n <= 0 || delayLineL_.empty()) return;
  auto delayOne = [d, n](std::vector<double>& line, double* out) {
    double* dl = line.data();
    // With d = 3 and n = 4, entries 4 to 6, the last three samples of the previous block, move to
    // 0 to 2. The new block lands at 3 to 6 and entries 0 to 3 go out.
    for (int i = 0; i < d; ++i) dl[i] = dl[i + n];
    for (int i = 0; i < n; ++i) dl[d + i] = out[i];
    for (int i = 0; i < n; ++i) out[i] = dl[i];
  };
  if (IsMapped(mapL)) delayOne(delayLineL_, outL);
  if (IsMapped(mapR)) delayOne(delayLineR_, outR);
}

void TDPoZeFilt::CommitFir(const TComplex* staged, int p) {
  if (!partitionSpectra) return;
  std::copy(staged, staged + 2 * N_CIRC, partitionSpectra);
  // At an unchanged FFT size the stored input spectra still fit, even if the tap count differs, so
  // playback continues over the new partitions without a reset.
  const bool newSize = designedKind_ != 1 || firSize_ != p;
  N_IIR = p;
  firSize_ = p;
  // Process works from this copy, so editing N_CIRC has no effect on the running filter until the
  // next commit.
  firTaps_ = N_CIRC;
  MakePlayable(1);
  if (newSize) ResetState();
}

// The coefficients are overwritten with the mapped and stabilised result, so a second call with
// mapDs would map them again.
bool TDPoZeFilt::FinishIir(bool mapDs) {
  const int n = std::clamp(N_IIR, 1, kMaxCoeffs);
  std::array<TComplex, kMaxCoeffs> poles{};
  std::array<TComplex, kMaxCoeffs> zeros{};
  MakePlayable(0);
  if (!poly_roots::FindRoots(aCoeff.data(), n, poles.data()) ||
      !poly_roots::FindRoots(bCoeff.data(), n, zeros.data())) {
    scale = 0;
    poleCascade.count = 0;
    zeroCascade.count = 0;
    return false;
  }
  if (mapDs) {
    for (auto* roots : {&poles, &zeros}) {
      for (int i = 0; i < n; ++i) {
        TComplex& r = (*roots)[static_cast<std::size_t>(i)];
        if (r == TComplex(-1, 0)) continue;  // the bilinear map keeps -1 at -1
        // Going through the bilinear variable divides frequency by 16: a root at 0.5 gives s =
        // -0.3333 / 16 = -0.0208 and returns as about 0.959.
        const TComplex s = (r - 1.0) / (r + 1.0) / 16.0;
        r = (1.0 + s) / (1.0 - s);
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    TComplex& p = poles[static_cast<std::size_t>(i)];
    const double radius = std::abs(p);
    // Reflection keeps the magnitude response up to a constant, which scale absorbs: a pole at 2
    // moves to 0.5 and scale is halved.
    if (radius > 1) {
      p = 1.0 / std::conj(p);
      scale /= radius;
    }
    // Poles on or just inside the circle are pulled in too, so their response still decays.
    if (std::abs(p) > 0.9999999) p *= 0.9999999;
  }
  poly_roots::PolyFromRoots(poles.data(), n, aCoeff.data());
  poleCascade.BuildFromRoots(poles.data(), n);
  poly_roots::PolyFromRoots(zeros.data(), n, bCoeff.data());
  zeroCascade.BuildFromRoots(zeros.data(), n);
  return true;
}

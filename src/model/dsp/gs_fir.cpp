/*
 * Designs a windowed FIR filter and evaluates it over the frequency grid. An ideal band is laid
 * out on the bins, transformed to an impulse, cut to N taps around its centre and weighted by a
 * window. Compute asks for the taps first, and they are designed again only when the key of
 * length, band edges and window differs. The two large work arrays are borrowed from the pool at
 * the first design and returned by the destructor.
 */
#include "gs_fir.h"

#include <algorithm>
#include <cmath>

#include "biquad_cookbook.h"
#include "core/support/fft.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/support/pool.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "gs_block.h"
#include "core/components/param_text.h"
#include "gs_values.h"

// In the order of firWinType; the entries after Bartlett also match the rows of kCosineWindows.
const char* const FIR::kWindowNames[5] = {"Bartlett", "Hamming", "Blackman", "Blackman-Harris 67dB",
                                          "Blackman-Harris 92dB"};

namespace {

constexpr int kHalf = FIR::kBins / 2;

// The nearest bin, held to 0..kHalf: 1000 Hz at 48000 Hz is 2730.67, so bin 2731. NaN and negative
// input give 0, and the upper test comes before the cast so that a huge value never reaches it.
int Bin(double f, double fs) {
  const double x = f / fs * FIR::kBins + 0.5;
  if (!(x > 0)) return 0;
  return x >= kHalf ? kHalf : static_cast<int>(x);
}

// The cosine windows' a0..a3.
constexpr double kCosineWindows[4][4] = {{0.54, -0.46, 0, 0},
                                         {0.42, -0.5, 0.08, 0},
                                         {0.42323, -0.49755, 0.07922, 0},
                                         {0.35875, -0.48829, 0.14128, -0.01168}};

// Weight of tap k, counted from the edge towards the centre h. Bartlett rises in a straight line
// from 0; the others sum cosines from row window - 1, so Hamming starts at 0.54 - 0.46 = 0.08.
double Weight(int window, int k, int h, int n) {
  if (window == 0) return std::min(1.0, static_cast<double>(k) / h);
  const double* a = kCosineWindows[window - 1];
  const double x = kTwoPiRounded * k / n;
  return a[0] + a[1] * std::cos(x) + a[2] * std::cos(2 * x) + a[3] * std::cos(3 * x);
}

}  // namespace

// Until the first design the taps hold a unit impulse at the middle of the default 513.
FIR::FIR(TGsComponent& block) : GsBase(block), taps(kMaxTaps, 0.0) { taps[256] = 1.0; }

FIR::~FIR() {
  if (!owner.owner) return;
  TDPoZeFiltList& pool = owner.context().pool();
  // A slot still at -1 was never borrowed.
  if (spectrumSlot_ >= 0) pool.ReleaseBigBuffer(spectrumSlot_);
  if (impulseSlot_ >= 0) pool.ReleaseBigBuffer(impulseSlot_);
}

double FIR::Fs() const { return EffectiveFs(useGlobalFs, _fs); }

bool FIR::DesignTaps() {
  const double fs = Fs();
  const int kLp = Bin(fcLp, fs), kHp = Bin(fcHp, fs);
  const int n = std::clamp(N, kMinTaps, kMaxTaps);
  const int window = std::clamp<int>(firWinType, 0, kWindows - 1);
  const DesignKey key{n, kLp, kHp, window};
  // The sampling rate is not in the key itself; it matters only through the two bins.
  if (key == designed_) return true;
  if (!spectrum_) {
    if (TDPoZeFiltList* pool = owner.ArrayPool()) {
      spectrum_ = pool->GetBigBuffer(&spectrumSlot_);
      impulse_ = pool->GetBigBuffer(&impulseSlot_);
    }
  }
  if (!spectrum_ || !impulse_) return false;

  std::fill(spectrum_, spectrum_ + kBins, TComplex());
  // With the high-pass edge below the low-pass edge, only the bins between them pass. Otherwise
  // the low band and the high band both pass and the gap between them is blocked.
  if (kHp < kLp) {
    std::fill(spectrum_ + kHp, spectrum_ + kLp, TComplex(1.0));
  } else {
    if (kLp > 1) std::fill(spectrum_ + 1, spectrum_ + kLp, TComplex(1.0));
    if (kHp < kHalf) std::fill(spectrum_ + kHp, spectrum_ + kHalf, TComplex(1.0));
  }
  if (kHp == 0) spectrum_[0] = 1.0;
  // Mirroring the lower half makes the spectrum symmetric, which gives a real, symmetric impulse
  // and so linear phase.
  for (int k = 1; k < kHalf; ++k) spectrum_[kBins - k] = spectrum_[k];
  if (!owner.context().fft().Transform(spectrum_, impulse_, kBins, true)) return false;

  const int h = n / 2;
  // Negative times wrap to the end of the impulse. For n = 513, taps 0..255 come from bins
  // 130816..131071 and taps 256..512 from bins 0..256. Dividing by kBins scales the inverse
  // transform.
  for (int k = 0; k < h; ++k) taps[static_cast<std::size_t>(k)] = impulse_[kBins - h + k].real() / kBins;
  for (int k = 0; k <= h; ++k) taps[static_cast<std::size_t>(h + k)] = impulse_[k].real() / kBins;
  for (int k = 0; k < h; ++k) {
    // One weight serves both mirrored taps, which keeps the symmetry; the centre tap is left at
    // full weight.
    const double w = Weight(window, k, h, n);
    taps[static_cast<std::size_t>(k)] *= w;
    taps[static_cast<std::size_t>(n - 1 - k)] *= w;
  }
  // Stored only after success, so a failed design is tried again at the next call.
  designed_ = key;
  ++designCount;
  return true;
}

void FIR::Compute(const TComplex* s) {
  const int count = GetFreqPointCount(), step = GetFreqStep();
  if (!DesignTaps()) {
    for (int i = 0; i < count; i += step) owner.response[static_cast<std::size_t>(i)] = 1.0;
    return;
  }
  const double fs = Fs();
  const int n = designed_.n;
  const int h = n / 2;
  for (int i = 0; i < count; i += step) {
    const double theta = s[i].imag() / fs;
    const TComplex z1(std::cos(theta), -std::sin(theta));
    TComplex sum = 0;
    // Horner's scheme from the last tap down: the sum of taps[k]·z^-k without computing any
    // powers.
    for (int k = n - 1; k >= 0; --k) sum = sum * z1 + taps[static_cast<std::size_t>(k)];
    // The tiny offset keeps a sum of exactly zero from giving a zero response.
    TComplex hv = 1e-9 + sum;
    // Advances the response by h samples, which cancels the delay of a symmetric filter of odd
    // length: 256 samples for 513 taps.
    if (nonCausal) hv *= TComplex(std::cos(theta * h), std::sin(theta * h));
    owner.response[static_cast<std::size_t>(i)] = hv;
  }
}

void FIR::DrawLines(std::vector<GsDrawLine>& lines) {
  const double fs = Fs();
  lines.push_back({kWindowNames[std::min<int>(firWinType, 4)], "", ""});
  lines.push_back({"fs", PatternText("%2.0f", fs), "Hz"});
  // An edge at or beyond half the sampling rate is not listed, nor is a high-pass edge of 0 below.
  if (fcLp < fs / 2) lines.push_back({"fcLp", PatternText("%2.0f", fcLp), "Hz"});
  if (fcHp > 0) lines.push_back({"fcHp", PatternText("%2.0f", fcHp), "Hz"});
  lines.push_back({"N", FmtInt(N).str(), ""});
}

void FIR::Describe(std::vector<std::string>& lines) {
  lines.push_back(std::string(" ") + kWindowNames[std::min<int>(firWinType, 4)]);
  lines.push_back(" fs   = " + PatternText("%2.0f", Fs()) + " Hz");
  lines.push_back(" fcLp = " + PatternText("%2.0f", fcLp) + " Hz");
  lines.push_back(" fcHp = " + PatternText("%2.0f", fcHp) + " Hz");
  lines.push_back(" N    = " + FmtInt(N).str());
}

void FIR::Save(std::ostream& out) {
  WriteKeyInt(out, "    useGlobalFs", useGlobalFs);
  WriteKeyE9(out, "    _fs", _fs);
  WriteKeyInt(out, "    firWinType", firWinType);
  WriteKeyInt(out, "    N", N);
  WriteKeyE9(out, "    fcLp", fcLp);
  WriteKeyE9(out, "    fcHp", fcHp);
  WriteKeyInt(out, "    nonCausal", nonCausal);
}

bool FIR::Load(std::string& line, std::istream&) {
  return ReadKeyBool(line, "useGlobalFs", useGlobalFs) || ReadKeyChecked(line, GsValues::kFs, _fs) ||
         ReadKeyChoice(line, "firWinType", firWinType, ChoiceRange{0, kWindows - 1}) || ReadKeyInt(line, "N", N) ||
         ReadKeyChecked(line, GsValues::kFirFcLp, fcLp) || ReadKeyChecked(line, GsValues::kFirFcHp, fcHp) ||
         ReadKeyBool(line, "nonCausal", nonCausal);
}

void FIR::Repair(GsLoadNotes& notes) {
  const int n = std::clamp(N, kMinTaps, kMaxTaps);
  if (n != N) notes.push_back(HeldValueNote("N", FmtInt(N).str(), FmtInt(n).str()));
  N = n;
  // The replacements equal the starting values of the fields; finite numbers pass unchanged.
  for (auto [key, v, used] : {std::tuple{"_fs", &_fs, 48000.0}, std::tuple{"fcLp", &fcLp, 1000.0},
                              std::tuple{"fcHp", &fcHp, 500.0}}) {
    if (std::isfinite(*v)) continue;
    notes.push_back(HeldValueNote(key, FmtE9(*v).str(), FmtE9(used).str()));
    *v = used;
  }
}

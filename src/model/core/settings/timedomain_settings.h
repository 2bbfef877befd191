#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/kept_lines.h"
#include "core/circuit/complex.h"
#include "core/plot/curve.h"
#include "core/support/fft.h"

class TGenSettings;
class TPlotXYBase;

namespace gensettings {

// The time-response view: which signal is formed from the simulated
// response, and its sampling.
struct TimedomainSettings {
  static constexpr int kMaxTransform = 131072;  // 2 * the largest N_
  static constexpr std::array<int, 10> kSampleCounts = {128,  256,  512,   1024,  2048,
                                                        4096, 8192, 16384, 32768, 65536};
  static constexpr std::array<int, 10> kSampleRates = {8000,  11025, 16000, 22050, 32000,
                                                       44100, 48000, 64000, 88200, 96000};
  static constexpr int kMaxShown = 8192;
  static constexpr int kMinSquareWave = 1;
  static constexpr int kMaxSquareWave = 200000;
  static constexpr int kDefaultN = 1024;
  static constexpr int kDefaultFs = 44100;

  TimedomainSettings();
  TimedomainSettings(const TimedomainSettings&) = delete;  // the curve points into y
  TimedomainSettings& operator=(const TimedomainSettings&) = delete;

  TCurve curve;               // drawn from y
  TCurves curves;             // the group of the time-domain page
  int N_ = kDefaultN;         // samples computed; the transform has 2 N_
  int ND = 1024;              // samples shown, 1..min(8192, N_)
  int fs = kDefaultFs;        // sample rate of the signal
  int f_ = 1000;              // square-wave fundamental (Hz)
  bool enable = true;
  // The signal shown and the time of each sample (ms), N_ each: sized by
  // the first computation (most designs never show the view) and again when
  // N_ has changed, which moves them; Compute points the curve at y anew and
  // AttachCurves hands both to the plot, so attach again after a change.
  std::vector<double> y;
  std::vector<double> t;
  std::uint8_t type = 0;      // 0 impulse, 1 step, 2 energy-time, 3 square wave

  // The values the view can use, nearest to what a file holds: N_ within
  // 128..65536 rounded up to a power of two, the listed rate nearest to fs,
  // ND within 1..min(8192, N_), f_ within 1..200000.
  static int ClampSampleCount(int n);
  static int NearestSampleRate(int rate);
  static int ClampShown(int shown, int sampleCount);
  static int ClampSquareWave(int f);
  // Applies all four; true when a value changed.
  bool ClampValues();
  // Samples the kernel's main lobe is delayed by: a quarter of N_ for the
  // two smallest sizes (so the peak is among the samples shown), else 256.
  static int PreDelay(int sampleCount);

  // Forms y from the design's complex response on the settings' grid, with
  // the FFT cache of the settings' owner (nothing without an owner).
  void Compute(const TGenSettings& settings, const TComplex* response);
  void Compute(const TGenSettings& settings, const TComplex* response, TFFT& fft);
  // Hands the curve to a plot's left group over the time axis t (ms);
  // before the first Compute the plot gets no abscissa and draws nothing.
  void AttachCurves(TPlotXYBase& plot);

  void Save(std::ostream& out) const;
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;

 private:
  // t holds k * 1000 / timeRate_ for every k.
  int timeRate_ = kDefaultFs;
  // Sizes y and t to N_, keeping what they hold; nothing before the first
  // computation unless asked.
  void FitBuffers(bool evenWhenEmpty);
};

}  // namespace gensettings

#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "complex.h"
#include "curve.h"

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
  std::vector<double> y;      // the signal shown
  std::vector<double> t;      // time of each sample (ms)
  // Work space of the computation, sized once by it.
  std::vector<TComplex> workA;
  std::vector<TComplex> workB;
  std::vector<double> energy;
  std::uint8_t type = 0;      // 0 impulse, 1 step, 2 energy-time, 3 square wave

  static bool IsSampleCount(int n);
  static bool IsSampleRate(int rate);

  void Save(std::ostream& out) const;
  void Load(std::string& line, std::istream& in);
};

}  // namespace gensettings

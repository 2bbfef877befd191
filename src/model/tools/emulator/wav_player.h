#pragma once
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "emulator_inout.h"
#include "wav_source.h"

// Plays a WAV file into the emulator: a reader thread fills a lock-free
// single-producer ring (4 x 8192 frames) from the file, wrapping to the
// interval's start at its end or at the end of the data (the interval is
// read afresh at each wrap); the audio side takes frames without waiting,
// and playPos follows the frames taken.
class WavPlayer : public EmuFileInput {
 public:
  static constexpr int kRingFrames = 4 * 8192;

  WavPlayer(std::unique_ptr<WavSource> source, TEmulatorInOut& io);
  ~WavPlayer() override;
  WavPlayer(const WavPlayer&) = delete;
  WavPlayer& operator=(const WavPlayer&) = delete;

  int Take(double* left, double* right, int n) override;
  // Frames ready in the ring (tests wait for the reader with it).
  int ready() const;

 private:
  void Fill();
  long long IntervalStartFrame() const;

  std::unique_ptr<WavSource> source_;
  TEmulatorInOut& io_;
  std::vector<double> left_;
  std::vector<double> right_;
  std::vector<long long> position_;  // the file frame of each ring slot
  std::atomic<long long> written_{0};
  std::atomic<long long> taken_{0};
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

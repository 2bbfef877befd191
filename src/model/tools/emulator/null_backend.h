#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "audio_backend.h"
#include "core/support/random.h"
#include "emu_channels.h"

class TEmulator;

// The back end of the tests: no device. It runs the block routine of the
// flavour the stored access method names (16-bit with the speaker map for
// ALSA and the wave back end, JACK's interleaved format with 10 outputs)
// on buffers of its own, paced at the sample rate, free-running, or only
// when pumped. It records the output bytes (up to a capacity reserved at
// start), feeds device input from a seeded generator and reports a CPU
// load that tests may inject.
class EmuNullBackend : public AudioBackend {
 public:
  enum class Mode { Paced, FreeRunning, Manual };

  EmuNullBackend(TEmulator& emulator, Mode mode, std::size_t recordBytes = 0);
  ~EmuNullBackend() override;

  std::vector<std::string> OutputDevices() override { return {"Null output"}; }
  std::vector<std::string> InputDevices() override { return {"Null input"}; }
  bool Start(std::string& error) override;
  void Stop() override;
  bool IsRunning() const override { return running_.load(); }
  double CpuLoad() const override;

  // Manual mode: runs n blocks on the calling thread.
  void Pump(int blocks);
  void InjectCpuLoad(double load) { injectedLoad_.store(load); }
  long long blocks() const { return blocks_.load(); }
  // The recorded output bytes; read after Stop.
  const std::vector<std::uint8_t>& recorded() const { return recorded_; }
  int channels() const { return channels_; }

 private:
  void RunOne();
  void Loop();

  TEmulator& emulator_;
  Mode mode_;
  std::size_t capacity_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
  int frames_ = 512;
  int access_ = 1;
  int channels_ = 2;
  int bytes_ = 2;
  int fs_ = 44100;
  PhysicalMap map_{};
  int jackFormat_ = 3;
  std::vector<std::uint8_t> in_;
  std::vector<std::uint8_t> out_;
  std::vector<std::uint8_t> recorded_;
  TRandom generator_{7};
  std::atomic<long long> blocks_{0};
  std::atomic<double> measuredLoad_{0};
  std::atomic<double> injectedLoad_{-1};
};

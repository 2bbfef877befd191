#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tools/emulator/audio_backend.h"
#include "tools/emulator/emu_channels.h"

class TEmulator;
typedef struct _snd_pcm snd_pcm_t;

// The wave back end: our own layer over ALSA PCM. Devices come from ALSA's
// name hints. The output is 16-bit interleaved with the speaker map's
// channels at the exact rate, in nBufs periods of bufSize frames; it is
// primed with nBufs silent periods, then a refill thread writes one
// processed block per period (an xrun is recovered and counted). With
// device input a capture thread hands whole periods to the refill thread
// through a lock-free exchange. PortAudio plays no part; no CPU load.
class AlsaWaveBackend : public AudioBackend {
 public:
  explicit AlsaWaveBackend(TEmulator& emulator);
  ~AlsaWaveBackend() override;
  AlsaWaveBackend(const AlsaWaveBackend&) = delete;
  AlsaWaveBackend& operator=(const AlsaWaveBackend&) = delete;

  std::vector<std::string> OutputDevices() override;
  std::vector<std::string> InputDevices() override;
  bool Start(std::string& error) override;
  void Stop() override;
  bool IsRunning() const override { return running_; }
  double CpuLoad() const override { return 0; }
  const char* ErrorCaption() const override { return caption_; }

  // Processed blocks written since the start, and xruns recovered.
  long long blocks() const { return blocks_.load(std::memory_order_relaxed); }
  long long xruns() const { return xruns_.load(std::memory_order_relaxed); }

 private:
  // Whole input periods from the capture thread to the refill thread:
  // three slots, the middle one swapped atomically; a fresh flag in the
  // exchanged index says the middle slot holds a new period.
  class PeriodExchange {
   public:
    void Reset(std::size_t samples);
    std::int16_t* WriteSlot() { return slots_[static_cast<std::size_t>(back_)].data(); }
    void Publish();
    // The newest period (the last one again when none came since).
    const std::int16_t* Latest();

   private:
    static constexpr int kFresh = 4;
    std::array<std::vector<std::int16_t>, 3> slots_;
    std::atomic<int> middle_{1};
    int back_ = 0;
    int front_ = 2;
  };

  bool Fail(const char* caption, int code, std::string& error);
  void Refill();
  void Capture();

  TEmulator& emulator_;
  const char* caption_ = "Open audio device (output)";
  snd_pcm_t* playback_ = nullptr;
  snd_pcm_t* capture_ = nullptr;
  std::thread refill_;
  std::thread capture_thread_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  PhysicalMap map_{};
  int frames_ = 512;
  std::vector<std::int16_t> out_;
  PeriodExchange input_;
  std::atomic<long long> blocks_{0};
  std::atomic<long long> xruns_{0};
};

#pragma once
#include <portaudio.h>

#include <atomic>
#include <string>
#include <vector>

#include "tools/emulator/audio_backend.h"
#include "tools/emulator/emu_block_routines.h"
#include "tools/emulator/emu_channels.h"

class TEmulator;
struct EmuBackendSettings;

// The emulator's stream through PortAudio, in one of two flavours:
// - ALSA: interleaved 16-bit, the speaker map's physical channels, input
//   only with device input, the stored latency;
// - JACK: the device's channels (at most 10 out, 30 in) in the stored
//   sample format, input opened when the device has any, the device's low
//   latencies; the server fixes the rate.
// Host APIs are found by type; a missing one gives empty lists. The block
// size is fixed to the stored one, so PortAudio hands the routine exactly
// that many frames. PortAudio must be initialised by the caller.
class PortAudioBackend : public AudioBackend {
 public:
  enum class Flavour { Alsa, Jack };

  PortAudioBackend(TEmulator& emulator, Flavour flavour);
  ~PortAudioBackend() override;
  PortAudioBackend(const PortAudioBackend&) = delete;
  PortAudioBackend& operator=(const PortAudioBackend&) = delete;

  std::vector<std::string> OutputDevices() override;
  std::vector<std::string> InputDevices() override;
  bool Start(std::string& error) override;
  void Stop() override;
  bool IsRunning() const override { return running_; }
  double CpuLoad() const override;

  // PortAudio's device index of each output entry of the last lists.
  const std::vector<int>& outputDeviceMap() const { return outputMap_; }
  // Blocks the stream has run since it started.
  long long blocks() const { return blocks_.load(std::memory_order_relaxed); }
  // Callbacks whose frame count was not the stored block size.
  long long oddBlocks() const { return oddBlocks_.load(std::memory_order_relaxed); }
  // Channels of the open stream.
  int outputChannels() const { return nOut_; }
  int inputChannels() const { return nIn_; }

 private:
  static int Callback(const void* in, void* out, unsigned long frames,
                      const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                      void* userData);
  std::vector<std::string> List(bool output);
  // padsio for ALSA, paasio for JACK.
  const EmuBackendSettings& settings() const;
  // The stored output device's PortAudio index, or paNoDevice with
  // "No output device" for an empty list.
  PaDeviceIndex ChosenOutput(std::string& error);
  bool OpenAlsa(std::string& error);
  bool OpenJack(std::string& error);
  bool Launch(const PaStreamParameters* in, const PaStreamParameters& out, std::string& error);

  TEmulator& emulator_;
  Flavour flavour_;
  PaStream* stream_ = nullptr;
  bool running_ = false;
  std::vector<int> outputMap_;
  std::vector<int> inputMap_;
  PhysicalMap map_{};
  JackLayout layout_{};
  int nOut_ = 0;
  int nIn_ = 0;
  int frames_ = 512;
  std::atomic<long long> blocks_{0};
  std::atomic<long long> oddBlocks_{0};
};

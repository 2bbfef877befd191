#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/tool_services.h"
#include "tools/emulator/audio_backend.h"
#include "tools/emulator/emulator.h"

class TFFT;
class TFftWorkBuffers;

// The program's one emulator: the engine, its audio back end and the file
// player, behind the calls the main window makes around design changes.
// GUI thread only; the audio side runs inside the back end.
class EmulatorEngine : public EmulatorService {
 public:
  using BackendFactory = std::function<std::unique_ptr<AudioBackend>(TEmulator&)>;
  using DesignSource = std::function<TGenFilter*()>;

  // backends makes the back end of the stored access method (called again
  // when it changes); design names the current design.
  EmulatorEngine(std::recursive_mutex& lock, const TFFT& fft, TFftWorkBuffers& work, BackendFactory backends,
                 DesignSource design);
  ~EmulatorEngine() override;

  TEmulator& emulator() { return emulator_; }
  TEmulatorInOut& io() { return emulator_.io(); }
  // The back end of the current access method (made on first use).
  AudioBackend& backend();

  // Designs every filter for the current rate and block size, resets them,
  // then starts the input and the stream (TEmulatorInOut::Start). False
  // with the user's message (caption, text) when it could not.
  struct Refusal {
    std::string caption;
    std::string message;
  };
  bool Start(Refusal& refusal, std::vector<std::string>* designFailures = nullptr);
  // Reads a WAV file's header (the file is closed again): its rate, kind
  // and length go to the settings. False with the user's message.
  bool ProbeWavFile(const std::string& path, Refusal& refusal);
  double CpuLoad() const;

  // --- EmulatorService ------------------------------------------------
  void PauseStream() override { emulator_.PauseStream(); }
  void ResumeStream() override;
  void MuteNextBlock() override { emulator_.muteNextBlock.store(true); }
  void StopStream() override;
  void BuildFreqTables(TGenFilter& design) override { emulator_.BuildFreqTables(&design); }
  void CollectDrivers(TGenFilter& design) override { emulator_.CollectDrivers(&design); }
  void ForgetParts(const std::vector<TComponentBase*>& parts) override;
  bool IsRunning() const override;

 private:
  TEmulator emulator_;
  BackendFactory backends_;
  DesignSource design_;
  std::unique_ptr<AudioBackend> backend_;
  int backendAccess_ = -1;
};

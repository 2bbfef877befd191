#include "emulator_engine.h"

#include "audio/sndfile_wav_source.h"
#include "tools/emulator/wav_player.h"

EmulatorEngine::EmulatorEngine(std::recursive_mutex& lock, const TFFT& fft, TFftWorkBuffers& work,
                               BackendFactory backends, DesignSource design)
    : emulator_(lock, fft, work), backends_(std::move(backends)), design_(std::move(design)) {}

EmulatorEngine::~EmulatorEngine() { StopStream(); }

AudioBackend& EmulatorEngine::backend() {
  const int access = emulator_.io().waveAccess;
  if (!backend_ || backendAccess_ != access) {
    if (backend_) backend_->Stop();
    backend_ = backends_(emulator_);
    backendAccess_ = access;
  }
  return *backend_;
}

bool EmulatorEngine::Start(Refusal& refusal, std::vector<std::string>* designFailures) {
  StopStream();
  TEmulatorInOut& io = emulator_.io();
  AudioBackend& b = backend();
  if (b.OutputDevices().empty()) {
    refusal = {"Open audio device", "No output device"};
    return false;
  }
  // Every filter designed for this rate and block size, then cleared.
  if (design_) emulator_.BuildFreqTables(design_());
  const std::vector<std::string> failures = emulator_.DesignFilters();
  if (designFailures) *designFailures = failures;
  {
    std::lock_guard<std::recursive_mutex> hold(emulator_.lock());
    for (TDPoZeFilt* f : emulator_.filters()) f->ResetState();
  }
  if (io.emulatorInput == static_cast<int>(EmuInput::File)) {
    WavRefusal why;
    std::unique_ptr<WavSource> source = OpenWavSource(io.fileName, why);
    if (!source) {
      refusal = {why.caption, why.message};
      return false;
    }
    io.fileFs = source->sampleRate();
    io.fileLength = static_cast<double>(source->frames()) / io.fileFs;
    io.floatFile = source->isFloat();
    player_ = std::make_unique<WavPlayer>(std::move(source), io);
    io.file.store(player_.get());
  }
  std::string error;
  if (!b.Start(error)) {
    StopStream();
    refusal = {"Open audio device", error};
    return false;
  }
  return true;
}

bool EmulatorEngine::ProbeWavFile(const std::string& path, Refusal& refusal) {
  WavRefusal why;
  std::unique_ptr<WavSource> source = OpenWavSource(path, why);
  if (!source) {
    refusal = {why.caption, why.message};
    return false;
  }
  TEmulatorInOut& io = emulator_.io();
  io.fileFs = source->sampleRate();
  io.floatFile = source->isFloat();
  io.fileLength = static_cast<double>(source->frames()) / io.fileFs;
  return true;
}

double EmulatorEngine::CpuLoad() const { return backend_ ? backend_->CpuLoad() : 0.0; }

void EmulatorEngine::ResumeStream() {
  emulator_.ResumeStream(design_ ? design_() : nullptr, IsRunning() && backendAccess_ == 2);
}

void EmulatorEngine::StopStream() {
  if (backend_) backend_->Stop();
  emulator_.io().file.store(nullptr);
  player_.reset();
}

bool EmulatorEngine::IsRunning() const { return backend_ && backend_->IsRunning(); }

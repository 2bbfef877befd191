/*
 * Runs the emulator's stream for the rest of the program and reports failures as a caption and a
 * text. Start is the main path: it stops what plays, fetches a back end for the stored access
 * method, designs and clears the filters, and only then lets the emulator's input and output open
 * the stream. The back end is made lazily, so load and running state are also answered before one
 * exists.
 */
#include "emulator_engine.h"

#include <algorithm>

#include "audio/sndfile_wav_source.h"

EmulatorEngine::EmulatorEngine(std::recursive_mutex& lock, const TFFT& fft, TFftWorkBuffers& work,
                               BackendFactory backends, DesignSource design)
    : emulator_(lock, fft, work), backends_(std::move(backends)), design_(std::move(design)) {}

EmulatorEngine::~EmulatorEngine() { StopStream(); }

void EmulatorEngine::ForgetParts(const std::vector<TComponentBase*>& parts) {
  // A filter is matched by its owner, not by its own address. When none goes, SetFilters isn't
  // called at all.
  std::vector<TDPoZeFilt*> kept;
  for (TDPoZeFilt* f : emulator_.filters())
    if (std::find(parts.begin(), parts.end(), f->owner) == parts.end()) kept.push_back(f);
  // Under the lock the audio side takes: no block plays a filter that goes.
  if (kept.size() != emulator_.filters().size()) emulator_.SetFilters(std::move(kept));
}

AudioBackend& EmulatorEngine::backend() {
  const int access = emulator_.io().waveAccess;
  // A changed access method replaces the back end at the next call, after stopping the old one; a
  // reference kept from an earlier call is then dangling.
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
    // Held for the resets only and released before the stream starts.
    std::lock_guard<std::recursive_mutex> hold(emulator_.lock());
    for (TDPoZeFilt* f : emulator_.filters()) f->ResetState();
  }
  WavRefusal why;
  if (!io.Start(b, OpenWavSource, why)) {
    refusal = {why.caption, why.message};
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
  // In seconds, from the rate stored just above: 96000 frames at 48000 Hz give 2.0.
  io.fileLength = static_cast<double>(source->frames()) / io.fileFs;
  return true;
}

double EmulatorEngine::CpuLoad() const { return backend_ ? backend_->CpuLoad() : 0.0; }

void EmulatorEngine::ResumeStream() {
  // Without a design source the design passed is null; the flag is true only for a running stream
  // whose back end was made for access method 2.
  emulator_.ResumeStream(design_ ? design_() : nullptr, IsRunning() && backendAccess_ == 2);
}

void EmulatorEngine::StopStream() { emulator_.io().Stop(backend_.get()); }

bool EmulatorEngine::IsRunning() const { return backend_ && backend_->IsRunning(); }

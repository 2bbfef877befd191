// Starting and stopping the emulator's stream: the input, then the back end.
#include "audio_backend.h"
#include "emulator_inout.h"
#include "wav_player.h"

bool TEmulatorInOut::Start(AudioBackend& backend, const WavOpener& openWav, WavRefusal& refusal) {
  Stop(&backend);
  ZeroInput();
  if (emulatorInput == static_cast<int>(EmuInput::File)) {
    std::unique_ptr<WavSource> source = openWav ? openWav(fileName, refusal) : nullptr;
    if (!source) return false;
    // Set before the back end starts, because GetSampleRate answers with fileFs for File input.
    fileFs = source->sampleRate();
    fileLength = static_cast<double>(source->frames()) / fileFs;
    floatFile = source->isFloat();
    auto player = std::make_unique<WavPlayer>(std::move(source), *this);
    // Published before the stream starts, so the first block already finds the reader.
    file.store(player.get());
    player_ = std::move(player);
  }
  std::string error;
  if (!backend.Start(error)) {
    Stop(&backend);
    refusal = {backend.ErrorCaption(), error};
    return false;
  }
  return true;
}

void TEmulatorInOut::Stop(AudioBackend* backend) {
  // The stream has to stop first: its callback may still be taking frames from the reader that is
  // destroyed below.
  if (backend) backend->Stop();
  file.store(nullptr);
  player_.reset();
  playPos.store(intervalStart.load());
}

#include "audio_backends.h"

#include "tools/emulator/null_backend.h"

EmulatorEngine::BackendFactory DefaultAudioBackends() {
  // The device back ends plug in here; until then every access method
  // plays through the paced back end without a device.
  return [](TEmulator& emulator) -> std::unique_ptr<AudioBackend> {
    return std::make_unique<EmuNullBackend>(emulator, EmuNullBackend::Mode::Paced);
  };
}

#include "audio_backends.h"

#include <cstdlib>

#include "audio/audio_backends.h"

EmulatorEngine::BackendFactory DefaultAudioBackends() {
  // The stored access method's device back end; QUENOR6_AUDIO_BACKEND=null
  // plays every access method through the paced back end without a device.
  return [](TEmulator& emulator) -> std::unique_ptr<AudioBackend> {
    return MakeAudioBackend(emulator, emulator.io().waveAccess, std::getenv(kAudioBackendVariable));
  };
}

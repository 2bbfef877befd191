/*
 * Turns the stored access method into a newly made back end that the caller owns and must start,
 * with the switch taking precedence.
 */
#include "audio_backends.h"

#include <string>

#include "alsa_wave_backend.h"
#include "portaudio_backend.h"
#include "tools/emulator/null_backend.h"

std::unique_ptr<AudioBackend> MakeAudioBackend(TEmulator& emulator, int waveAccess, const char* backendSwitch) {
  if (backendSwitch && std::string(backendSwitch) == "null")
    return std::make_unique<EmuNullBackend>(emulator, EmuNullBackend::Mode::Paced);
  switch (waveAccess) {
    case 0: return std::make_unique<AlsaWaveBackend>(emulator);
    case 2: return std::make_unique<PortAudioBackend>(emulator, PortAudioBackend::Flavour::Jack);
    // 1 and every unlisted number, such as 7, come here.
    default: return std::make_unique<PortAudioBackend>(emulator, PortAudioBackend::Flavour::Alsa);
  }
}

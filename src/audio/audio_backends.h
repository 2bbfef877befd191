#pragma once
#include <memory>

#include "tools/emulator/audio_backend.h"

class TEmulator;

// The variable that puts the Null back end in place of every device back
// end ("null"; for tests and demonstrations without sound).
inline constexpr const char* kAudioBackendVariable = "QUENOR6_AUDIO_BACKEND";

// The back end of the stored access method: 0 the wave back end over ALSA
// PCM, 1 ALSA and 2 JACK through PortAudio. backendSwitch is the value of
// QUENOR6_AUDIO_BACKEND (null when unset): "null" gives the paced Null
// back end, which runs the routine of the same access method.
std::unique_ptr<AudioBackend> MakeAudioBackend(TEmulator& emulator, int waveAccess, const char* backendSwitch);

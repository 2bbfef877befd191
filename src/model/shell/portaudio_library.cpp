#include <portaudio.h>

#include "audio_library.h"

bool PortAudioLibrary::Initialize(std::string& error) {
  const PaError result = Pa_Initialize();
  if (result == paNoError) return true;
  error = Pa_GetErrorText(result);
  return false;
}

void PortAudioLibrary::Terminate() { Pa_Terminate(); }

#include <pa_jack.h>
#include <portaudio.h>

#include <cstdlib>

#include <dlfcn.h>

#include "audio_library.h"

namespace {

void Discard(const char*) {}

// ALSA's snd_lib_error_handler_t.
void DiscardAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool QuietJackClientLibrary() {
  // Looked up, not linked: PortAudio brings the library in where it was
  // built with JACK, and then its symbols are in the process.
  using MessageFunction = void (*)(const char*);
  using SetFunction = void (*)(MessageFunction);
  auto* setError = reinterpret_cast<SetFunction>(::dlsym(RTLD_DEFAULT, "jack_set_error_function"));
  auto* setInfo = reinterpret_cast<SetFunction>(::dlsym(RTLD_DEFAULT, "jack_set_info_function"));
  if (!setError && !setInfo) return false;
  ::setenv("JACK_NO_START_SERVER", "1", 0);
  if (setError) setError(&Discard);
  if (setInfo) setInfo(&Discard);
  return true;
}

bool QuietAlsaLibrary(bool quiet) {
  // Looked up as the JACK functions are: PortAudio brings the library in.
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto* set = reinterpret_cast<SetHandler>(::dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"));
  if (!set) return false;
  // A null handler is ALSA's own, which prints.
  set(quiet ? &DiscardAlsa : nullptr);
  return true;
}

bool PortAudioLibrary::Initialize(std::string& error) {
  if (!jackChosen_) QuietJackClientLibrary();
  QuietAlsaLibrary(!(alsaChosen_ && alsaChosen_()));
  // The name the JACK server shows for our ports (quenor:out_0, ...).
  PaJack_SetClientName("quenor");
  const PaError result = Pa_Initialize();
  if (result == paNoError) return true;
  error = Pa_GetErrorText(result);
  return false;
}

void PortAudioLibrary::Terminate() { Pa_Terminate(); }

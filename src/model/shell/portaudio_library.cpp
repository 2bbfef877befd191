#include <pa_jack.h>
#include <portaudio.h>

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include "audio_library.h"

namespace {

using MessageFunction = void (*)(const char*);

void Discard(const char*) {}

// ALSA's snd_lib_error_handler_t.
void DiscardAlsa(const char*, int, const char*, int, const char*, ...) {}

void ToStderr(const char* text) {
  std::fputs(text, stderr);
  std::fputc('\n', stderr);
}

// JACK_NO_START_SERVER was set here, not by the user.
bool noStartSetHere = false;

// Sends the JACK client library's error and info messages to `to`. Looked
// up, not linked: PortAudio brings the library in where it was built with
// JACK, and then its symbols are in the process.
bool RouteJackMessages(MessageFunction to) {
  using SetFunction = void (*)(MessageFunction);
  auto* setError = reinterpret_cast<SetFunction>(::dlsym(RTLD_DEFAULT, "jack_set_error_function"));
  auto* setInfo = reinterpret_cast<SetFunction>(::dlsym(RTLD_DEFAULT, "jack_set_info_function"));
  if (!setError && !setInfo) return false;
  if (setError) setError(to);
  if (setInfo) setInfo(to);
  return true;
}

}  // namespace

bool QuietJackClientLibrary() {
  if (!RouteJackMessages(&Discard)) return false;
  if (!std::getenv("JACK_NO_START_SERVER")) {
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    noStartSetHere = true;
  }
  return true;
}

bool LetJackClientLibrarySpeak() {
  if (noStartSetHere) {
    ::unsetenv("JACK_NO_START_SERVER");
    noStartSetHere = false;
  }
  return RouteJackMessages(&ToStderr);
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
  if (jackChosen_ && jackChosen_()) {
    LetJackClientLibrarySpeak();
  } else {
    QuietJackClientLibrary();
  }
  QuietAlsaLibrary(!(alsaChosen_ && alsaChosen_()));
  // The name the JACK server shows for our ports (quenor:out_0, ...).
  PaJack_SetClientName("quenor");
  const PaError result = Pa_Initialize();
  if (result == paNoError) return true;
  error = Pa_GetErrorText(result);
  return false;
}

void PortAudioLibrary::Terminate() { Pa_Terminate(); }

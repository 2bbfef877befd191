#pragma once
#include <functional>
#include <string>
#include <utility>

class Prompter;
class RunLog;

// The audio library as the program starts and ends it (PortAudio in the
// program; tests use a fake).
class AudioLibrary {
 public:
  virtual ~AudioLibrary() = default;
  // False with the library's own error text when it could not start.
  virtual bool Initialize(std::string& error) = 0;
  virtual void Terminate() = 0;
  // Ends and starts the library again, so that it looks for its devices
  // anew (a JACK server started since appears). Only while no stream runs.
  virtual bool Reinitialize(std::string& error) {
    Terminate();
    return Initialize(error);
  }
};

// PortAudio's Pa_Initialize and Pa_Terminate. PortAudio probes every host
// API it was built with, JACK included: with no JACK server running, the
// JACK client library then prints its connection failures on stderr at
// every start. Unless JACK is chosen, the probe does not start a server and
// the JACK library's messages are silenced; with JACK chosen, JACK speaks
// and may start its server. ALSA's library prints a line for every device
// of its configuration that the probe cannot open (some sixty without a
// sound card); its messages are silenced unless the user works with an ALSA
// device. Both choices are asked at every start, so that a restart after a
// choice in the emulator window follows it. The program is the JACK client
// "quenor".
class PortAudioLibrary : public AudioLibrary {
 public:
  explicit PortAudioLibrary(std::function<bool()> jackChosen, std::function<bool()> alsaChosen = {})
      : jackChosen_(std::move(jackChosen)), alsaChosen_(std::move(alsaChosen)) {}
  explicit PortAudioLibrary(bool jackChosen = false, std::function<bool()> alsaChosen = {})
      : PortAudioLibrary([jackChosen] { return jackChosen; }, std::move(alsaChosen)) {}
  bool Initialize(std::string& error) override;
  void Terminate() override;

 private:
  std::function<bool()> jackChosen_;
  std::function<bool()> alsaChosen_;
};

// Makes the JACK client library quiet when it is loaded in the process:
// no server started by a probe (JACK_NO_START_SERVER, unless the user set
// it) and no error or info messages. True when the library was found.
bool QuietJackClientLibrary();
// Silences ALSA's library messages (its error handler discards them), or,
// with quiet false, gives them back to ALSA's own handler. True when the
// library is loaded in the process.
bool QuietAlsaLibrary(bool quiet);
// Undoes QuietJackClientLibrary: JACK's messages go to stderr again and a
// probe may start a server (unless the user set JACK_NO_START_SERVER). True
// when the library was found.
bool LetJackClientLibrarySpeak();

inline constexpr const char* kAudioOffCaption = "Audio functions (Ombrix & emulator) disabled";
inline constexpr const char* kAudioOffText =
    "Audio is switched off by QUENOR6_NO_AUDIO=1.\nUnset it (or set it to 0) and restart Quenor\n"
    "to enable audio functions";
// The warning when the library did not start; the same caption.
std::string AudioFailedText(const std::string& error);

struct AudioStart {
  bool started = false;   // Terminate is due at exit
  bool disabled = false;  // "Emulator" and "Ombrix" must be disabled
};

// Start-up step 6. QUENOR6_NO_AUDIO exactly "1" (noAudio, null when unset)
// switches audio off with a warning; otherwise the log gets
// "308 Port audio" and the library starts, and a failure to start is
// treated like the switch, with its own warning.
AudioStart StartAudio(const char* noAudio, AudioLibrary& audio, Prompter& prompter, RunLog& log);

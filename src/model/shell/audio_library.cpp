/*
 * Starts the audio library, or leaves it off when the switch asks for that. The result has exactly
 * one of its two flags set.
 */
#include "audio_library.h"

#include <cstring>

#include "core/document/prompter.h"
#include "run_log.h"

std::string AudioFailedText(const std::string& error) {
  return "The audio library could not be started:\n" + error + "\nAudio functions are disabled.";
}

AudioStart StartAudio(const char* noAudio, AudioLibrary& audio, Prompter& prompter, RunLog& log) {
  AudioStart result;
  if (noAudio && std::strcmp(noAudio, "1") == 0) {
    prompter.warning(kAudioOffText, kAudioOffCaption);
    result.disabled = true;
    return result;
  }
  // Written before the attempt, so the log holds the line even when Initialize fails.
  log.Line("308 Port audio");
  std::string error;
  if (audio.Initialize(error)) {
    result.started = true;
  } else {
    prompter.warning(AudioFailedText(error), kAudioOffCaption);
    result.disabled = true;
  }
  return result;
}

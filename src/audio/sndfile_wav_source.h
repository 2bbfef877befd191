#pragma once
#include <memory>
#include <string>

#include "tools/emulator/wav_source.h"

// Opens a WAV file for the emulator, or says why not:
// - not a readable regular file: "Could not open file" ("Wave file open");
// - and, captioned "WAVE file format error": the first four bytes not
//   "RIFF": "Unknown format, is this a WAVE file?"; a chunk other than the
//   sample data running past the end of the file: "Damaged WAVE file: a
//   chunk runs past the end of the file"; an "INFO" or "adtl" mark outside
//   a list: "Damaged WAVE file: an INFO or adtl chunk outside a LIST
//   chunk"; no "data" chunk: "No WAVE fileformat specified"; a second
//   one: "Damaged WAVE file: more than one data chunk"; a rate outside
//   8000..384000 Hz, as the file states it or as libsndfile reads it:
//   "Unsupported sample rate %d Hz"; refused by libsndfile: its reason
//   ("Channel count is zero."), or "No WAVE fileformat specified" when it
//   does not know the format; not plain WAV with 2 channels of 16-bit PCM
//   or 32-bit float: "Must be stereo 16bit integer or 32bit float".
std::unique_ptr<WavSource> OpenWavSource(const std::string& path, WavRefusal& refusal);

// The same checks and reads on a file held in memory (the fuzz harness).
std::unique_ptr<WavSource> OpenWavSourceFromMemory(std::string bytes, WavRefusal& refusal);

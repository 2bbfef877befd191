#pragma once
#include <cstdint>

#include "emu_channels.h"
#include "emulator_output.h"

class TEmulator;

// The block routine of each back end flavour as a pure function over the
// stream's buffers: it takes the simulation lock with try_lock (a busy lock
// or a block above 8192 frames gives silence), copies device input into the
// engine, runs one engine block and writes the outputs. Nothing here
// allocates, blocks or touches a file.

// ALSA and the wave back end: interleaved 16-bit; in is 2 channels (null
// without device input); out has map.nPhys channels.
void RunInt16Block(TEmulator& emulator, const std::int16_t* in, std::int16_t* out, int frames,
                   const PhysicalMap& map);

// JACK: interleaved samples of the stream's format; in has nIn channels
// (null or nIn < 2: no device input), out has nOut (at most 10) channels,
// logical output j on channel j.
struct JackLayout {
  int nIn = 0;
  int nOut = 2;
  int inputPair = 0;
  EmuSampleFormat format = EmuSampleFormat::Float32;
};
void RunJackBlock(TEmulator& emulator, const void* in, void* out, int frames, const JackLayout& layout);

// Bytes of one sample of the format.
int SampleBytes(EmuSampleFormat format);

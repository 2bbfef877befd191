#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

class TGenFilter;

// quenor-simdump --emulate: the crossover emulator offline. Designs every
// emulated driver of the design as Start does (the rate from the WAV file,
// the FIR size from twice the block), plays the whole file through the
// engine on the Null back end, pumped block by block once the file's
// frames are ready, and writes the ten logical outputs as a 10-channel WAV
// (float32 full scale 1.0, or int16) of the input's length.
struct EmulateDumpOptions {
  std::string inWav;
  std::string outWav;
  int block = 512;
  bool float32 = true;
  std::uint32_t seed = 1;  // the dither and input noise
};

// False (after a message on err) when the input is refused or the output
// cannot be written. A filter whose design failed is named on err.
bool RunEmulateDump(TGenFilter& design, const EmulateDumpOptions& options, std::ostream& err);

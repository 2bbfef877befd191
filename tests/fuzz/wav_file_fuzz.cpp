// A WAV file for the emulator opened by its path, as the player opens it
// (the file descriptor road, not the memory one): checked and, when
// accepted, read whole, then read again from the middle.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sndfile_wav_source.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Session().writeFile("input.wav", AsText(data, size));
  WavRefusal refusal;
  std::unique_ptr<WavSource> source = OpenWavSource(path, refusal);
  if (!source) return 0;
  std::vector<double> l(1024), r(1024);
  long long total = 0;
  for (int got; (got = source->Read(l.data(), r.data(), 1024)) > 0 && total < (1 << 22);) total += got;
  source->Seek(source->frames() / 2);
  source->Read(l.data(), r.data(), 1024);
  return 0;
}

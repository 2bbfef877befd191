// emu_wav FILE [interval_start interval_end frames]: the emulator's WAV
// reading. Out: refused,caption,message; or info,rate,frames,float, then
// frame,k,L,R of every frame read straight from the file, then (with an
// interval) play,k,L,R,playPos of `frames` frames taken through the reader
// thread in blocks of 512.
#include <charconv>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "audio/sndfile_wav_source.h"
#include "core/document/text_format.h"
#include "dump_registry.h"
#include "tools/emulator/emulator_inout.h"
#include "tools/emulator/wav_player.h"

namespace {

std::string Exact(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

int DumpWav(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  WavRefusal refusal;
  std::unique_ptr<WavSource> source = OpenWavSource(args[0], refusal);
  if (!source) {
    std::cout << "refused," << refusal.caption << ',' << refusal.message << '\n';
    return 0;
  }
  std::cout << "info," << source->sampleRate() << ',' << source->frames() << ',' << (source->isFloat() ? 1 : 0) << '\n';
  if (args.size() < 4) {
    std::vector<double> l(4096), r(4096);
    long long k = 0;
    for (int got; (got = source->Read(l.data(), r.data(), 4096)) > 0;)
      for (int i = 0; i < got; ++i, ++k)
        std::cout << "frame," << k << ',' << Exact(l[static_cast<std::size_t>(i)]) << ','
                  << Exact(r[static_cast<std::size_t>(i)]) << '\n';
    return 0;
  }
  TEmulatorInOut io;
  io.intervalStart = ParseDouble(args[1]);
  io.intervalEnd = ParseDouble(args[2]);
  const int frames = ParseInt(args[3]);
  WavPlayer player(std::move(source), io);
  std::vector<double> l(512), r(512);
  for (int done = 0; done < frames; done += 512) {
    // The test waits for the reader; the audio side never does.
    for (int wait = 0; player.ready() < 512 && wait < 2000; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int got = player.Take(l.data(), r.data(), 512);
    for (int i = 0; i < got; ++i)
      std::cout << "play," << done + i << ',' << Exact(l[static_cast<std::size_t>(i)]) << ','
                << Exact(r[static_cast<std::size_t>(i)]) << ',' << Exact(io.playPos.load()) << '\n';
  }
  return 0;
}

const DumpRegistration kWav("emu_wav", DumpWav);

}  // namespace

// emu_engine: the engine's block routine on test tones, for the numpy
// convolution check. stdin: "run block frames gain seed", then one line a
// filter: "mapL mapR tap0 tap1 ..." (the taps of an FIR filter, a power of
// two from 8192 on). Out: in,k,L,R (the input blocks) and out,ch,k,value
// (logical outputs 1..4 before conversion).
#include <charconv>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/text_format.h"
#include "core/support/dpozefilt.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "core/support/pool.h"
#include "dump_registry.h"
#include "tools/emulator/emulator.h"

namespace {

std::string Exact(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

// The taps as partitions at FFT size p, scaled as a design scales them.
void CommitTaps(TDPoZeFilt& f, const TFFT& fft, const std::vector<double>& taps, int p) {
  f.N_CIRC = static_cast<int>(taps.size());
  const int b = p / 2;
  std::vector<TComplex> frame(static_cast<std::size_t>(p));
  std::vector<TComplex> staged(2 * taps.size());
  for (int part = 0; part < 2 * f.N_CIRC / p; ++part) {
    std::fill(frame.begin(), frame.end(), TComplex{});
    for (int i = 0; i < b; ++i) frame[static_cast<std::size_t>(i)] = 2.0 * f.N_CIRC * taps[static_cast<std::size_t>(part * b + i)] / p;
    fft.Transform(frame.data(), staged.data() + static_cast<std::ptrdiff_t>(part) * p, p, true);
  }
  f.CommitFir(staged.data(), p);
}

int DumpEngine(const std::vector<std::string>&) {
  std::string line;
  if (!std::getline(std::cin, line) || !line.starts_with("run ")) return 2;
  std::istringstream head(line.substr(4));
  int block = 512, frames = 0;
  double gain = 1;
  unsigned seed = 1;
  head >> block >> frames >> gain >> seed;
  std::recursive_mutex lock;
  TFFT fft;
  TFftWorkBuffers work;
  TDPoZeFiltList pool;
  TEmulator emulator(lock, fft, work);
  TEmulatorInOut& io = emulator.io();
  io.emulatorInput = static_cast<int>(EmuInput::Calibration);
  io.fs_ = 48000;
  io.gain = gain;
  io.random.Seed(seed);
  std::vector<std::unique_ptr<TDPoZeFilt>> filters;
  std::vector<TDPoZeFilt*> list;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    int mapL = 0, mapR = 0;
    if (!(in >> mapL >> mapR)) continue;
    std::vector<double> taps;
    std::string token;
    while (in >> token) taps.push_back(ParseDouble(token));
    filters.push_back(std::make_unique<TDPoZeFilt>(nullptr, nullptr, nullptr, &pool));
    TDPoZeFilt& f = *filters.back();
    CommitTaps(f, fft, taps, 2 * block);
    f.mapL = mapL;
    f.mapR = mapR;
    list.push_back(&f);
  }
  emulator.SetFilters(list);
  for (int done = 0; done + block <= frames; done += block) {
    emulator.ProcessBlock(block, EmuSampleFormat::Float32);
    for (int k = 0; k < block; ++k)
      std::cout << "in," << done + k << ',' << Exact(io.inL()[k]) << ',' << Exact(io.inR()[k]) << '\n';
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < block; ++k)
        std::cout << "out," << c << ',' << done + k << ','
                  << Exact(emulator.output().channels[c].samples[static_cast<std::size_t>(k)]) << '\n';
  }
  return 0;
}

const DumpRegistration kEngine("emu_engine", DumpEngine);

}  // namespace

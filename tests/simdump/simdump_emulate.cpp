/*
 * Plays a WAV file through the crossover emulator without a sound device and writes the recorded
 * outputs to another WAV file. The source's length and rate set up the emulator's shared state,
 * the filters are designed, and then blocks are pumped by hand while the player supplies the
 * input. The player must be attached to that state before the backend starts and detached only
 * after it stops. The recording is padded to whole blocks, but the output has the length of the
 * input.
 */
#include "simdump_emulate.h"

#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "audio/sndfile_wav_source.h"
#include "core/document/gen_filter.h"
#include "core/support/fft.h"
#include "core/support/fft_work.h"
#include "tools/emulator/emulator.h"
#include "tools/emulator/null_backend.h"
#include "tools/emulator/wav_player.h"

namespace {

constexpr int kOutputs = 10;

// Waits until the reader has `frames` frames ready; false after 10 s.
bool WaitForFrames(const WavPlayer& player, int frames) {
  // The steady clock is not affected by changes of the system time, so the limit holds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (player.ready() < frames) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Expects interleaved samples of ten channels in the format float32 names. frames may be less than
// data holds; the rest is left out.
bool WriteWav(const std::string& path, const std::vector<std::uint8_t>& data, long long frames, int rate,
              bool float32, std::ostream& err) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = kOutputs;
  info.format = SF_FORMAT_WAV | (float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    err << "error: cannot write " << path << ": " << sf_strerror(nullptr) << '\n';
    return false;
  }
  // The writef functions count frames, not single samples, so one unit here is ten values.
  const sf_count_t written =
      float32 ? sf_writef_float(file, reinterpret_cast<const float*>(data.data()), frames)
              : sf_writef_short(file, reinterpret_cast<const short*>(data.data()), frames);
  const bool ok = written == frames && sf_close(file) == 0;
  if (!ok) err << "error: cannot write " << path << '\n';
  return ok;
}

}  // namespace

bool RunEmulateDump(TGenFilter& design, const EmulateDumpOptions& options, std::ostream& err) {
  WavRefusal refusal;
  std::unique_ptr<WavSource> source = OpenWavSource(options.inWav, refusal);
  if (!source) {
    err << "error: " << options.inWav << ": " << refusal.caption << ": " << refusal.message << '\n';
    return false;
  }
  // Length and rate are read now because the source is moved into the player further down.
  const long long frames = source->frames();
  const int rate = source->sampleRate();

  // Declared before the emulator, so these three are destroyed after it.
  std::recursive_mutex lock;
  TFFT fft;
  TFftWorkBuffers work;
  TEmulator emulator(lock, fft, work);
  TEmulatorInOut& io = emulator.io();
  // JACK's routine: logical output j on channel j, in the chosen format.
  io.waveAccess = 2;
  io.paasio.bufSize = options.block;
  io.sampleFormat = static_cast<int>(options.float32 ? EmuSampleFormat::Float32 : EmuSampleFormat::Int16);
  io.emulatorInput = static_cast<int>(EmuInput::File);
  io.fileFs = rate;
  io.floatFile = source->isFloat();
  // The cast avoids an integer division: 72000 frames at 48000 Hz last 1.5 s.
  io.fileLength = static_cast<double>(frames) / rate;
  io.intervalStart = 0;
  io.intervalEnd = io.fileLength;
  io.random.Seed(options.seed);

  emulator.BuildFreqTables(&design);
  emulator.CollectDrivers(&design);
  // A reason reported here is only a warning; the run goes on.
  for (const std::string& reason : emulator.DesignFilters()) err << "warning: " << reason << '\n';

  // Rounds up so that the last, partly filled block is played too: 1000 frames in blocks of 512
  // give 2 blocks.
  const long long blocks = (frames + options.block - 1) / options.block;
  const int bytes = options.float32 ? 4 : 2;
  // Room for the whole recording: 2 blocks of 512 frames, 10 channels and 4 bytes make 40960
  // bytes.
  EmuNullBackend backend(emulator, EmuNullBackend::Mode::Manual,
                         static_cast<std::size_t>(blocks * options.block * kOutputs * bytes));
  WavPlayer player(std::move(source), io);
  io.file = &player;
  std::string error;
  if (!backend.Start(error)) {
    io.file = nullptr;
    err << "error: " << error << '\n';
    return false;
  }
  bool fed = true;
  for (long long b = 0; b < blocks && fed; ++b) {
    // Pumping by hand runs faster than real time, so each block waits for the reader to have its
    // frames ready.
    fed = WaitForFrames(player, options.block);
    backend.Pump(1);
  }
  backend.Stop();
  // Cleared after Stop and before the player goes out of scope, so io does not keep a dangling
  // pointer.
  io.file = nullptr;
  if (!fed) {
    err << "error: the file's frames did not come in time\n";
    return false;
  }
  // Missing frames do not fail the run; the output is still written.
  if (io.missingFrames.load() != 0) err << "warning: " << io.missingFrames.load() << " frames missing\n";
  return WriteWav(options.outWav, backend.recorded(), frames, rate, options.float32, err);
}

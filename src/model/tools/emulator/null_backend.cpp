/*
 * Runs the emulator's block routines without a sound device, on a thread of its own or on the
 * caller's. Start copies the settings that shape the buffers, so later edits take effect at the
 * next Start. RunOne then makes the input, processes it, measures the time and records the output.
 * Stop joins the thread, after which the recording can be read.
 */
#include "null_backend.h"

#include <algorithm>
#include <cstring>

#include "emu_block_routines.h"
#include "emulator.h"

// With 3 devices a stored 5 becomes 2; with no devices the result is -1.
int ResolveDeviceIndex(int stored, int count) {
  if (count <= 0) return -1;
  return std::clamp(stored, 0, count - 1);
}

EmuNullBackend::EmuNullBackend(TEmulator& emulator, Mode mode, std::size_t recordBytes)
    : emulator_(emulator), mode_(mode), capacity_(recordBytes) {}

// A std::thread destroyed while still joinable ends the program, so it is joined here.
EmuNullBackend::~EmuNullBackend() { Stop(); }

bool EmuNullBackend::Start(std::string& error) {
  Stop();
  TEmulatorInOut& io = emulator_.io();
  access_ = io.waveAccess;
  frames_ = io.activeBackend().bufSize;
  fs_ = io.GetSampleRate();
  if (access_ == 2) {
    channels_ = 10;
    jackFormat_ = std::clamp(io.sampleFormat, 0, 3);
    bytes_ = SampleBytes(static_cast<EmuSampleFormat>(jackFormat_));
  } else {
    map_ = MapPhysicalChannels(io.activeBackend().outPhyCh);
    channels_ = map_.nPhys;
    bytes_ = 2;
    // Returns before running_ is set, so a refused start leaves no thread and IsRunning stays
    // false.
    if (channels_ == 0) {
      error = "Invalid number of channels";
      return false;
    }
  }
  in_.assign(static_cast<std::size_t>(frames_) * 2 * static_cast<std::size_t>(bytes_), 0);
  out_.assign(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_) * static_cast<std::size_t>(bytes_), 0);
  recorded_.clear();
  // Reserved up front so that recording does not reallocate while blocks run.
  recorded_.reserve(capacity_);
  blocks_ = 0;
  stop_ = false;
  running_ = true;
  if (mode_ != Mode::Manual) thread_ = std::thread([this] { Loop(); });
  return true;
}

void EmuNullBackend::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

double EmuNullBackend::CpuLoad() const {
  // A negative value, as at the start, means nothing is injected and the measured load is
  // reported.
  const double injected = injectedLoad_.load();
  return injected >= 0 ? injected : measuredLoad_.load();
}

void EmuNullBackend::Pump(int blocks) {
  for (int b = 0; b < blocks && running_.load(); ++b) RunOne();
}

void EmuNullBackend::RunOne() {
  // Device input: seeded noise on both input channels.
  if (bytes_ == 2 || access_ != 2) {
    // Other JACK formats skip this and keep the zeros set by Start.
    auto* in = reinterpret_cast<std::int16_t*>(in_.data());
    for (int k = 0; k < 2 * frames_; ++k) in[k] = static_cast<std::int16_t>(generator_.Next() - 16384);
  }
  const auto begin = std::chrono::steady_clock::now();
  if (access_ == 2) {
    JackLayout layout;
    layout.nIn = 2;
    layout.nOut = 10;
    layout.format = static_cast<EmuSampleFormat>(jackFormat_);
    RunJackBlock(emulator_, in_.data(), out_.data(), frames_, layout);
  } else {
    RunInt16Block(emulator_, reinterpret_cast<const std::int16_t*>(in_.data()),
                  reinterpret_cast<std::int16_t*>(out_.data()), frames_, map_);
  }
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // The share of the block's own duration: 512 frames at 44100 Hz last 11.6 ms, so 5.8 ms of work
  // gives about 0.5.
  measuredLoad_.store(spent * fs_ / frames_);
  const std::size_t room = capacity_ - recorded_.size();
  // Once the capacity is reached the rest is dropped, possibly in the middle of a block.
  const std::size_t take = std::min(room, out_.size());
  recorded_.insert(recorded_.end(), out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(take));
  blocks_.fetch_add(1);
}

void EmuNullBackend::Loop() {
  auto next = std::chrono::steady_clock::now();
  const auto period = std::chrono::duration<double>(static_cast<double>(frames_) / fs_);
  while (!stop_.load()) {
    RunOne();
    if (mode_ == Mode::Paced) {
      // The deadline moves on from the previous one, not from now, so a late block is followed by
      // shorter waits and the average rate holds.
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
      std::this_thread::sleep_until(next);
    }
  }
}

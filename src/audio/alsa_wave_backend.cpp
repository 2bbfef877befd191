/*
 * Plays the emulator's output through ALSA and, when the device input is selected, feeds it
 * recorded stereo samples, with one thread per direction. Start configures the PCMs, fills the
 * playback queue with silence and then launches the threads. Refill waits for room, renders a
 * block and writes it, while Capture reads periods and hands them over through a three-slot
 * exchange, so neither thread waits for the other. Both watch stop_, which Stop sets before it
 * joins them and closes the handles.
 */
#include "alsa_wave_backend.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>

#include "tools/emulator/emu_block_routines.h"
#include "tools/emulator/emulator.h"

namespace {

constexpr int kWaitMs = 100;  // how often the threads look at the stop flag

// The hinted PCM names for one direction ("Output" or "Input"; a hint
// without a direction serves both).
std::vector<std::string> HintedDevices(const char* direction) {
  std::vector<std::string> names;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return names;
  for (void** hint = hints; *hint; ++hint) {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* io = snd_device_name_get_hint(*hint, "IOID");
    if (name && (!io || std::string(io) == direction)) names.emplace_back(name);
    // ALSA allocates both strings for the caller, so they are released here on every pass; free
    // accepts the null of a missing field.
    std::free(name);
    std::free(io);
  }
  snd_device_name_free_hint(hints);
  return names;
}

// Interleaved S16_LE, channels, exact rate, periods of about `frames`
// frames, about `periods` of them; starts once the whole queue is full.
int Configure(snd_pcm_t* pcm, int channels, int rate, int frames, int periods) {
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  int err = snd_pcm_hw_params_any(pcm, hw);
  if (err >= 0) err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (err >= 0) err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE);
  if (err >= 0) err = snd_pcm_hw_params_set_channels(pcm, hw, static_cast<unsigned>(channels));
  if (err >= 0) err = snd_pcm_hw_params_set_rate(pcm, hw, static_cast<unsigned>(rate), 0);
  snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(frames);
  int dir = 0;
  if (err >= 0) err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir);
  unsigned count = static_cast<unsigned>(periods);
  if (err >= 0) err = snd_pcm_hw_params_set_periods_near(pcm, hw, &count, &dir);
  if (err >= 0) err = snd_pcm_hw_params(pcm, hw);
  if (err < 0) return err;
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_get_params(pcm, &buffer, &period);
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  err = snd_pcm_sw_params_current(pcm, sw);
  // The device may grant a smaller buffer than requested, and a start threshold above the buffer
  // size could not be reached. With 4 periods of 512 frames and a granted buffer of 1920, the
  // threshold is 1920 instead of 2048.
  const snd_pcm_uframes_t queue = std::min<snd_pcm_uframes_t>(buffer, static_cast<snd_pcm_uframes_t>(frames) * static_cast<snd_pcm_uframes_t>(periods));
  if (err >= 0) err = snd_pcm_sw_params_set_start_threshold(pcm, sw, queue);
  // Makes snd_pcm_wait report ready only when a whole block of `frames` can be moved, which is the
  // unit both threads work in.
  if (err >= 0) err = snd_pcm_sw_params_set_avail_min(pcm, sw, static_cast<snd_pcm_uframes_t>(frames));
  if (err >= 0) err = snd_pcm_sw_params(pcm, sw);
  if (err >= 0) err = snd_pcm_prepare(pcm);
  return err;
}

// Moves `frames` frames through the PCM (write or read), recovering from
// xruns; false when the stream cannot go on or stop was asked.
template <class Transfer>
bool TransferAll(snd_pcm_t* pcm, int frames, int channels, const std::atomic<bool>& stop,
                 std::atomic<long long>& xruns, Transfer transfer) {
  // Progress is counted in frames but the callback's offset in samples: after 100 of 256 stereo
  // frames, the next call gets offset 200 and 156 frames.
  int done = 0;
  while (done < frames && !stop.load(std::memory_order_relaxed)) {
    const snd_pcm_sframes_t r = transfer(done * channels, static_cast<snd_pcm_uframes_t>(frames - done));
    if (r == -EAGAIN) continue;
    if (r < 0) {
      // After a successful recovery `done` is kept, so the loop goes on with the remaining frames
      // rather than repeating the block.
      if (snd_pcm_recover(pcm, static_cast<int>(r), 1) < 0) return false;
      xruns.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    done += static_cast<int>(r);
  }
  return done == frames;
}

}  // namespace

// Gives writer, middle and reader three different slots (0, 1 and 2), a split that each later
// exchange preserves. It touches all three without synchronization, so it must run while neither
// thread is active.
void AlsaWaveBackend::PeriodExchange::Reset(std::size_t samples) {
  for (auto& slot : slots_) slot.assign(samples, 0);
  middle_.store(1);
  back_ = 0;
  front_ = 2;
}

void AlsaWaveBackend::PeriodExchange::Publish() {
  // Swaps the filled slot into the middle, marked fresh, and takes the old middle as the next one
  // to write. A period the reader has not fetched by then is dropped. The release half of the
  // exchange makes the samples visible to the reader.
  back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & ~kFresh;
}

const std::int16_t* AlsaWaveBackend::PeriodExchange::Latest() {
  // Without a fresh period the reader keeps its slot and gets the previous samples again. The flag
  // can't vanish between load and exchange, because only the reader clears it; the writer can at
  // most put a newer period there.
  if (middle_.load(std::memory_order_acquire) & kFresh)
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & ~kFresh;
  return slots_[static_cast<std::size_t>(front_)].data();
}

AlsaWaveBackend::AlsaWaveBackend(TEmulator& emulator) : emulator_(emulator) {}

AlsaWaveBackend::~AlsaWaveBackend() { Stop(); }

std::vector<std::string> AlsaWaveBackend::OutputDevices() { return HintedDevices("Output"); }
std::vector<std::string> AlsaWaveBackend::InputDevices() { return HintedDevices("Input"); }

// Also cleans up a partly completed Start, since Stop closes whichever handles are already open.
// Returns false so that callers can return its result directly.
bool AlsaWaveBackend::Fail(const char* caption, int code, std::string& error) {
  caption_ = caption;
  error = snd_strerror(code);
  Stop();
  return false;
}

bool AlsaWaveBackend::Start(std::string& error) {
  // Ends any earlier run first, because the handles, buffers and counters below are reused by the
  // threads.
  Stop();
  TEmulatorInOut& io = emulator_.io();
  const EmuBackendSettings& settings = io.mmeio;
  io.ZeroInput();
  blocks_ = 0;
  xruns_ = 0;
  caption_ = "Open audio device (output)";
  const std::vector<std::string> outputs = OutputDevices();
  const int out = ResolveDeviceIndex(settings.outDeviceNum, static_cast<int>(outputs.size()));
  if (out < 0) {
    caption_ = "Open audio device";
    error = "No output device";
    return false;
  }
  map_ = MapPhysicalChannels(settings.outPhyCh);
  // One emulator block must fit kMaxBlock. The period count is held to 3 to 9, so a setting of 2
  // gives 3.
  frames_ = std::clamp(settings.bufSize, 1, TEmulator::kMaxBlock);
  const int periods = std::clamp(settings.nBufs, 3, 9);
  const int rate = io.GetSampleRate();
  // Must be cleared before the silence is written: Stop has just set it, and TransferAll gives up
  // while it is set.
  stop_ = false;
  int err = snd_pcm_open(&playback_, outputs[static_cast<std::size_t>(out)].c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (err < 0) {
    // Keeps Stop, called by Fail, from closing a handle that was not opened.
    playback_ = nullptr;
    return Fail("Open audio device (output)", err, error);
  }
  err = Configure(playback_, map_.nPhys, rate, frames_, periods);
  if (err < 0) return Fail("Open audio device (output)", err, error);

  if (io.emulatorInput == static_cast<int>(EmuInput::Device)) {
    const std::vector<std::string> inputs = InputDevices();
    const int in = ResolveDeviceIndex(settings.inDeviceNum, static_cast<int>(inputs.size()));
    if (in < 0) return Fail("Open audio device (input)", -ENODEV, error);
    err = snd_pcm_open(&capture_, inputs[static_cast<std::size_t>(in)].c_str(), SND_PCM_STREAM_CAPTURE, 0);
    if (err < 0) {
      capture_ = nullptr;
      return Fail("Open audio device (input)", err, error);
    }
    err = Configure(capture_, 2, rate, frames_, periods);
    if (err >= 0) err = snd_pcm_start(capture_);
    if (err < 0) return Fail("Open audio device (input)", err, error);
    input_.Reset(static_cast<std::size_t>(2 * frames_));
  }

  // The queue starts with silence, as many periods as are queued.
  out_.assign(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(std::max(map_.nPhys, 1)), 0);
  // These writes add up to the start threshold set in Configure, so playback begins here, before
  // the refill thread exists, and the queued silence is the time that thread has to deliver its
  // first block.
  for (int p = 0; p < periods; ++p) {
    const bool written = TransferAll(playback_, frames_, map_.nPhys, stop_, xruns_, [&](int offset, snd_pcm_uframes_t n) {
      return snd_pcm_writei(playback_, out_.data() + offset, n);
    });
    if (!written) return Fail("Open audio device (output)", -EIO, error);
  }
  running_ = true;
  refill_ = std::thread([this] { Refill(); });
  // The capture handle doubles as the switch for device input: when it is null no thread is
  // started and Refill passes a null input.
  if (capture_) capture_thread_ = std::thread([this] { Capture(); });
  return true;
}

void AlsaWaveBackend::Refill() {
  while (!stop_.load(std::memory_order_relaxed)) {
    const int ready = snd_pcm_wait(playback_, kWaitMs);
    // A timeout leads back to the stop check, so a stalled device holds up the join in Stop by
    // roughly kWaitMs.
    if (ready == 0) continue;
    if (ready < 0) {
      if (snd_pcm_recover(playback_, ready, 1) < 0) break;
      xruns_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    // Takes the newest period without waiting for one. The slot stays with this thread until its
    // next call to Latest, so Capture can't overwrite it during the block.
    const std::int16_t* in = capture_ ? input_.Latest() : nullptr;
    RunInt16Block(emulator_, in, out_.data(), frames_, map_);
    const bool written = TransferAll(playback_, frames_, map_.nPhys, stop_, xruns_, [this](int offset, snd_pcm_uframes_t n) {
      return snd_pcm_writei(playback_, out_.data() + offset, n);
    });
    if (!written) break;
    blocks_.fetch_add(1, std::memory_order_relaxed);
  }
}

void AlsaWaveBackend::Capture() {
  while (!stop_.load(std::memory_order_relaxed)) {
    const int ready = snd_pcm_wait(capture_, kWaitMs);
    if (ready == 0) continue;
    if (ready < 0) {
      if (snd_pcm_recover(capture_, ready, 1) < 0) break;
      // Recovery leaves the stream prepared but not running, and no samples would arrive for the
      // next wait without an explicit start.
      snd_pcm_start(capture_);
      xruns_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    std::int16_t* slot = input_.WriteSlot();
    const bool read = TransferAll(capture_, frames_, 2, stop_, xruns_, [this, slot](int offset, snd_pcm_uframes_t n) {
      return snd_pcm_readi(capture_, slot + offset, n);
    });
    if (!read) break;
    // Reached only after a complete period, so a read cut short by a stop or an error does not get
    // to the reader.
    input_.Publish();
  }
}

void AlsaWaveBackend::Stop() {
  stop_ = true;
  // The threads use the PCM handles, so both must have ended before these are closed. Calling Stop
  // from either thread would make it join itself. Repeated calls do no harm, as finished threads
  // are no longer joinable and closed handles are null.
  if (refill_.joinable()) refill_.join();
  if (capture_thread_.joinable()) capture_thread_.join();
  if (playback_) {
    // What is queued still plays (a few periods).
    snd_pcm_drain(playback_);
    snd_pcm_close(playback_);
    playback_ = nullptr;
  }
  if (capture_) {
    // Recorded samples still waiting are discarded, as nothing reads them any more.
    snd_pcm_drop(capture_);
    snd_pcm_close(capture_);
    capture_ = nullptr;
  }
  running_ = false;
}

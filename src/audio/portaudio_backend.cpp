/*
 * Runs the emulator's block routines from a PortAudio stream. Start ends the old stream, clears
 * the counters and enters the ALSA or JACK opener, which resolves the stored device number against
 * a fresh list, fixes channels and format and passes the parameters to Launch. Callback then runs
 * on PortAudio's side and reads the channel counts, layout and block size, which are written only
 * while no stream is open. The two counters are atomic because they can be read while the stream
 * runs.
 */
#include "portaudio_backend.h"

#include <algorithm>
#include <cstring>

#include "tools/emulator/emulator.h"

namespace {

// Counts usable devices only; those skipped for lack of channels do not use up the limit.
constexpr int kMaxListed = 100;
constexpr int kMaxJackOutputs = 10;
constexpr int kMaxJackInputs = 30;

PaSampleFormat PortAudioFormat(EmuSampleFormat format) {
  switch (format) {
    case EmuSampleFormat::Int16: return paInt16;
    case EmuSampleFormat::Int24: return paInt24;
    case EmuSampleFormat::Int32: return paInt32;
    case EmuSampleFormat::Float32: return paFloat32;
  }
  // Reached only when the value matches none of the cases above.
  return paFloat32;
}

}  // namespace

PortAudioBackend::PortAudioBackend(TEmulator& emulator, Flavour flavour)
    : emulator_(emulator), flavour_(flavour) {}

// Ends the callbacks before the members they use are destroyed.
PortAudioBackend::~PortAudioBackend() { Stop(); }

// Names and map grow together, so names[k] belongs to map[k]. If the host API's devices 0, 1 and 2
// are an input, an output and an output, the output list has two entries and the map holds the
// global indices of devices 1 and 2.
std::vector<std::string> PortAudioBackend::List(bool output) {
  std::vector<int>& map = output ? outputMap_ : inputMap_;
  map.clear();
  std::vector<std::string> names;
  // A host API that is not there gives a negative code, hence the test before its info is asked
  // for.
  const PaHostApiIndex api = Pa_HostApiTypeIdToHostApiIndex(flavour_ == Flavour::Jack ? paJACK : paALSA);
  const PaHostApiInfo* apiInfo = api >= 0 ? Pa_GetHostApiInfo(api) : nullptr;
  if (!apiInfo) return names;
  for (int i = 0; i < apiInfo->deviceCount && static_cast<int>(names.size()) < kMaxListed; ++i) {
    const PaDeviceIndex device = Pa_HostApiDeviceIndexToDeviceIndex(api, i);
    const PaDeviceInfo* info = device >= 0 ? Pa_GetDeviceInfo(device) : nullptr;
    if (!info) continue;
    if ((output ? info->maxOutputChannels : info->maxInputChannels) <= 0) continue;
    // A nameless device still gets an entry, which keeps both lists in step.
    names.emplace_back(info->name ? info->name : "");
    map.push_back(device);
  }
  return names;
}

std::vector<std::string> PortAudioBackend::OutputDevices() { return List(true); }
std::vector<std::string> PortAudioBackend::InputDevices() { return List(false); }

bool PortAudioBackend::Start(std::string& error) {
  // Must come first: the callback may be using the input, counters and layout that are changed
  // from here on.
  Stop();
  emulator_.io().ZeroInput();
  blocks_ = 0;
  oddBlocks_ = 0;
  return flavour_ == Flavour::Jack ? OpenJack(error) : OpenAlsa(error);
}

const EmuBackendSettings& PortAudioBackend::settings() const {
  const TEmulatorInOut& io = emulator_.io();
  return flavour_ == Flavour::Jack ? io.paasio : io.padsio;
}

PaDeviceIndex PortAudioBackend::ChosenOutput(std::string& error) {
  // Called to refill outputMap_; the returned names are not needed.
  OutputDevices();
  const int out = ResolveDeviceIndex(settings().outDeviceNum, static_cast<int>(outputMap_.size()));
  if (out < 0) {
    error = "No output device";
    return paNoDevice;
  }
  return outputMap_[static_cast<std::size_t>(out)];
}

bool PortAudioBackend::OpenAlsa(std::string& error) {
  const TEmulatorInOut& io = emulator_.io();
  const EmuBackendSettings& settings = this->settings();
  const PaDeviceIndex device = ChosenOutput(error);
  if (device == paNoDevice) return false;
  map_ = MapPhysicalChannels(settings.outPhyCh);
  nOut_ = map_.nPhys;
  nIn_ = 0;
  // Milliseconds to PortAudio's seconds: 50 becomes 0.05.
  const PaTime latency = settings.minLatency * 0.001;
  PaStreamParameters output{device, nOut_, paInt16, latency, nullptr};
  PaStreamParameters input{};
  const PaStreamParameters* inputUsed = nullptr;
  if (io.emulatorInput == static_cast<int>(EmuInput::Device)) {
    InputDevices();
    const int in = ResolveDeviceIndex(settings.inDeviceNum, static_cast<int>(inputMap_.size()));
    // Without an input device the output plays alone.
    if (in >= 0) {
      input = PaStreamParameters{inputMap_[static_cast<std::size_t>(in)], 2, paInt16, latency, nullptr};
      inputUsed = &input;
      nIn_ = 2;
    }
  }
  return Launch(inputUsed, output, error);
}

bool PortAudioBackend::OpenJack(std::string& error) {
  const TEmulatorInOut& io = emulator_.io();
  const EmuBackendSettings& settings = this->settings();
  const PaDeviceIndex device = ChosenOutput(error);
  if (device == paNoDevice) return false;
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  if (!info) {
    error = Pa_GetErrorText(paInvalidDevice);
    return false;
  }
  // Needs no lower bound, as List admits only devices with at least one output.
  nOut_ = std::min(info->maxOutputChannels, kMaxJackOutputs);
  nIn_ = std::clamp(info->maxInputChannels, 0, kMaxJackInputs);
  // Written back before the stream opens, so the count stays in the settings even if Launch fails.
  emulator_.io().paasio.nOut = nOut_;
  layout_.nOut = nOut_;
  layout_.nIn = nIn_;
  layout_.inputPair = settings.inputPair;
  // Clamped before the cast: -1 becomes 0 and 9 becomes 3. The stream and the layout must share
  // this format, since the callback fills the buffer by the layout.
  layout_.format = static_cast<EmuSampleFormat>(std::clamp(io.sampleFormat, 0, 3));
  const PaSampleFormat format = PortAudioFormat(layout_.format);
  PaStreamParameters output{device, nOut_, format, info->defaultLowOutputLatency, nullptr};
  PaStreamParameters input{device, nIn_, format, info->defaultLowInputLatency, nullptr};
  // A device without inputs opens its output only.
  return Launch(nIn_ > 0 ? &input : nullptr, output, error);
}

bool PortAudioBackend::Launch(const PaStreamParameters* in, const PaStreamParameters& out,
                              std::string& error) {
  // A stored 0 becomes 1, and a size above kMaxBlock becomes kMaxBlock, so a block of the
  // requested size always fits the engine.
  const unsigned long frames = static_cast<unsigned long>(std::clamp(settings().bufSize, 1, TEmulator::kMaxBlock));
  frames_ = static_cast<int>(frames);
  PaError result = Pa_OpenStream(&stream_, in, &out, emulator_.io().GetSampleRate(), frames, paNoFlag,
                                 &PortAudioBackend::Callback, this);
  if (result != paNoError) {
    stream_ = nullptr;
    error = Pa_GetErrorText(result);
    return false;
  }
  result = Pa_StartStream(stream_);
  if (result != paNoError) {
    error = Pa_GetErrorText(result);
    // The stream is open though it did not start, so it is closed here; a null stream_ then makes
    // Stop and CpuLoad skip it.
    Pa_CloseStream(stream_);
    stream_ = nullptr;
    return false;
  }
  running_ = true;
  return true;
}

// May be called repeatedly or before any start. Pa_StopStream waits for pending buffers to finish,
// so no callback is running when the stream is closed.
void PortAudioBackend::Stop() {
  if (stream_) {
    Pa_StopStream(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
  }
  running_ = false;
}

double PortAudioBackend::CpuLoad() const { return stream_ ? Pa_GetStreamCpuLoad(stream_) : 0.0; }

int PortAudioBackend::Callback(const void* in, void* out, unsigned long frames,
                               const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* userData) {
  auto* self = static_cast<PortAudioBackend*>(userData);
  const bool jack = self->flavour_ == Flavour::Jack;
  // Only counted: a block of another size is still processed if it fits kMaxBlock.
  if (frames != static_cast<unsigned long>(self->frames_)) self->oddBlocks_.fetch_add(1, std::memory_order_relaxed);
  if (frames > static_cast<unsigned long>(TEmulator::kMaxBlock)) {
    // Beyond the engine's block: silence.
    const int bytes = jack ? SampleBytes(self->layout_.format) : 2;
    // Zero is silence in all the formats used. Two channels of 16 bits clear 4 bytes per frame.
    // The early return leaves this block out of blocks_.
    if (out) std::memset(out, 0, frames * static_cast<unsigned long>(self->nOut_ * bytes));
    return paContinue;
  }
  const int n = static_cast<int>(frames);
  if (jack) {
    RunJackBlock(self->emulator_, self->nIn_ > 0 ? in : nullptr, out, n, self->layout_);
  } else {
    RunInt16Block(self->emulator_, static_cast<const std::int16_t*>(in), static_cast<std::int16_t*>(out), n,
                  self->map_);
  }
  self->blocks_.fetch_add(1, std::memory_order_relaxed);
  return paContinue;
}

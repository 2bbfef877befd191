#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/support/random.h"
#include "core/document/release_stamp.h"

class AudioBackend;
class WavSource;
struct WavRefusal;

// Where the emulator's program comes from.
enum class EmuInput : int { File = 0, Device = 1, Calibration = 2 };

// The settings of one audio back end, as stored under its key prefix
// ("mmeio." the wave back end, "padsio." ALSA, "paasio." JACK).
struct EmuBackendSettings {
  int inDeviceNum = 0;
  int outDeviceNum = 0;
  int bufSize = 512;  // frames a block
  double minLatency = 500;  // ms
  std::array<int, 10> outPhyCh{0, 1, -1, -1, -1, -1, -1, -1, -1, -1};  // speaker position a logical output
  int inputPair = 0;  // JACK: inputs 2p+1 & 2p+2
  int nBufs = 5;  // wave back end: periods queued
  // JACK: output channels of the stream, set by its open (not stored).
  int nOut = 2;
};

// Frames of the open WAV file, handed over by its reader: the audio side
// takes up to n stereo frames in 16-bit sample units and learns how many
// came (the rest is silence).
class EmuFileInput {
 public:
  virtual ~EmuFileInput() = default;
  virtual int Take(double* left, double* right, int n) = 0;
};

// The emulator's audio front: its settings (the "EmulatorIOSettings"
// block of the settings file) and the input block of every audio block.
// The values the audio side reads while the GUI edits them are atomics.
class TEmulatorInOut {
 public:
  static constexpr int kMaxBlock = 8192;
  static constexpr double kNoiseStep = 1.5259254737998596e-6;

  TEmulatorInOut();

  // The block after its header line; stops at a line beginning with "}" or
  // at the end. A value outside its range is mended and named in problems.
  // A block without its closing line is named as kEndsEarlyNote.
  void LoadSettings(std::istream& in, std::vector<std::string>* problems);
  static constexpr const char* kEndsEarlyNote = "the file ends early, without the settings' closing brace";
  // The whole block, header included.
  void SaveSettings(std::ostream& out) const;

  int GetSampleRate() const;
  // The frames of the latest block the back end delivered (its configured
  // size before the first).
  int GetBlockSize() const;
  EmuBackendSettings& activeBackend();
  const EmuBackendSettings& activeBackend() const;

  // Fills inL/inR with n frames: from the file, the device (already
  // written into inL/inR by the back end) or the test tones; then adds the
  // small noise. Audio side.
  void ReadInputBlock(int n);
  double* inL() { return ownL_.data(); }
  double* inR() { return ownR_.data(); }
  void ZeroInput();

  // Opens the WAV reader of a path (the audio library's, or a test's).
  using WavOpener = std::function<std::unique_ptr<WavSource>(const std::string& path, WavRefusal& why)>;
  // Zeroes the input block, opens the file with File input (its rate, kind
  // and length go to the settings, and a reader thread plays it) and opens
  // and starts the back end's stream. False with the user's message when
  // the file or the device refused; nothing is left open then.
  bool Start(AudioBackend& backend, const WavOpener& openWav, WavRefusal& refusal);
  // Closes the stream (when there is a back end) and the file; the play
  // position goes back to the interval's start.
  void Stop(AudioBackend* backend);

  int waveAccess = 1;  // 0 wave back end, 1 ALSA, 2 JACK
  int fs_ = 44100;
  int fileFs = 44100;
  std::atomic<double> gain{1.0};  // linear
  int emulatorInput = static_cast<int>(EmuInput::Device);
  std::string fileName = "*.wav";
  std::atomic<double> intervalStart{0};
  std::atomic<double> intervalEnd{10};
  std::atomic<double> playPos{0};
  double fileLength = 10;
  std::array<double, 3> tonePhase{};
  std::atomic<int> fftCausalMargin{512};
  std::array<int, 4> release = kRelease;
  int sampleFormat = 2;
  bool floatFile = false;
  EmuBackendSettings mmeio;
  EmuBackendSettings padsio;
  EmuBackendSettings paasio;
  // The frame count of the latest callback; 0 before the first.
  std::atomic<int> blockFrames{0};
  // The open file's reader while a file plays; audio side only takes.
  std::atomic<EmuFileInput*> file{nullptr};
  // Frames the file could not deliver in time.
  std::atomic<long long> missingFrames{0};
  // The audio side's own generator (dither and noise); tests seed it.
  TRandom random{1};

 private:
  std::vector<double> ownL_;
  std::vector<double> ownR_;
  std::unique_ptr<EmuFileInput> player_;  // the file's reader while it plays
};

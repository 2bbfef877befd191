#pragma once
#include <string>

// A stereo WAV file the emulator plays: 16-bit integer or 32-bit float
// samples, read as 16-bit sample units (float x 32768, clamped to +-1 first;
// a non-finite sample reads 0). Made by the audio library; read by the
// file reader thread only.
class WavSource {
 public:
  virtual ~WavSource() = default;
  virtual int sampleRate() const = 0;
  virtual long long frames() const = 0;
  virtual bool isFloat() const = 0;
  // Reads up to n frames from the current position; the frames read.
  virtual int Read(double* left, double* right, int n) = 0;
  virtual bool Seek(long long frame) = 0;
};

// Why a file was refused: the caption and text of the user's message.
struct WavRefusal {
  std::string caption;
  std::string message;
};

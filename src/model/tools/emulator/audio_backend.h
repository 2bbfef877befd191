#pragma once
#include <string>
#include <vector>

// One audio back end of the emulator (ALSA, JACK, the wave back end over
// ALSA PCM, or the Null back end of the tests): its device lists, opening
// and starting a stream for the emulator's settings, and what the window
// shows while it runs. GUI side; the stream's own thread only runs the
// block routine.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::vector<std::string> OutputDevices() = 0;
  virtual std::vector<std::string> InputDevices() = 0;
  // Opens and starts the stream; false with the reason for the user's
  // message box, captioned ErrorCaption().
  virtual bool Start(std::string& error) = 0;
  // The caption of the last refusal of Start: "Open audio device", or
  // which direction of the wave back end failed.
  virtual const char* ErrorCaption() const { return "Open audio device"; }
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
  // The share of the block time the block routine takes (0..1); 0 where
  // the back end cannot tell.
  virtual double CpuLoad() const = 0;
};

// The device a stored list index names: the index itself, clamped to the
// list (a negative one to the first, one beyond it to the last); -1 for an
// empty list, which refuses the start with "No output device".
int ResolveDeviceIndex(int stored, int count);

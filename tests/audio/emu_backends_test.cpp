// The back end the stored access method names, and the Null back end in
// place of all of them when QUENOR6_AUDIO_BACKEND is "null".
#include <gtest/gtest.h>

#include "audio/alsa_wave_backend.h"
#include "audio/audio_backends.h"
#include "audio/portaudio_backend.h"
#include "audio_rig.h"
#include "tools/emulator/null_backend.h"

namespace {

TEST(EmuBackends, FactoryFollowsTheAccessMethod) {
  BandPassRig rig(1, 48000, 512);
  struct Case {
    int waveAccess;
    const char* variable;
    const char* kind;
  };
  // Method 0 gives wave and 1, 2 and 7 give PortAudio; the exact text null overrides the method,
  // but NULL does not, so case matters.
  const Case cases[] = {{0, nullptr, "wave"}, {1, nullptr, "portaudio"}, {2, nullptr, "portaudio"},
                        {7, "", "portaudio"},  {0, "null", "null"},       {2, "null", "null"},
                        {1, "NULL", "portaudio"}};
  for (const Case& c : cases) {
    const auto backend = MakeAudioBackend(rig.emulator, c.waveAccess, c.variable);
    // The casts identify the concrete class; a null pointer or another class leaves the question
    // mark, which fails the comparison below.
    const std::string kind = dynamic_cast<EmuNullBackend*>(backend.get())       ? "null"
                             : dynamic_cast<AlsaWaveBackend*>(backend.get())    ? "wave"
                             : dynamic_cast<PortAudioBackend*>(backend.get()) ? "portaudio"
                                                                                : "?";
    // An unset variable is a null pointer, which must not be streamed.
    EXPECT_EQ(kind, c.kind) << c.waveAccess << ' ' << (c.variable ? c.variable : "(unset)");
    // Making a back end must not start it.
    EXPECT_FALSE(backend->IsRunning());
  }
  // Method 1 alone would give PortAudio, so these names prove the override.
  const auto null = MakeAudioBackend(rig.emulator, 1, "null");
  EXPECT_EQ(null->OutputDevices(), std::vector<std::string>{"Null output"});
  EXPECT_EQ(null->InputDevices(), std::vector<std::string>{"Null input"});
  EXPECT_STREQ(null->ErrorCaption(), "Open audio device");
}

}  // namespace

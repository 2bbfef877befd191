// Starting the audio library prints nothing of the JACK client library's
// when no JACK server runs and no JACK device is chosen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "recording_context.h"
#include "shell/audio_library.h"
#include "file_bytes.h"

namespace {

// What the process writes to stderr (fd 2) while `run` runs.
template <typename Run>
std::string CapturedStderr(const std::string& path, Run run) {
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 2);
  ::close(file);
  run();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  return FileBytes(path);
}

TEST(PortAudioLibrary, StartsWithoutJackMessages) {
  const std::string dir = MakeTestDir("portaudio_quiet");
  // A server directory nobody serves: the probe finds no JACK server.
  ::setenv("JACK_DEFAULT_SERVER", "quenor-test-no-such-server", 1);
  const std::string printed = CapturedStderr(dir + "/stderr.txt", [] {
    PortAudioLibrary audio;
    std::string error;
    if (audio.Initialize(error)) audio.Terminate();
  });
  EXPECT_EQ(printed.find("jack"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Jack"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

// With an ALSA device chosen, ALSA's library speaks with its own handler
// again; the choice is asked at every start of the library.
TEST(PortAudioLibrary, AlsaMessagesFollowTheChoiceAtEachStart) {
  const std::string dir = MakeTestDir("portaudio_alsa");
  int asked = 0;
  bool chosen = true;
  PortAudioLibrary audio(false, [&] {
    ++asked;
    return chosen;
  });
  std::string error;
  if (audio.Initialize(error)) audio.Terminate();
  EXPECT_EQ(asked, 1);
  chosen = false;
  const std::string printed = CapturedStderr(dir + "/stderr.txt", [&] {
    if (audio.Initialize(error)) audio.Terminate();
  });
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
  // PortAudio brings ALSA's library into the process, so its handler is
  // there to be set.
  EXPECT_TRUE(QuietAlsaLibrary(true));
}

// JACK chosen in the emulator window: the next start lets JACK start its
// server and print its messages; a quiet start takes that back. A value the
// user set is never touched.
TEST(PortAudioLibrary, ChoosingJackUndoesTheQuietStart) {
  const char* own = std::getenv("JACK_NO_START_SERVER");
  const std::string saved = own ? own : "";
  ::unsetenv("JACK_NO_START_SERVER");
  if (!QuietJackClientLibrary()) GTEST_SKIP() << "PortAudio was built without JACK";
  EXPECT_STREQ(std::getenv("JACK_NO_START_SERVER"), "1");
  EXPECT_TRUE(LetJackClientLibrarySpeak());
  EXPECT_EQ(std::getenv("JACK_NO_START_SERVER"), nullptr);
  // The choice is asked at every start.
  bool chosen = false;
  int asked = 0;
  PortAudioLibrary audio([&] {
    ++asked;
    return chosen;
  });
  std::string error;
  if (audio.Initialize(error)) audio.Terminate();
  EXPECT_EQ(asked, 1);
  EXPECT_STREQ(std::getenv("JACK_NO_START_SERVER"), "1");
  LetJackClientLibrarySpeak();
  ::setenv("JACK_NO_START_SERVER", "yes", 1);
  QuietJackClientLibrary();
  LetJackClientLibrarySpeak();
  EXPECT_STREQ(std::getenv("JACK_NO_START_SERVER"), "yes");
  if (own) {
    ::setenv("JACK_NO_START_SERVER", saved.c_str(), 1);
  } else {
    ::unsetenv("JACK_NO_START_SERVER");
  }
}

}  // namespace

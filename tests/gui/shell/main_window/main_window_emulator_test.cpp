// The program's own emulator behind the main window: made at start with
// the seeded settings file, its window from the Tools menu, and the settings
// written back at exit (a failed write is told).
#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "core/document/atomic_file.h"
#include "main_window_support.h"
#include "core/window_placement.h"
#include "shell/main_window/tool_window_set.h"
#include "tools/emulator/emulator_dialog.h"
#include "tools/emulator/emulator_engine.h"

namespace {

class MainWindowEmulator : public MainWindowTest {
 protected:
  // No sound card here: the program's back ends give way to the Null back
  // end, as QUENOR6_AUDIO_BACKEND=null asks.
  void SetUp() override {
    ::setenv("QUENOR6_AUDIO_BACKEND", "null", 1);
    standInEmulator = false;
    Start(true);
  }
  void TearDown() override { ::unsetenv("QUENOR6_AUDIO_BACKEND"); }
  std::string SettingsFile() const { return userDir + "/Quenor_emulatorIOsettings.kav"; }
};

TEST_F(MainWindowEmulator, OpensItsWindowAndWritesItsSettingsAtExit) {
  ASSERT_NE(window->emulatorEngine(), nullptr);
  EXPECT_EQ(&window->emulator(), window->emulatorEngine());
  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
  EXPECT_EQ(FileBytes(SettingsFile()), FileBytes(resourceDir + "/Quenor_emulatorIOsettings.kav"));
  EXPECT_EQ(window->emulatorEngine()->io().waveAccess, 1);

  const int terminated = audio.terminateCount;
  window->action("Emulator")->trigger();
  auto* dialog = dynamic_cast<EmulatorDialog*>(window->tools().emulatorWindow());
  ASSERT_NE(dialog, nullptr);
  // The device lists came from a fresh start of the audio library.
  EXPECT_GT(audio.terminateCount, terminated);
  EXPECT_EQ(audio.initializeCount, audio.terminateCount + 1);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->graph()->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Emulator");
  EXPECT_EQ(dialog->pos(), window->pos() + QPoint(100, 100));
  // Its graph window opens beside it, by the rule of the window placement
  // (on this small screen it cannot stand clear of it), never at the main
  // window's place, which it then hid.
  QCoreApplication::processEvents();
  const QRect graphFrame = dialog->graph()->frameGeometry();
  EXPECT_EQ(graphFrame.topLeft(), TopLeftBeside(dialog->frameGeometry(), graphFrame.size(),
                                                AvailableAreaAt(dialog->frameGeometry().center())));
  EXPECT_NE(graphFrame.topLeft(), window->frameGeometry().topLeft());
  EXPECT_FALSE(current().modified);

  window->emulatorEngine()->io().fs_ = 48000;
  // Exit while playing: the stream stops before the engine goes.
  dialog->startBtn->click();
  ASSERT_TRUE(window->emulatorEngine()->IsRunning());
  window.reset();
  EXPECT_NE(FileBytes(SettingsFile()).find("\n fs_=48000\n"), std::string::npos);
  EXPECT_TRUE(prompter.boxes.shown.empty());
}

TEST_F(MainWindowEmulator, AFailedSettingsWriteIsTold) {
  SetAtomicStepFailureForTesting(AtomicWriteStep::Rename);
  window.reset();
  SetAtomicStepFailureForTesting(AtomicWriteStep::None);
  int warnings = 0;
  for (const auto& s : prompter.boxes.shown) warnings += s.caption == "Emulator" && s.text.starts_with("Could not save");
  EXPECT_EQ(warnings, 1);
}

}  // namespace

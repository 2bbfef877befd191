#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <csignal>

#include "core/termination_signals.h"
#include "core/message_box_prompter.h"
#include "main_window_support.h"
#include "../../../model/core/document/scoped_env.h"

namespace {

// Ends a loop that failed to end by itself, so a fault fails the test
// instead of hanging the run; stopped when the test is over. Made just
// before the loop runs, with a minute to spare: on a loaded machine the
// window alone can take seconds to come up.
class LoopGuard {
 public:
  LoopGuard() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] { QApplication::exit(1); });
    timer_.start(60000);
  }

 private:
  QTimer timer_;
};

// Closing the main window ends the event loop, and the program with 0.
TEST_F(MainWindowTest, ClosingTheWindowEndsTheLoopWithZero) {
  Start();
  window->show();
  LoopGuard guard;
  QTimer::singleShot(0, window.get(), &QWidget::close);
  EXPECT_EQ(QApplication::exec(), 0);
}

// A termination signal takes the same orderly way out.
TEST_F(MainWindowTest, TerminationSignalEndsTheLoopWithZero) {
  QuitOnTerminationSignals();
  Start();
  window->show();
  LoopGuard guard;
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  EnterMainLoopOnTermination();
  EXPECT_EQ(QApplication::exec(), 0);
  std::signal(SIGTERM, SIG_DFL);
}

// Shows every warning as the real modal box does (its own event loop).
class BoxShowingPrompter : public ScriptedShellPrompter {
 public:
  void warning(const std::string& text, const std::string& caption) override {
    ScriptedShellPrompter::warning(text, caption);
    makeWarningBox(nullptr, text, caption)->exec();
  }
};

// With audio off, start-up shows a modal box before the program's loop
// runs; a termination signal then closes it, start-up ends, and the loop
// is never entered.
TEST(MainWindowStartup, TerminationSignalDuringAStartupBoxEndsTheProgram) {
  LoopGuard guard;
  ScopedEnv noAudio("QUENOR6_NO_AUDIO", "1");
  QuitOnTerminationSignals();
  const std::string dir = MakeTestDir("startup_signal");
  for (const char* sub : {"/resources", "/config", "/temp"}) std::filesystem::create_directories(dir + sub);
  BoxShowingPrompter prompter;
  FakeAudio audio;
  MainWindowOptions options;
  options.paths = AppPaths(dir + "/resources", dir + "/config", dir + "/temp");
  options.prompter = &prompter;
  options.audio = &audio;
  options.showSplash = false;
  options.runLogPath = dir + "/quenor6_runlog.log";
  // A timer of this test's own: one still pending at its end goes with it
  // instead of ending the next test's process.
  QTimer signal;
  signal.setSingleShot(true);
  QObject::connect(&signal, &QTimer::timeout, [] { std::raise(SIGTERM); });
  signal.start(100);
  auto window = std::make_unique<TQuenorMainForm>(std::move(options));
  EXPECT_EQ(prompter.boxes.shown.size(), 1u);  // the audio-off box, closed by the signal
  EXPECT_TRUE(TerminationRequested());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  std::signal(SIGTERM, SIG_DFL);
}

// At exit the program removes the temp files it made and nothing else, and
// writes the recent files.
TEST_F(MainWindowTest, ShutdownWritesRecentFilesAndRemovesOwnTempFiles) {
  Start();
  const std::string keep = tempDir + "/keep.txt";
  std::ofstream(keep) << "user's";
  prompter.openPaths.push_back(ShellData("sets.kav"));
  window->action("Open...")->trigger();
  window->action("Clone project")->trigger();
  const std::string own = window->context().paths().uniquePath("own", ".tmp");
  ASSERT_TRUE(std::filesystem::exists(own));
  window.reset();
  EXPECT_TRUE(std::filesystem::exists(keep));
  EXPECT_FALSE(std::filesystem::exists(own));
  const std::string recent = FileBytes(userDir + "/Quenor_init.kav");
  EXPECT_EQ(recent, "release=6 34 0 20080813\n" + ShellData("sets.kav") + "\n");
}

}  // namespace

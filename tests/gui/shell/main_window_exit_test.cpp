#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <csignal>

#include "core/termination_signals.h"
#include "shell/main_window.h"

namespace {

// Ends a loop that failed to end by itself, so a fault fails the test
// instead of hanging the run; stopped when the test is over.
class LoopGuard {
 public:
  LoopGuard() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] { QApplication::exit(1); });
    timer_.start(10000);
  }

 private:
  QTimer timer_;
};

}  // namespace

// Closing the only window ends the event loop, and the program with 0.
TEST(MainWindowExit, ClosingTheWindowEndsTheLoopWithZero) {
  LoopGuard guard;
  TQuenorMainForm window;
  window.show();
  QTimer::singleShot(0, &window, &QWidget::close);
  EXPECT_EQ(QApplication::exec(), 0);
}

// A termination signal takes the same orderly way out.
TEST(MainWindowExit, TerminationSignalEndsTheLoopWithZero) {
  LoopGuard guard;
  QuitOnTerminationSignals();
  TQuenorMainForm window;
  window.show();
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  EXPECT_EQ(QApplication::exec(), 0);
  std::signal(SIGTERM, SIG_DFL);
}

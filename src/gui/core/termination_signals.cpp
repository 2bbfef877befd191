#include "termination_signals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the signal handler, read by the event loop: only write() is
// safe inside a handler, so the quit happens on the GUI thread.
int signalPipe[2] = {-1, -1};
bool requested = false;
bool mainLoopRunning = false;

// Before the application's loop runs, a modal box of start-up holds the
// program in its own loop: it is closed (as Escape would), and so is every
// one after it, until start-up is over.
void CloseStartupBoxes() {
  if (mainLoopRunning) return;
  if (QWidget* box = QApplication::activeModalWidget()) box->close();
  QTimer::singleShot(50, QCoreApplication::instance(), &CloseStartupBoxes);
}

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals() {
  if (signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return;

  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char buffer[64];
    while (::read(signalPipe[1], buffer, sizeof(buffer)) > 0) {
    }
    const bool first = !requested;
    requested = true;
    if (mainLoopRunning) {
      QCoreApplication::quit();
    } else if (first) {
      CloseStartupBoxes();
    }
  });

  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

bool TerminationRequested() { return requested; }

void EnterMainLoopOnTermination() {
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    mainLoopRunning = true;
    if (requested) QCoreApplication::quit();
  });
}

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
int generation = 0;  // a box closer of an earlier generation stops

// Before the application's loop runs, a modal box of start-up holds the
// program in its own loop: it is closed (as Escape would), and so is every
// one after it, until start-up is over.
void CloseStartupBoxes(int ofGeneration) {
  if (mainLoopRunning || ofGeneration != generation) return;
  if (QWidget* box = QApplication::activeModalWidget()) box->close();
  QTimer::singleShot(50, QCoreApplication::instance(), [ofGeneration] { CloseStartupBoxes(ofGeneration); });
}

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = ::write(signalPipe[0], &byte, 1);
}

// The pipe and the notifier that turns its bytes into the quit, made once.
bool OpenSignalPipe() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return false;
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
      CloseStartupBoxes(generation);
    }
  });
  return true;
}

}  // namespace

void QuitOnTerminationSignals() {
  if (signalPipe[0] < 0 && !OpenSignalPipe()) return;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

void ForgetTerminationSignals() {
  requested = false;
  mainLoopRunning = false;
  ++generation;
}

bool TerminationRequested() { return requested; }

void EnterMainLoopOnTermination() {
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    mainLoopRunning = true;
    if (requested) QCoreApplication::quit();
  });
}

/*
 * Carries an exception from an event handler to the user: notify delivers through the reporter's
 * Guarded, which calls Report and answers false to Qt.
 */
#include "quenor_application.h"

#include <QMessageBox>

#include <cstdio>

#include "core/asking_window.h"
#include "core/message_box_prompter.h"

ExceptionReporter::ExceptionReporter()
    : shower_([](const QString& text) {
        QMessageBox box(QMessageBox::Warning, kCaption, text, QMessageBox::Ok, AskingWindow());
        KeepCaptionWhole(box);
        ShowAboveAsker(box);
        RunAboveAsker(box, nullptr);
      }) {}

void ExceptionReporter::Report(const QString& text) {
  std::fprintf(stderr, "Quenor: unexpected error: %s\n", text.toLocal8Bit().constData());
  // The box runs its own event loop; a failure inside it must not stack up
  // a second box.
  if (boxShown_ || !shower_) return;
  // Stays set while the box is up. Exceptions from the shower are swallowed, so the flag is
  // cleared again; left set, it would suppress later boxes.
  boxShown_ = true;
  try {
    shower_(text);
  } catch (...) {
  }
  boxShown_ = false;
}

QuenorApplication::QuenorApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Quenor");
}

bool QuenorApplication::notify(QObject* receiver, QEvent* event) {
  return reporter_.Guarded([&] { return QApplication::notify(receiver, event); });
}

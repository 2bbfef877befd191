#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <exception>

#include "core/fonts.h"
#include "core/termination_signals.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/quenor_application.h"
#include "kinds/all_kinds.h"
#include "kinds/all_uis.h"

namespace {

// "--smoke": start, show the windows and quit after a moment, so a run
// without a display shows that the program starts and ends cleanly.
bool HasArgument(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAllKinds();
  RegisterAllUis();
  QuenorApplication app(argc, argv);
  InstallFontSubstitutions();
  QuitOnTerminationSignals();
  const bool smoke = HasArgument(argc, argv, "--smoke");

  try {
    MainWindowOptions options;
    options.showSplash = !smoke;
    TQuenorMainForm window(std::move(options));
    // Ended during start-up: nothing is modified yet, so nothing to ask.
    if (TerminationRequested()) return 0;
    window.show();
    if (smoke) QTimer::singleShot(1500, &window, &QWidget::close);
    EnterMainLoopOnTermination();
    return QApplication::exec();
  } catch (const std::exception& e) {
    // Start-up failed: say so and end.
    std::fprintf(stderr, "Quenor: start-up failed: %s\n", e.what());
    QMessageBox::critical(nullptr, QuenorApplication::kErrorCaption, QString::fromUtf8(e.what()));
  }
  return 1;
}

#include <QApplication>

#include <chrono>

#include "core/app_paths.h"
#include "core/fonts.h"
#include "core/gui_context.h"
#include "core/message_box_prompter.h"
#include "core/random.h"
#include "core/termination_signals.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quenor");
  InstallFontSubstitutions();
  QuitOnTerminationSignals();
  ProgramRandom().Seed(static_cast<std::uint32_t>(
      std::chrono::system_clock::now().time_since_epoch().count()));

  AppPaths paths = AppPaths::FromEnvironment(QCoreApplication::applicationDirPath().toStdString());
  // Leftovers of an earlier run (the copy/paste file) go at start.
  paths.emptyTemp();

  TQuenorMainForm window;
  QMessageBoxPrompter prompter(&window);
  GuiContext context(paths, prompter, &window, &window);
  window.show();
  const int result = QApplication::exec();
  context.paths().releaseTemp();
  return result;
}

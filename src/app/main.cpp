#include <QApplication>

#include <chrono>

#include "core/random.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quenor");
  ProgramRandom().Seed(static_cast<std::uint32_t>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  TQuenorMainForm window;
  window.show();
  return QApplication::exec();
}

#include <benchmark/benchmark.h>

#include <QApplication>
#include "kinds/all_kinds.h"
#include "kinds/all_uis.h"

// Drawing needs an application object for its fonts, the schematic window
// one for widgets; no display is used.
int main(int argc, char** argv) {
  RegisterAllKinds();
  RegisterAllUis();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

/*
 * Runs the Qt tests after registering kinds and UIs. A listener resets program-wide values,
 * termination signals and the random seed before each test, so state left there by one test does
 * not reach the next.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "core/document/program_values.h"
#include "core/termination_signals.h"
#include "core/support/random.h"
#include "test_environment.h"
#include "kinds/all_kinds.h"
#include "kinds/all_uis.h"

namespace {

class ResetGlobalsListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    ResetGlobals();
    ForgetTerminationSignals();
    ProgramRandom().Seed(1);
  }
};

}  // namespace

int main(int argc, char** argv) {
  RegisterAllKinds();
  RegisterAllUis();
  InstallTestEnvironment();
  // Tests never need a display; listing them at build time runs without one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication loads its platform plugin while being constructed, so the variable must be set
  // before this.
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetGlobalsListener);
  return RUN_ALL_TESTS();
}

/*
 * Runs the tests that need no QApplication, registering the kinds alone and resetting shared state
 * before each test.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "core/document/program_values.h"
#include "core/support/random.h"
#include "test_environment.h"
#include "kinds/all_kinds.h"

namespace {

// Every test starts from the program-wide values of a fresh start.
class ResetGlobalsListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    ResetGlobals();
    ProgramRandom().Seed(1);
    // Keeps the decimal point a "." in C library formatting and parsing, whatever locale an
    // earlier test chose.
    std::setlocale(LC_ALL, "C");
  }
};

}  // namespace

int main(int argc, char** argv) {
  RegisterAllKinds();
  InstallTestEnvironment();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetGlobalsListener);
  return RUN_ALL_TESTS();
}

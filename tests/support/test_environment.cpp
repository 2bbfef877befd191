#include "test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// "[<run>/]" when this process is a named ctest run of several tests.
fs::path RunFolder(const fs::path& root) {
  const char* run = std::getenv("QUENOR_TEST_RUN");
  return run && *run ? root / run : root;
}

// A parameterised test's name holds '/', which must not nest folders.
std::string FolderName(std::string name) {
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

const testing::TestInfo& RunningTest() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  if (!info) {
    std::cerr << "TestOutputDir() outside a running test\n";
    std::abort();
  }
  return *info;
}

fs::path OutputDirOf(const testing::TestInfo& test) {
  return RunFolder(QUENOR_TEST_OUTPUT_ROOT) / FolderName(test.test_suite_name()) / FolderName(test.name());
}

fs::path TempDirOf(const testing::TestInfo& test) {
  return RunFolder(QUENOR_TEST_TMP_DIR) /
         FolderName(std::string(test.test_suite_name()) + "." + test.name());
}

// Empties the test's folders when it starts and points the program's temp
// and config directories into them; what a test left stays for a look
// until it runs again.
class PerTestFolders : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override {
    std::error_code ec;
    fs::remove_all(OutputDirOf(test), ec);
    const fs::path dir = TempDirOf(test);
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "temp");
    fs::create_directories(dir / "config");
    setenv("QUENOR6TEMP", (dir / "temp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
};

}  // namespace

void InstallTestEnvironment() {
  setenv("QUENOR6TEMP", RunFolder(QUENOR_TEST_TMP_DIR).c_str(), 1);
  setenv("XDG_CONFIG_HOME", RunFolder(QUENOR_TEST_CONFIG_DIR).c_str(), 1);
  setenv("QUENOR_TEST_DATA", QUENOR_TEST_DATA_DIR, 1);
  setenv("QUENOR_XCHECK_DIR", QUENOR_TEST_XCHECK_DIR, 1);
  testing::UnitTest::GetInstance()->listeners().Append(new PerTestFolders);
}

std::string TestOutputDir() {
  const fs::path dir = OutputDirOf(RunningTest());
  fs::create_directories(dir);
  return dir.string();
}

std::string TestOutputPath(const std::string& file) {
  const std::string path = (fs::path(TestOutputDir()) / file).string();
  std::cout << "[ output   ] " << path << std::endl;
  return path;
}

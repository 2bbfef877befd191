/*
 * Gives tests their directories, fixture paths and a recording context. A default context makes
 * three fresh directories through MakeTestDir, which nothing here removes afterwards.
 */
#include "recording_context.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/components/component_base.h"

namespace fs = std::filesystem;

namespace {

std::string TestTempRoot() {
  const char* t = std::getenv("QUENOR6TEMP");
  return t && *t ? t : fs::temp_directory_path().string();
}

}  // namespace

std::string MakeTestDir(const std::string& name) {
  // The process id separates test programs running at once, the counter separates calls within
  // one: "temp" may become "temp-812-0", then "temp-812-1".
  static std::atomic<int> counter{0};
  fs::path dir = fs::path(TestTempRoot()) /
                 (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A directory left by an earlier process with the same id would otherwise bring its old files
  // along.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string TestDataPath(const std::string& name) {
  // The test mains set QUENOR_TEST_DATA (InstallTestEnvironment).
  const char* d = std::getenv("QUENOR_TEST_DATA");
  return std::string(d && *d ? d : "tests/data") + "/" + name;
}

RecordingContext::RecordingContext()
    : RecordingContext(AppPaths(MakeTestDir("resources"), MakeTestDir("config"), MakeTestDir("temp"))) {}

// The prompter can be passed on here because its holder is the first base, constructed before
// HeadlessContext.
RecordingContext::RecordingContext(AppPaths paths)
    : HeadlessContext(std::move(paths), scriptedPrompter) {}

// Recorded only: like the headless context, no editor exists to open.
bool RecordingContext::openComponentEditor(TComponentBase& component, EditAction action, int x,
                                           int y) {
  editorRequests.push_back({&component, action, x, y, component.bounds});
  return false;
}
